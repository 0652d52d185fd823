// Prepares a data folder as the programs expect it installed: the folder itself,
// its LOG folder, the report templates in sys, and every table whose layout the
// registry holds, empty. Nothing that already exists is overwritten, so running it
// again over a folder in use only adds what is missing.
#pragma once

#include <QString>
#include <QStringList>

namespace nq {

struct InstallResult {
    QStringList made;      // what this run created, as paths under the data folder
    QString error;         // empty on success; a Korean message otherwise
    bool ok() const { return error.isEmpty(); }
};

// templatesFolder: the folder whose files are copied into the data folder's sys
// (NQSetup passes the templates built into it).
InstallResult InstallDataFolder(const QString& dataFolder, const QString& templatesFolder);

} // namespace nq
