// What both report drivers share: the presets a report hands to the print job
// dialog, the dialog loop, the work file of the run, opening and closing the
// chosen target (with the preview, the text-file message or the Excel export
// after it), the status window, and the number of copies.
#pragma once

#include "platform/scoped_install.h"
#include "print/prt_on.h"
#include "print/form_prt_stat.h"
#include "print/record_cursor.h"
#include "print/work_file.h"
#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace xb {
class Table;
}

namespace nq {

class QtTable;

// Where an Excel run's row file goes: the Excel export window, given the report id
// as its form key and the row file as its source. Tests install a runner of their
// own for the guard's lifetime (an empty one: the export window).
using ExcelExportRunner = std::function<void(const QString& formKey, const QString& rowFile)>;
class ScopedExcelExportRunner : public ScopedInstall<ExcelExportRunner> {
public:
    explicit ScopedExcelExportRunner(ExcelExportRunner runner);
};

class ReportDriverBase {
public:
    virtual ~ReportDriverBase();

    QString Title;
    QString ReportId;
    bool Landscape = false;
    bool RangeSelectable = false;
    bool FromFirst = false;
    bool NoPreview = false;
    QString FontName;
    int FontSize = 0;
    int LPI = 0;
    QString CPI;
    int LeftMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    bool AutoStart = false;
    // The record the window stood on lies outside the records given (a range of the
    // print's own, set just before it: SetReportRange): "현재이하" prints them from
    // the first, and "현재위치" prints nothing and says why, as on no record.
    bool CurrentOutsideRange = false;
    QString WorkFile;                       // this run's work file, set by RunReport
    std::unique_ptr<TxPrtOn> Job;           // lives for RunReport
    std::unique_ptr<FormPrtStat> StatusWindow;

    // The records: any cursor, or a table work area through UseTable.
    void UseTable(xb::Table& table);

protected:
    // A job with the report's presets.
    void createJob(const QString& rangeMode, bool excelAllowed);
    // Shows the dialog until the user stops; runTarget runs each chosen target.
    void dialogLoop(const std::function<void()>& runTarget);
    bool isOutputTarget(bool excel) const;

    // Opens the chosen target (PageNo 1); on failure tells the user and gives false.
    bool openTarget();
    // Closes it and shows what follows: the preview, the text-file message, the
    // Excel export.
    void closeTarget();
    bool printing() const { return Job->Target == QLatin1String("PRT"); }

    void showStatus();
    void setStatusPage();
    bool cancelled() const;
    void closeStatus();
    // Tells why a run stopped before the end of its records (what was printed stays).
    void tellStopped(const xb::Status& status) const;
    // Where a run "from the current record" starts: the remembered record, or the
    // first (empty) when the window stood on none or outside the records given.
    std::optional<std::uint32_t> fromCurrent(std::uint32_t remembered) const;
    // "현재위치": true when there is a current record among those given; otherwise
    // tells the user that nothing was printed, and why.
    bool currentToPrint(std::uint32_t remembered) const;

    int copies() const { return std::max(Job->Copies, 1); }

    RecordCursor* records_ = nullptr;

private:
    std::unique_ptr<RunWorkFile> runFile_;
    std::unique_ptr<TableCursor> tableCursor_;
};

// A print's own range (a month of a ledger, a dealer's shipments of a period) set
// as the filter of the window's data set just before the report: the data set
// moves off a record it leaves out (QtTable::setFilter), and currentOutside says
// whether the record it stood on was left out, for CurrentOutsideRange.
//     TableWalk walk(ledger);       // the window's filter and row come back after
//     bool outside = false;
//     xb::Status set = SetReportRange(ledger, filter, outside);
//     if (set) { report.CurrentOutsideRange = outside; report.Print(title); }
xb::Status SetReportRange(QtTable& table, const QString& filter, bool& currentOutside);

} // namespace nq
