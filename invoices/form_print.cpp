/*
 * Draws pre-printed tax forms through a FormSink. PrtOnSink forwards each call to a TxPrtOn job,
 * and FormRecorder keeps each call as a RecordedCell with its page number. Printers build FormRows
 * with helpers such as amountCell, cellsAt, digitCells and addressRows. DrawCopy then places each
 * non-blank cell relative to the sink's current line and leaves the sink on the copy's last line,
 * so the next copy starts from there. FitTextToColumns shrinks or cuts party values to their
 * cells, ReadFormLines gathers item lines into FormLine values, and totalsFitForm refuses totals
 * wider than the form's digit cells.
 */
#include "invoices/form_print.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "invoices/invoice_amounts.h"
#include "print/prt_on.h"
#include "print/tx_db_report2.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace nq {

// ---- sinks ----

void PrtOnSink::PrintText(int line, int column, const QString& text)
{
    job_.PrintText(line, column, text);
}

void PrtOnSink::PrintTextAtFraction(int line, int column, double h, double v, const QString& text)
{
    job_.PrintTextAtFraction(line, column, h, v, text);
}

void PrtOnSink::PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text)
{
    job_.PrintTextAtPixels(line, column, dx, dy, text);
}

// The base sink draws every value as given; only a sink that knows its font and pitch fits it.
QString FormSink::FitText(const QString& text, int, bool) const
{
    return text;
}

QString PrtOnSink::FitText(const QString& text, int columns, bool codes) const
{
    // Measures against the job's own print font and CPI, so the fitted width matches what the job
    // will draw.
    return FitTextToColumns(text, job_.PrintFont, columns, job_.CPI, codes);
}

QString FitTextToColumns(const QString& text, const QFont& font, int columns, const QString& cpi, bool codes)
{
    // The trimmed value is what gets measured, but the untrimmed text comes back unchanged for an
    // empty value, a CPI that is not a positive number, or zero or negative columns.
    const QString value = text.trimmed();
    bool numeric = false;
    const double perInch = cpi.trimmed().toDouble(&numeric);
    if (value.isEmpty() || !numeric || perInch <= 0 || columns <= 0)
        return text;
    // Widths in points: a probe of 72 dots an inch measures a font in its own points.
    QImage probe(1, 1, QImage::Format_Mono);
    // Gives 72 dots an inch expressed per metre: 72 / 0.0254 is about 2834.6, rounded to 2835.
    const int dotsPerMeter = static_cast<int>(std::lround(72 / 0.0254));
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    // The room in points is columns over characters per inch, then times 72; for example, 20
    // columns at CPI 10 give 2 inches, or 144 points.
    const double room = columns / perInch * 72;
    const auto widthIn = [&probe](const QFont& f, const QString& t) { return QFontMetricsF(f, &probe).horizontalAdvance(t); };
    if (widthIn(font, value) <= room)
        return text;
    QFont smaller = font;
    if (codes) {
        // As the inline code draws it: the same family, not bold.
        smaller.setBold(false);
        // Tries each size from one below the font's own down to kLeastFittedPoints, capped at 99
        // so the size keeps two digits, and the first size that fits wins; for example, a 10-point
        // font that fits at 8 returns "#F08", the value, then "#L".
        for (int points = std::min(font.pointSize() - 1, 99); points >= kLeastFittedPoints; --points) {
            smaller.setPointSize(points);
            if (widthIn(smaller, value) <= room)
                return QStringLiteral("#F%1%2#L").arg(points, 2, 10, QLatin1Char('0')).arg(value);
        }
        // No size fitted, so the cut below is measured at the smallest size, and the result is
        // wrapped in that size's code.
        smaller.setPointSize(kLeastFittedPoints);
    }
    // Cut after the last whole character that fits (a surrogate pair stays whole).
    qsizetype end = 0;
    // end always marks the longest prefix known to fit; next steps one code unit, or two over a
    // surrogate pair, and the loop stops at the first prefix wider than room.
    for (qsizetype next = 0; next < value.size(); end = next) {
        next = end + (value[end].isHighSurrogate() && end + 1 < value.size() ? 2 : 1);
        if (widthIn(smaller, value.left(next)) > room)
            break;
    }
    const QString cut = value.left(end);
    // Without codes the cut was measured in the unchanged print font; an empty cut is returned
    // bare, so no empty code pair is drawn.
    if (!codes || cut.isEmpty())
        return cut;
    return QStringLiteral("#F%1%2#L").arg(kLeastFittedPoints, 2, 10, QLatin1Char('0')).arg(cut);
}

void PrtOnSink::NewPage()
{
    job_.NewPage();
}

int PrtOnSink::GetLine() const
{
    return job_.GetLine();
}

void PrtOnSink::MoveTo(int line)
{
    // Only sets the job's current line; nothing is drawn.
    job_.CurrentLine = line;
}

