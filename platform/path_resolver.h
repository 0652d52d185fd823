// Finds files and folders without regard to case, accepting '\' and '/' as
// separators, so the names the programs build (MEMO and memo, sys and SYS,
// "LOG\KVUSER.INI") find their files on a case-sensitive file system.
//
// Resolution walks the path component by component: an exact match wins, else the
// first entry (in name order) that matches without regard to case. The part of the
// path that does not exist yet is kept as written, so a new file is created in the
// existing folder of another case. The result uses '/' as separator; empty
// components (doubled separators) are dropped; a trailing separator is kept.
#pragma once

#include <QString>

namespace nq {

// The path with every existing component replaced by its name on disk.
QString resolvePath(const QString& path);

// True when the resolved path names an existing file or folder.
bool pathExists(const QString& path);
bool fileExists(const QString& path);
bool folderExists(const QString& path);

// Creates the folder (and its missing parents) at the resolved path; true when it
// exists afterwards.
bool makeFolder(const QString& path);

// folder + name with exactly one '/' between them ('\' in either part becomes '/').
QString joinPath(const QString& folder, const QString& name);

} // namespace nq
