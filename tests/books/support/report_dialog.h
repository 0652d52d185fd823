// The print job dialog of the books' report tests, answered from a script: each
// showing takes the next target of the list ("EXIT" once it is empty) and prints on
// the default printer with the report's presets, from the first record unless the
// dialog offers the range choice and a range is wished (`range`), and is counted.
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
    QString range;               // "현재위치" or "현재이하" where offered; empty: "처음부터"
    bool rangeOffered = false;   // of the last job
    int shown = 0;
    int usableLines = 0;   // of the last job
};

void InstallShippedTemplates(const QString& dataFolder);

} // namespace nq::test
