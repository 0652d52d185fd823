// What the printers of the tax-invoice register share: the two data sets the register
// list hands over (its headers, restricted to what is to be printed, and the lines),
// the run on the report driver with one document per header record, and each
// document read through the register's document service (never by seeks of their own)
// with totals over every line.
//
// Once the page set-up has chosen the range, every document it covers is looked at
// before anything is drawn: a total with more digits than its form's cells stops the
// print with a message, and a document with more lines than the form has rows asks
// first (its totals still cover every line). A record that cannot be read during the
// run is told and left without drawing; the run goes on with the next.
//
//     KVPrt3S printer;
//     printer.HeaderSet = &headers;  printer.LineSet = &lines;
//     printer.FromFirst = marked > 0;  printer.Settings = settings;
//     if (const xb::Status s = printer.Print("세금계산서 인쇄"); !s) ShowMessageOK(messageOf(s));
#pragma once

#include "invoices/form_print.h"
#include "invoices/register_document.h"
#include "invoices/sg_set.h"

namespace nq {

class QtTable;

// The header of a register document as the forms print it (KVTAX.DBF).
struct RegisterHeader {
    QString storedNumber;     // KVTAX01 as stored (10 characters)
    QString number;           // KVTAX01 trimmed
    QString date;             // KVTAX02 "YYYY.MM.DD"
    QString regNo;            // KVTAX04
    QString name;             // KVTAX05
    QString representative;   // KVTAX06
    QString address1;         // KVTAX07
    QString address2;         // KVTAX08
    QString type;             // KVTAX09
    QString item;             // KVTAX10
    QString kind;             // KVTAX21 "영수" or "청구"
    long long previous = 0;   // KVTAX16 이전미수
    long long balance = 0;    // KVTAX18 결제잔액
    QString subPlace;         // KVTAX34 종사업장
    QString year() const { return date.mid(0, 4); }
    QString month() const { return date.mid(5, 2); }
    QString day() const { return date.mid(8, 2); }
};
RegisterHeader ReadRegisterHeader(const QtTable& headers);

// The text of the marker line that closes a short item area.
inline constexpr const char* kRegisterMarker = "       --- 이하여백 ---";

// One item slot of a form: a line (with the month and day it prints), the marker
// line, or nothing.
struct RegisterSlot {
    enum Kind { Empty, Line, Marker } kind = Empty;
    QString month;
    QString day;
    PrintedLine line;
};

// "품목이 N건이므로 ... 인쇄하시겠습니까?" with the way to one summary line named.
QString registerMoreLinesQuestion(int lines, int rows);

class RegisterFormPrinter {
public:
    virtual ~RegisterFormPrinter();

    QtTable* HeaderSet = nullptr;   // the documents to print (the register's filter)
    QtTable* LineSet = nullptr;     // KVTAXB.DBF
    bool RangeSelectable = false;
    bool FromFirst = false;         // the range offered first: every record of the set
    SGSet Settings;

    // Prints on the report driver; ok also when the user declined or cancelled.
    xb::Status Print(const QString& title);
    // Reads the document the header set stands on and draws it once on the sink,
    // without page set-up or question.
    xb::Status Record(FormSink& sink);

protected:
    RegisterFormPrinter() = default;
    // The form of the current settings.
    virtual PaperFormSpec form() const = 0;
    // Runs before anything else of a print (a template is loaded); false: nothing
    // is printed (the loader has told why).
    virtual bool prepare() { return true; }
    // Whether the form prints one summary line instead of the item lines.
    virtual bool summaryOnly() const { return false; }
    // Draws the document (header and document are read) from the current line.
    virtual void drawDocument(FormSink& sink) = 0;

    // The first `rows` lines of the document as slots, month and day from their dates.
    QList<RegisterSlot> detailSlots(int rows) const;
    // The item area of a tax invoice of `rows` rows: the lines or the summary line,
    // and the marker after one to rows - 1 of them (SGS_SSPCOK).
    QList<RegisterSlot> invoiceSlots(int rows) const;
    // Reads the document the header set stands on (header, lines, totals).
    xb::Status readCurrent();

    RegisterHeader header;
    PrintedDocument document;   // every line read
    // Over every line; in the summary mode the header's KVTAX13 and KVTAX14.
    FormTotals totals;

protected:
    xb::Status setsOpen() const;

    // The documents a print covers: the current one, or every one from the current
    // one on, or every one of the set.
    enum class Covered { Current, FromHere, All };
    // Looks at the covered documents before anything is drawn: a total wider than its
    // cells is the failure returned; more lines than the form's rows asks, and `go`
    // tells whether to print. The set stays where it stood.
    xb::Status approve(Covered covered, bool& go);
};

} // namespace nq
