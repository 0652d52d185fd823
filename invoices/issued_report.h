// What the two reports over the issued lines share (KVPrt44, the lines of a period
// with optional subtotals per document; KVPrt48, the lines by company with company
// subtotals): the template of the data folder's sys, the run over the lines as the
// caller filtered and ordered them (from the first line unless the user may choose),
// the page head, the party of a line and a line's amounts as every form shows them
// (invoice_amounts.h: a VAT-included line reads as its net supply and its stored
// tax). Sums are kept in 64 bits, so no total wraps. The lines are left on the
// record they stood on.
#pragma once

#include "print/print_form.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace nq {

class PartyLookup;
class QtTable;
class TxDBReport;
struct LineSplit;

class IssuedLinesReport {
public:
    virtual ~IssuedLinesReport();

    QtTable* HeaderSet = nullptr;   // JHDOC.DBF: the parties
    QtTable* LineSet = nullptr;     // JHDOCLST.DBF: the lines to print
    bool RangeSelectable = false;

    // A missing template stops the report with the loader's message before anything
    // is asked.
    void Print(const QString& title);

protected:
    struct Layout {
        const char* file;     // in sys
        const char* reportId;
        int lastLine;         // the template's last line (from 0)
        int headerLines;      // lines 0 .. headerLines - 1 head every page
        int titleShrink;      // the title is centred in line 3's length less this
    };
    explicit IssuedLinesReport(const Layout& layout);

    virtual void startReport() = 0;
    virtual void pageHeaderPrinted() = 0;
    virtual void printLine() = 0;
    // The subtotal and total items of the foot lines.
    virtual QList<TemplateItem> sums() const = 0;
    // Whether the last subtotal (lines 8-9) precedes the totals after the last line.
    virtual bool subtotalAtEnd() const = 0;

    // Template line `line` filled with the items, printed on the next line.
    void printNext(int line, const QList<TemplateItem>& items = {});
    void writeExcelRow(const QList<TemplateItem>& items);
    QtTable& lines() { return *LineSet; }
    PartyLookup& parties() { return *parties_; }

    static TemplateItem item(const char* token, const QString& value, const char* caption = "");
    static QString amount(long long value, const char* mask = "99,999,999,999");
    // The items of the current line from its date to its total (.LST10, .LST13,
    // .LST14, .LST15, .LST16, .LST17, .LST19, .LSTALL), the amounts as `split` reads
    // them and the total in totalMask.
    QList<TemplateItem> lineItems(const LineSplit& split, const char* totalMask);

private:
    // At each page break lines 12-13; after the last line first the last subtotal
    // (when asked) and the totals (lines 10-11).
    void pageFooter(bool last);

    Layout layout_;
    QStringList template_;
    TxDBReport* report_ = nullptr;
    std::unique_ptr<PartyLookup> parties_;
};

} // namespace nq