bool RecordedCell::operator==(const RecordedCell& o) const
{
    // Offsets are compared after rounding to hundredths, so 0.30 and 0.1 + 0.2 count as equal.
    const auto same = [](double a, double b) { return std::lround(a * 100) == std::lround(b * 100); };
    return page == o.page && line == o.line && column == o.column && placing == o.placing && same(h, o.h)
        && same(v, o.v) && text == o.text;
}

QString describe(const RecordedCell& c)
{
    // Indexed by the order of Placing: Text, Fraction, Pixels.
    static const char* const kinds[] = {"text", "fraction", "pixels"};
    return QStringLiteral("p%1 L%2 C%3 %4(%5, %6) \"%7\"")
        .arg(c.page)
        .arg(c.line)
        .arg(c.column)
        .arg(QLatin1String(kinds[static_cast<int>(c.placing)]))
        .arg(c.h, 0, 'f', 2)
        .arg(c.v, 0, 'f', 2)
        .arg(c.text);
}

void FormRecorder::PrintText(int line, int column, const QString& text)
{
    // Remembering the line makes GetLine report the line of the last text drawn.
    line_ = line;
    cells.append({pages, line, column, Placing::Text, 0, 0, text});
}

void FormRecorder::PrintTextAtFraction(int line, int column, double h, double v, const QString& text)
{
    line_ = line;
    cells.append({pages, line, column, Placing::Fraction, h, v, text});
}

void FormRecorder::PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text)
{
    line_ = line;
    // Pixel offsets are kept as doubles, so every placing shares one row shape.
    cells.append({pages, line, column, Placing::Pixels, double(dx), double(dy), text});
}

void FormRecorder::NewPage()
{
    // After a new page the line restarts at 0, and cells drawn afterwards carry the new page
    // number.
    ++pages;
    line_ = 0;
}

// ---- rows ----

QString formatAmount(long long value, const QString& mask)
{
    return FormatNumberMask(QString::number(value), mask);
}

FormCell amountCell(int line, int column, double h, double v, long long value, const QString& mask)
{
    // The mask's length becomes maskWidth, which DrawCopy uses to shift a wider value to the left.
    return {line, column, h, v, formatAmount(value, mask), static_cast<int>(mask.size())};
}

void DrawCopy(FormSink& sink, const FormRows& rows, const CopyBase& base)
{
    // The base line B is read once, so every row of the copy is placed relative to where the sink
    // stood before drawing.
    const int b = sink.GetLine() + base.gap;
    for (const FormCell& cell : rows) {
        if (IsBlank(cell.text))
            continue;
        // A value wider than its mask keeps its right end where the mask ends.
        const int wider = cell.maskWidth > 0 ? TextLength(cell.text) - cell.maskWidth : 0;
        // For example, mask "9,999" (width 5) at column 40 with the 6-long text "12,345" starts at
        // column 39. The column never goes below 1.
        const int column = std::max(1, cell.column - std::max(0, wider));
        // Only the pixel call leaves inline codes unread.
        const bool pixels = base.placing == Placing::Pixels && (cell.h != 0 || cell.v != 0);
        // Only cells with fitColumns set are fitted; a fitted value asks for inline codes unless
        // it goes to PrintTextAtPixels.
        const QString text = cell.fitColumns > 0 ? sink.FitText(cell.text, cell.fitColumns, !pixels) : cell.text;
        switch (base.placing) {
        case Placing::Text:
            sink.PrintText(b + cell.line, column, text);
            break;
        case Placing::Fraction:
            // Fraction placing adds the copy's base offsets to each cell's own.
            sink.PrintTextAtFraction(b + cell.line, column, base.h + cell.h, base.v + cell.v, text);
            break;
        case Placing::Pixels:
            // Under Pixels placing, a cell with both offsets zero falls back to PrintText.
            if (!pixels)
                sink.PrintText(b + cell.line, column, text);
            else
                sink.PrintTextAtPixels(b + cell.line, column, static_cast<int>(cell.h), static_cast<int>(cell.v), text);
            break;
        }
    }
    // Ends on B + lastLine whether or not any row was drawn, so copies stack at fixed distances.
    sink.MoveTo(b + base.lastLine);
}

// ---- values ----

QString spacedNumber(const QString& number)
{
    QString out;
    // Always 24 characters: 12 slots, each holding a character or nothing, and each followed by a
    // blank. Characters past the twelfth are dropped.
    for (int i = 0; i < 12; ++i) {
        if (i < number.size())
            out += number[i];
        out += u' ';
    }
    return out;
}

QStringList charactersAt(const QString& text, const QList<int>& positions)
{
    QStringList out;
    for (int p : positions)
        out << (p >= 1 && p <= text.size() ? QString(text[p - 1]) : QStringLiteral(" "));
    return out;
}

DigitCells digitCells(long long total, int width)
{
    const QString digits = QString::number(total);
    DigitCells out;
    // A total with more characters than cells returns fits false, with no cells and zero blanks; a
    // negative total's minus sign counts as a character.
    out.fits = digits.size() <= width;
    if (!out.fits)
        return out;
    // For example, 12345 in 8 cells gives 3 blanks, and the cells are three padding characters
    // then 1, 2, 3, 4 and 5.
    out.blanks = width - static_cast<int>(digits.size());
    for (QChar c : PadLeft(digits, width))
        out.cells << QString(c);
    return out;
}

