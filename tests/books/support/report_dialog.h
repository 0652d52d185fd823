// The print job dialog of the books' report tests, answered from a script: each
// showing takes the next target of the list ("EXIT" once it is empty), prints from
// the first record on the default printer with the report's presets, and is counted.
// Also the shipped templates, copied into a data folder's sys.
#pragma once

#include <QString>
#include <QStringList>

namespace nq::test {

class ScriptedReportDialog {
public:
    ScriptedReportDialog();
    ~ScriptedReportDialog();
    ScriptedReportDialog(const ScriptedReportDialog&) = delete;
    ScriptedReportDialog& operator=(const ScriptedReportDialog&) = delete;

    QStringList targets;
    int shown = 0;
    int usableLines = 0;   // of the last job
};

void InstallShippedTemplates(const QString& dataFolder);

} // namespace nq::test
