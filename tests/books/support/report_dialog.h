// The print job dialog of the books' report tests, answered from a script: each
// showing takes the next target of the list ("EXIT" once it is empty) and prints on
// the default printer with the report's presets, from the first record unless the
// dialog offers the range choice and a range is wished (`range`), and is counted.
// Also the shipped templates, copied into a data folder's sys.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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
    QString rangeUsed;           // of the last job: the range it printed
    int shown = 0;
    int usableLines = 0;   // of the last job
    std::function<void()> whileShown;   // runs as the dialog is shown, before its answer
};

void InstallShippedTemplates(const QString& dataFolder);

// The records a print names under its 인쇄범위 `mode`, counted from the record the
// window shows (`here`, empty: none): "처음부터" the range's records, "현재위치"
// that record alone, "현재이하" the range's records from it on; from a record
// outside the range "현재이하" names the whole range and "현재위치" none.
QStringList RecordsTheRangeNames(const QStringList& inRange, const QString& here, const QString& mode);

} // namespace nq::test
