// Passwords of outside services that a settings file of this PC names (the SMS
// vendors' accounts, the mail account, the telephone operators' accounts in
// KVUSER.INI): kept in this user's secret store (platform/secret_store.h), never in
// the file, which keeps the key with an empty value. A file of an older version
// that holds the password moves it into the store the first time it is read; when
// the store cannot take it the file keeps it (nothing is lost) and it is used as
// read. Nothing here shows, logs or writes a password anywhere else.
//
//     const QString pw = ReadSettingSecret(ini, "SMS", "UserSPASS", "_");
//     values.push_back({"SMS", "UserSPASS", QString()});     // the file's key stays empty
//     if (xb::Status s = KeepSettingSecret(ini, "SMS", "UserSPASS", typed); !s) ...
#pragma once

#include "xbase/result.h"

#include <QString>

#include <functional>

namespace nq {

class IniFile;

// The password kept for the file's key; else the file's value (moved into the
// store, as `decodeOld` reads an older file's form of it); else, with the key
// absent from the file, the default (an empty key reads as empty).
QString ReadSettingSecret(IniFile& ini, const QString& section, const QString& key, const QString& defaultValue,
                          const std::function<QString(const QString&)>& decodeOld = {});

// Keeps the password for the file's key (an empty one is forgotten). The caller
// writes the key itself, empty.
[[nodiscard]] xb::Status KeepSettingSecret(const IniFile& ini, const QString& section, const QString& key,
                                           const QString& value);

} // namespace nq
