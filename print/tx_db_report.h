// TxDBReport: a list report over the records of one table. It shows the print job
// dialog, opens the chosen target, walks the records from the chosen start and
// calls the report's hooks for the page header, each record and the page footer,
// breaking pages when a page is full. "현재위치" prints the current record alone
// (with the page header and footer); on none it prints nothing and says so.
#pragma once

#include "print/report_base.h"

#include <functional>
#include <optional>

namespace nq {

class TxDBReport : public ReportDriverBase {
public:
    // Lines kept free for the page footer: a page is full when the current line
    // exceeds UsableLines - FooterLines.
    int FooterLines = 0;
    RecordCursor*& Table = records_;

    std::function<void()> OnPageHeader;
    std::function<void()> OnDetail;
    std::function<void()> OnPageFooter;
    std::function<void()> OnStart;
    // Asked at the end of the table: true goes on from the first record (the report
    // changed what the table holds), false ends the copy.
    std::function<bool()> OnEndOfTable;

    void RunReport();

    // In the page footer: true once the last record to print is behind (the end of the
    // records, or the current record alone), false at a page break.
    bool LastRowBehind() const { return lastRowBehind_; }

private:
    // From the first record when start is empty (onlyStart: that record alone, with
    // the page header and footer). A record that cannot be read ends the run there:
    // the target shows what was printed and the user is told why.
    void runRecords(std::optional<std::uint32_t> start, bool onlyStart = false);
    xb::Status runCopy(std::optional<std::uint32_t> start, bool onlyStart);

    bool lastRowBehind_ = false;
};

} // namespace nq
