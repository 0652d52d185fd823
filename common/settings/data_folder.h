// The data folder and the program-wide switches of section SERVER of the per-PC
// KVUSER.INI, and section PASS of the data folder's own LOG/KVUSER.INI.
// Nothing is cached: every call reads the file again, so a change made in the
// settings dialog is seen by the next caller.
#pragma once

#include "platform/ini_file.h"

#include <QString>

namespace nq {

inline constexpr const char* kUserIniName = "KVUSER.INI";
inline constexpr const char* kServerSection = "SERVER";
inline constexpr const char* kPassSection = "PASS";

// The per-PC KVUSER.INI in the settings folder.
IniFile programUserIni();

// The data folder: ServerName of section SERVER, or the program folder when the
// settings folder, the key or its value is missing or blank. Kept in the case it
// was written in (see data_folder.cpp).
QString GetDataFolder();

// True unless AutoSaveMode is exactly "0" (full commit level for tables).
bool IsAutoSave();

struct ServerInformation {
    QString ServerName;      // as read, default the program folder
    bool IsServerSeat = false;   // this PC holds the data folder itself
    QString AutoBackMode;    // as read, default "0"
};

ServerInformation GetServerInformation();

// The data folder's LOG/KVUSER.INI (one file shared by every PC).
IniFile dataUserIni();

// A settings file of the data folder's LOG, shared by every PC, and the making of
// that folder before a write (a message naming it when it cannot be made).
IniFile dataLogIni(const QString& fileName);
[[nodiscard]] xb::Status MakeDataLogFolder();

// Section PASS: PassNoUse ("Y" = no login, every right granted; default "Y", also
// when the data folder's LOG folder is missing) and SeekLogOk (default "N").
QString ReadPassNoUse();
QString ReadSeekLogOk();

// Writers for the login-users editor; they create the data folder's LOG folder.
[[nodiscard]] xb::Status WritePassNoUse(const QString& value);
[[nodiscard]] xb::Status WriteSeekLogOk(const QString& value);

} // namespace nq
