// The kit of the printers that put tax invoices and statements onto pre-printed
// paper forms. A form is data: rows of (line, column, extra offsets, value), close to
// the form's own layout table, drawn at a copy's base line and base fractions. The
// printers only build those rows from the document; everything they share lives
// here:
//   - the sink the rows are drawn on: the print engine's calls (PrtOnSink over a
//     TxPrtOn) or a recorder that keeps (page, line, column, offsets, text) rows, so
//     that tests compare them with the form's tables as written;
//   - amounts grouped through their mask and never cut: a value wider than its mask
//     is printed whole, its extra digits to the left of the mask's place;
//   - totals in digit cells (one character per cell, right-aligned) with the count of
//     blank cells ("공란수"), and the refusal of a total with more digits than cells;
//   - the spaced registration number, the address rule (two lines with offsets, or
//     one line) and cuts of names at a byte count that never split a character;
//   - party values kept to their cells: in smaller type where the print's is too
//     wide, then cut after a whole character, never over a neighbour;
//   - the item lines of a document read through the one VAT rule, with 64-bit totals
//     over every line, and the question asked when a form has fewer rows than the
//     document has lines.
// Blank texts are never drawn: a hidden amount or an empty row costs no call.
//
//     FormRows rows = {{1, 68, 0, 0.2, number}, amountCell(16, 40, -0.2, 0, quantity, "999,999")};
//     rows += cellsAt(13, columnsFrom(25, 2, 10), digitCells(totals.supply, 10).cells);
//     DrawCopy(sink, rows, {1, 0.5, 0.5, Placing::Fraction, 28});   // copy 1 of a sheet
//     DrawCopy(sink, rows, {5, 0.5, 0.4, Placing::Fraction, 28});   // copy 2, below it
#pragma once

#include "xbase/result.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace nq {

class QtTable;
class TxPrtOn;
class TxDBReport2;

// How a row's offsets are meant: none, fractions of a column and a line, or printer pixels.
enum class Placing { Text, Fraction, Pixels };

// Where a form printer puts its texts: the print engine's calls.
class FormSink {
public:
    virtual ~FormSink() = default;
    virtual void PrintText(int line, int column, const QString& text) = 0;
    virtual void PrintTextAtFraction(int line, int column, double h, double v, const QString& text) = 0;
    virtual void PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text) = 0;
    virtual void NewPage() = 0;
    virtual int GetLine() const = 0;
    // Makes the line current without drawing (a copy ends on its last line, and the
    // next copy is placed from there).
    virtual void MoveTo(int line) = 0;
    // The text to draw for a value that may fill `columns` columns of the form; codes
    // when the call it goes to reads inline font codes. As it is unless the sink
    // knows its type (FitTextToColumns).
    virtual QString FitText(const QString& text, int columns, bool codes) const;
};

// The sink over a print job (the engine's calls are not virtual).
class PrtOnSink final : public FormSink {
public:
    explicit PrtOnSink(TxPrtOn& job) : job_(job) {}
    void PrintText(int line, int column, const QString& text) override;
    void PrintTextAtFraction(int line, int column, double h, double v, const QString& text) override;
    void PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text) override;
    void NewPage() override;
    int GetLine() const override;
    void MoveTo(int line) override;
    QString FitText(const QString& text, int columns, bool codes) const override;

private:
    TxPrtOn& job_;
};

// The type a value is made smaller to before it is cut, readable still.
inline constexpr int kLeastFittedPoints = 6;

// A value in `columns` columns of a form printed at cpi characters an inch in font:
// as it is when its width in the font fits; otherwise, where codes are read, in the
// largest whole point size down to kLeastFittedPoints that fits ("#F08…#L"); what
// does not fit even so is cut after a whole character.
QString FitTextToColumns(const QString& text, const QFont& font, int columns, const QString& cpi, bool codes);

// One text as a form printer put it. Offsets are fractions (Fraction) or pixels
// (Pixels); two rows are equal when their offsets agree to 1/100.
struct RecordedCell {
    int page = 1;
    int line = 0;
    int column = 0;
    Placing placing = Placing::Text;
    double h = 0;
    double v = 0;
    QString text;
    bool operator==(const RecordedCell& other) const;
};
QString describe(const RecordedCell& cell);   // one readable line, for test failures

// The sink that remembers, for tests. Pages count from 1; lines as the printer gave them.
class FormRecorder final : public FormSink {
public:
    void PrintText(int line, int column, const QString& text) override;
    void PrintTextAtFraction(int line, int column, double h, double v, const QString& text) override;
    void PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text) override;
    void NewPage() override;
    int GetLine() const override { return line_; }
    void MoveTo(int line) override { line_ = line; }

    QList<RecordedCell> cells;
    int pages = 1;

private:
    int line_ = 0;
};

// ---- rows ----

// One value of a form: at a line counted from the copy's base, a column, extra
// offsets added to the copy's base offsets (or pixels), and the text. An amount's
// cell remembers its mask's width: a wider text starts that many columns further left.
struct FormCell {
    int line = 0;
    int column = 0;
    double h = 0;
    double v = 0;
    QString text;
    int maskWidth = 0;
    int fitColumns = 0;   // a value that must keep to its cell: the columns it may fill
};
using FormRows = QList<FormCell>;

