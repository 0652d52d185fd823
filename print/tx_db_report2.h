// TxDBReport2: prints one document (a card, an invoice, a receipt) per record,
// each on a page of its own, to the printer, the preview or a text file.
#pragma once

#include "print/report_base.h"

#include <functional>

namespace nq {

class TxDBReport2 : public ReportDriverBase {
public:
    RecordCursor*& DataSet = records_;
    // The hooks produce their own output: no target is opened, closed or paged, and
    // the print command needs no system printer.
    bool WalkOnly = false;

    std::function<void()> OnDocument;
    std::function<void()> OnStart;
    // Runs once the page set-up has chosen the range and before any output is opened,
    // on the first record the range covers: the current record only (currentOnly), or
    // every record from there on. False prints nothing (the hook has told why, or the
    // user declined).
    std::function<bool(bool currentOnly)> OnRange;

    void RunReport();

private:
    // A record that cannot be read ends the run there: what was printed stays and
    // the user is told why.
    void printRange(std::uint32_t start, bool currentOnly);
    xb::Status printAllFrom(std::uint32_t start);
    void printCurrent();
};

} // namespace nq
