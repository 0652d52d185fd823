// The folders every module starts from: the program folder (where the running
// program lives) and the per-PC settings folder LOG inside it. Paths built inside
// the programs use '/'; the resolver accepts '\' as well.
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

// The folder of the running program, with a trailing '/'.
QString programFolder();

// Test seam: use this folder as the program folder (a trailing '/' is added when
// missing); an empty text restores the real one.
void setProgramFolder(const QString& folder);

// programFolder() + "LOG" (no trailing separator).
QString settingsFolder();

// settingsFolder() + "/" + name, e.g. settingsFile("KVUSER.INI").
QString settingsFile(const QString& name);

// Creates the settings folder when it is missing; fails, saying which folder, when
// it does not exist afterwards.
[[nodiscard]] xb::Status ensureSettingsFolder();

} // namespace nq