// A party value (names, business type and item, addresses) in a cell of `columns`
// columns: it never reaches into its neighbour's (FormSink::FitText).
FormCell partyCell(int line, int column, int columns, const QString& text, double v = 0);

// The amount through its grouping mask ("99,999" or nines only), whole.
QString formatAmount(long long value, const QString& mask);
FormCell amountCell(int line, int column, double h, double v, long long value, const QString& mask);

// Where a copy sits and how its rows are placed.
struct CopyBase {
    int gap = 0;                       // base line B = the current line + gap
    double h = 0;                      // base fractions, added to every row (Fraction)
    double v = 0;
    Placing placing = Placing::Text;   // Pixels: a row without offsets goes through PrintText
    int lastLine = 0;                  // the copy ends on B + lastLine
};

// Draws the rows of one copy (blank texts are skipped) and moves to its last line.
void DrawCopy(FormSink& sink, const FormRows& rows, const CopyBase& base);

// ---- values ----

// Each of the first 12 characters followed by one blank; a missing one adds the blank.
QString spacedNumber(const QString& number);

// The characters at the 1-based positions, one per text; past the end a blank.
QStringList charactersAt(const QString& text, const QList<int>& positions);

// A total in `width` digit cells: its decimal text padded on the left with blanks,
// one character per cell, and the number of blank cells.
struct DigitCells {
    QStringList cells;
    int blanks = 0;
    bool fits = true;   // false: more characters than cells (nothing to print)
};
DigitCells digitCells(long long total, int width);

// Cells along one line: the texts at the columns, without offsets, or at their
// (h, v) extras where given (one pair per column).
FormRows cellsAt(int line, const QList<int>& columns, const QStringList& texts,
                 const QList<QPair<double, double>>& extras = {});

// count columns from first, step apart: (25, 2, 10) -> 25, 27, ..., 43.
QList<int> columnsFrom(int first, int step, int count);

// "공급가액 합계 12,345,678,901원은 양식의 칸(10자리)에 인쇄할 수 없습니다."
QString totalTooWideMessage(const QString& name, long long total, int width);

// The address rule of a side: with a second line, the first at (firstLine, firstV)
// and the second at (secondLine, secondV); without one, the first alone at
// (aloneLine, aloneV). v is a fraction or pixels as the form places its rows.
struct AddressRule {
    int firstLine = 0;
    double firstV = 0;
    int secondLine = 0;
    double secondV = 0;
    int aloneLine = 0;
    double aloneV = 0;
};
// columns > 0: each line keeps to that many columns (partyCell).
FormRows addressRows(const AddressRule& rule, int column, const QString& first, const QString& second,
                     int columns = 0);

// The text cut after about `bytes` bytes, never inside a character: the part and
// what follows it.
struct TextSplit {
    QString part;
    QString rest;
};
TextSplit splitAtBytes(const QString& text, int bytes);

// The form a printer draws: its job name (the page settings' section and the page
// set-up's caption), the presets, how many item rows it has (0: pages enough for
// every line) and the digit cells of its supply and tax totals (0: none).
struct PaperFormSpec {
    QString jobName;
    QString cpi;
    int lpi = 0;
    int fontSize = 0;
    int rows = 0;
    int supplyCells = 0;
    int taxCells = 0;
    bool landscape = false;
};

// ---- the document ----

// An item line as the forms print it: the trade date's month and day, the texts, and
// the amounts through the one VAT rule (a VAT-included line as net price, net supply
// and its tax).
struct FormLine {
    QString month;
    QString day;
    QString item;
    QString spec;
    long long quantity = 0;
    long long unitPrice = 0;
    long long supply = 0;
    long long tax = 0;
};

// Where one item row puts its values: a column (0: not on this form), an extra
// column fraction and the mask of an amount.
struct ItemSlot {
    int column = 0;
    double h = 0;
    QString mask;
};
struct ItemColumns {
    ItemSlot month, dot, day, item, spec, quantity, unitPrice, supply, tax;
};

// Supply, tax and grand totals over every line of a document (64 bits).
struct FormTotals {
    long long supply = 0;
    long long tax = 0;
    long long grand = 0;
    void clear() { *this = {}; }
    void add(const FormLine& line);
};

// Ok when the totals fit the form's digit cells; else the refusal naming the total.
xb::Status totalsFitForm(const FormTotals& totals, const PaperFormSpec& form);

// The report driver set up for the form: the job name (page settings), the presets,
// the title and whether the range is offered.
void presetFormDriver(TxDBReport2& driver, const PaperFormSpec& form, const QString& title, bool rangeSelectable);

// Every line of JHDOCLST.DBF in view, from the first; the line set stands where it
// stood afterwards. A failure to read names itself.
xb::Result<QList<FormLine>> ReadFormLines(QtTable& lines);

// "품목이 N건이므로 양식에는 M건만 인쇄되고 합계금액은 전체 품목의 합계로 인쇄됩니다. 인쇄하시겠습니까?"
QString moreLinesThanRowsQuestion(int lines, int rows);

} // namespace nq