FormRows cellsAt(int line, const QList<int>& columns, const QStringList& texts, const QList<QPair<double, double>>& extras)
{
    FormRows rows;
    // Stops at the shorter of columns and texts; a column with no extras pair gets offsets of 0.
    for (int i = 0; i < columns.size() && i < texts.size(); ++i) {
        const QPair<double, double> extra = i < extras.size() ? extras[i] : QPair<double, double>{0, 0};
        rows.append({line, columns[i], extra.first, extra.second, texts[i]});
    }
    return rows;
}

QList<int> columnsFrom(int first, int step, int count)
{
    QList<int> columns;
    for (int i = 0; i < count; ++i)
        columns << first + i * step;
    return columns;
}

QString totalTooWideMessage(const QString& name, long long total, int width)
{
    return QStringLiteral("%1 합계 %2원은 양식의 칸(%3자리)에 인쇄할 수 없습니다.")
        .arg(name, formatAmount(total, QStringLiteral("9,999")).trimmed())
        .arg(width);
}

xb::Status totalsFitForm(const FormTotals& totals, const PaperFormSpec& form)
{
    // A total the cells cannot hold is refused whole rather than printed wrong.
    const auto refuse = [](const char* name, long long total, int cells) {
        return xb::Status::failure(xb::ErrorKind::BadInput,
                                   totalTooWideMessage(QString::fromUtf8(name), total, cells).toStdString());
    };
    // A cell count of 0 means the form has no such cells, so that total is not checked. Supply is
    // checked before tax, and only the first refusal is returned.
    if (form.supplyCells > 0 && !digitCells(totals.supply, form.supplyCells).fits)
        return refuse("공급가액", totals.supply, form.supplyCells);
    if (form.taxCells > 0 && !digitCells(totals.tax, form.taxCells).fits)
        return refuse("세액", totals.tax, form.taxCells);
    return {};
}

void presetFormDriver(TxDBReport2& driver, const PaperFormSpec& form, const QString& title, bool rangeSelectable)
{
    driver.Title = title;
    driver.ReportId = form.jobName;
    driver.CPI = form.cpi;
    driver.LPI = form.lpi;
    driver.FontSize = form.fontSize;
    driver.RangeSelectable = rangeSelectable;
    driver.Landscape = form.landscape;
}

FormCell partyCell(int line, int column, int columns, const QString& text, double v)
{
    // The horizontal offset stays 0; only v is set.
    FormCell cell{line, column, 0, v, text};
    cell.fitColumns = columns;
    return cell;
}

FormRows addressRows(const AddressRule& rule, int column, const QString& first, const QString& second, int columns)
{
    // With a blank second line, the first line goes to the rule's alone position, not its
    // first-line position.
    if (IsBlank(second))
        return {partyCell(rule.aloneLine, column, columns, first, rule.aloneV)};
    return {partyCell(rule.firstLine, column, columns, first, rule.firstV),
            partyCell(rule.secondLine, column, columns, second, rule.secondV)};
}

TextSplit splitAtBytes(const QString& text, int bytes)
{
    TextSplit out;
    SplitAtBytes(text, 1, bytes, out.part, out.rest);
    return out;
}

// ---- the document ----

void FormTotals::add(const FormLine& line)
{
    // grand adds each line's supply plus tax, so it always equals the supply total plus the tax
    // total.
    supply += line.supply;
    tax += line.tax;
    grand += line.supply + line.tax;
}

xb::Result<QList<FormLine>> ReadFormLines(QtTable& lines)
{
    QList<FormLine> out;
    TableWalk walk(lines);
    // Visits every row; the callback returns true to continue. Texts are trimmed fields, and the
    // four amounts come from splitLine.
    const xb::Status walked = walk.forEach([&](QtTable& t) {
        const LineSplit split = splitLine(t);
        out.append({t.trimmed(QStringLiteral("LST11")), t.trimmed(QStringLiteral("LST12")),
                    t.trimmed(QStringLiteral("LST13")), t.trimmed(QStringLiteral("LST14")), split.quantity,
                    split.unitPrice, split.supply, split.tax});
        return true;
    });
    // walk.end combines the walk's status into a final one. On failure no lines are returned, and
    // the message is prefixed with a notice that nothing was printed.
    if (const xb::Status s = walk.end(walked); !s)
        return xb::Status::failure(s.kind(), "문서의 품목을 읽지 못해 인쇄하지 않았습니다.\r" + s.message());
    return out;
}

QString moreLinesThanRowsQuestion(int lines, int rows)
{
    return QStringLiteral("품목이 %1건이므로 양식에는 %2건만 인쇄되고 합계금액은 전체 품목의 합계로 인쇄됩니다. "
                          "인쇄하시겠습니까?")
        .arg(lines)
        .arg(rows);
}

} // namespace nq
