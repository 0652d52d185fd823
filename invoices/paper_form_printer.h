// What the six printers of the paper tax invoices and statements share: the fields
// the line window fills (the party, the document's lines, the document and a copy of
// the settings), the run on the report driver (page set-up under the form's job name
// and presets, ClearTotals before each document, the drawing for each), and the
// rules of an item row. Each printer only says which form it is and lays its rows out.
//
// Before the page set-up the document is read whole: lines that cannot be read, or a
// total with more digits than its form's cells, stop the print with a message and
// nothing drawn; a document with more lines than the form has rows asks first
// (its totals always cover every line). A cancelled page set-up prints nothing.
//
//     KVPrt45 printer;
//     printer.HeaderSet = &party;  printer.LineSet = &lines;   // lines on the document
//     printer.DocNumber = "12";  printer.DocKind = "영수";  printer.DocDate = "2024.05.01";
//     printer.Settings = settings;
//     if (const xb::Status s = printer.Print("세금계산서 인쇄"); !s) ShowMessageOK(messageOf(s));
#pragma once

#include "invoices/form_print.h"
#include "invoices/paper_print.h"
#include "invoices/sg_set.h"

#include <memory>

namespace nq {

class QtTable;

// The buyer as the forms print it (JHDOC.DBF).
struct FormParty {
    QString regNo;            // JHDOC12
    QString name;             // JHDOC03
    QString representative;   // JHDOC04
    QString address1;         // JHDOC05
    QString address2;         // JHDOC06
    QString type;             // JHDOC07
    QString item;             // JHDOC09
};
FormParty ReadFormParty(const QtTable& parties);

// How a row's values show.
struct ItemRules {
    // SGS_ZEROHIDE "Y": in the first row a quantity or unit price not above 0 is
    // blank; in the later rows both are blank when either is 0.
    bool zeroHide = false;
    // SGS_ZEROBUGA "Y": a supply amount or tax that is 0 itself is blank.
    bool zeroBuga = false;
    // The item column gets "item/product details" and the product details column nothing.
    bool specInItem = false;
};

// The cells of one item row at the line, with the vertical extra v (a fraction or
// pixels, as the form places its rows).
FormRows itemRow(int line, double v, const FormLine& item, const ItemColumns& columns, const ItemRules& rules,
                 bool firstRow);

class PaperFormPrinter {
public:
    virtual ~PaperFormPrinter();

    QtTable* HeaderSet = nullptr;   // the party, stood on
    QtTable* LineSet = nullptr;     // the document's lines
    bool RangeSelectable = false;
    QString DocNumber;
    QString DocKind;                // "영수" or "청구"
    QString DocDate;                // "YYYY.MM.DD"
    SGSet Settings;

    // Prints on the report driver; ok also when the user declined or cancelled.
    xb::Status Print(const QString& title);
    // Reads the document and draws it once on the sink, without page set-up or question.
    xb::Status Record(FormSink& sink);

    const PaperFormSpec& spec() const { return spec_; }

protected:
    explicit PaperFormPrinter(PaperFormSpec spec);
    // Draws the document (its lines, totals and buyer are read) from the current line.
    virtual void drawDocument(FormSink& sink) = 0;

    void ClearTotals() { totals.clear(); }
    ItemRules itemRules() const;
    // DocDate's year ("YYYY"), month and day.
    QString year() const { return DocDate.mid(0, 4); }
    QString month() const { return DocDate.mid(5, 2); }
    QString day() const { return DocDate.mid(8, 2); }

    QList<FormLine> lines;   // every line of the document
    FormTotals totals;       // over every line
    FormParty buyer;

private:
    xb::Status readDocument();
    void document(FormSink& sink);

    PaperFormSpec spec_;
};

// The printer of a form (None: none).
std::unique_ptr<PaperFormPrinter> MakePaperFormPrinter(PaperForm form);

// The line window's printer: the form's printer filled from the job, printing.
xb::Status PrintOnPaperForm(PaperPrintJob& job);

} // namespace nq
