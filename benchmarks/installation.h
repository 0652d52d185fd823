// A program folder for the benchmarks, in a temporary folder, whose settings point
// at a data folder beside it; the program folder is forgotten again at the end.
#pragma once

#include "common/settings/app_folders.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <tuple>

namespace bench {

struct Installation {
    QTemporaryDir dir;
    Installation()
    {
        QDir(dir.path()).mkpath("prog/LOG");
        QDir(dir.path()).mkpath("DATA");
        nq::setProgramFolder(dir.path() + "/prog");
        std::ignore = nq::IniFile(dir.path() + "/prog/LOG/KVUSER.INI")
                          .writeString("SERVER", "ServerName", dir.path() + "/DATA");
    }
    ~Installation() { nq::setProgramFolder({}); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    std::string file(const char* name) const { return (dir.path() + "/DATA/" + name).toStdString(); }
};

} // namespace bench
