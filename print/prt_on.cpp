/*
 * Carries one line-report run to its target. The page geometry maps template line and column
 * numbers to printer pixels, and putLine breaks the page once a line passes UsableLines. It then
 * sends the text to the printer canvas, the preview's work file or a text file, while
 * WriteExcelRow fills the Excel row file. Inline font codes ("#" and a kind, two size characters,
 * closed by "#L") are drawn as font spans on the printer and blanked to spaces elsewhere, so
 * columns keep their widths. OpenTarget must come before the print calls; CloseTarget, also run by
 * the destructor, ends the document and closes the files.
 */
#include "print/prt_on.h"

#include "print/byte_text.h"
#include "print/form_prt_page_set_up.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPoint>

#include <cmath>

namespace nq {

namespace {

// One runner shared by every job; it is empty until SetPageSetupRunner installs one.
PageSetupRunner& pageSetupRunner()
{
    static PageSetupRunner runner;
    return runner;
}

// Tried in this order, after 'W'.
const char kCodeKinds[] = {'F', 'B', 'U', 'J'};

// An inline code found in a line: its kind, where its four characters start and
// where its closing "#L" starts.
struct InlineCode {
    QChar kind;
    qsizetype marker = -1;
    qsizetype close = -1;
};

// Only the first kind found is used: its first "#"+kind marker, and the first "#L" after that
// marker's four characters. A marker with no close after it, or a size that is neither "OC" nor
// two digits, yields nothing, and that ends the loops in StripInlineCodes and PrintCodedText.
std::optional<InlineCode> findInlineCode(const QString& line)
{
    if (!HasInlineCodes(line))
        return std::nullopt;
    InlineCode code;
    code.kind = InlineCodeKind(line)[0];
    code.marker = line.indexOf(QStringLiteral("#") + code.kind);
    code.close = line.indexOf(QStringLiteral("#L"), code.marker + 4);
    if (code.close < 0)
        return std::nullopt;
    return code;
}

// A kind counts when the marker and some "#L" appear anywhere in the line, but not when "PRT"
// directly precedes any occurrence of the marker.
bool isWanted(const QString& line, QChar kind)
{
    const QString marker = QStringLiteral("#") + kind;
    return line.contains(marker) && line.contains(QStringLiteral("#L"))
        && !line.contains(QStringLiteral("PRT") + marker);
}

// Columns count bytes of the byte-text encoding, so a character encoded as two bytes takes two
// columns.
std::size_t byteLength(const QString& text)
{
    return bytes::fromQString(text).size();
}

} // namespace

std::optional<PageCapacity> ComputeCapacity(const PageMetrics& page, int lpi, const QString& cpi)
{
    bool numeric = false;
    const double cpiValue = cpi.trimmed().toDouble(&numeric);
    if (!numeric || !(cpiValue > 0) || lpi <= 0 || page.dpiX <= 0 || page.dpiY <= 0)
        return std::nullopt;
    PageCapacity capacity;
    capacity.lines = static_cast<double>(page.heightPx) / page.dpiY * lpi;
    capacity.chars = static_cast<int>(cpiValue * page.widthPx / page.dpiX);
    // Lines are rounded only for this test: fewer than 0.5 lines round to 0 and are refused.
    if (std::lround(capacity.lines) < 1 || capacity.chars < 1)
        return std::nullopt;
    return capacity;
}

int UsableLinesOf(const TxPrtOn& job, int textHeightPx)
{
    // Without lines per page or a page height there is no grid, and the pitch division below would
    // divide by zero.
    if (job.LinesPerPage <= 0 || job.PageHeightPx <= 0)
        return 0;
    // The grid puts line L at TopMargin + L - 1 lines down and spreads LinesPerPage
    // lines over the page: the lines after the top margin, less the bottom margin, fit.
    const double pitch = static_cast<double>(job.PageHeightPx) / job.LinesPerPage;
    const double bottom = job.PageHeightPx - job.BottomMargin * pitch;
    // Starts from every line between the margins and drops lines from the end until the last one
    // fits.
    int lines = job.LinesPerPage - job.TopMargin - job.BottomMargin;
    // A font taller than the line pitch (7 points at 11 lines per inch) reaches into
    // the line below: the last line must still end above the bottom.
    const double height = std::max<double>(pitch, textHeightPx);
    // Example: 6600 px over 66 lines gives a pitch of 100; with margins of 2, bottom is 6400 and
    // lines starts at 62. LineToY(62) is 6300, plus TopFine 0 and height 100 gives 6400, which is
    // not above 6400.5, so all 62 lines stay.
    while (lines > 0 && job.LineToY(lines) + job.TopFine + height > bottom + 0.5)
        --lines;
    // Margins that together exceed the page give a negative start, reported as 0.
    return std::max(lines, 0);
}

int TextHeightPx(const QFont& font, int dpiY)
{
    // Without a vertical resolution there is no height to measure.
    if (dpiY <= 0)
        return 0;
    // Font metrics follow the resolution of the device they are taken on.
    QImage probe(1, 1, QImage::Format_Mono);
    // A 1×1 image set to the printer's resolution gives the metrics without opening a printer;
    // QImage takes dots per metre, so 600 dpi becomes 600 / 0.0254 ≈ 23622.
    const int dotsPerMeter = static_cast<int>(std::lround(dpiY / 0.0254));
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    const QFontMetricsF metrics(font, &probe);
    // Rounded up, so a fractional height is never taken as too short.
    return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
}

QString InlineCodeKind(const QString& line)
{
    // 'W' is tried first and then kCodeKinds in order, so with several kinds in a line the
    // earliest kind in that order is handled first, not the leftmost code.
    if (isWanted(line, QLatin1Char('W')))
        return QStringLiteral("W");
    for (char kind : kCodeKinds)
        if (isWanted(line, QLatin1Char(kind)))
            return QString(QLatin1Char(kind));
    return {};
}

bool HasInlineCodes(const QString& line)
{
    const QString kind = InlineCodeKind(line);
    if (kind.isEmpty())
        return false;
    // The size is the two characters after "#"+kind: "#F12" gives "12". The ASCII check rules out
    // digits from other scripts that isDigit also accepts.
    const qsizetype marker = line.indexOf(QStringLiteral("#") + kind);
    const QString size = line.mid(marker + 2, 2);
    return size == QLatin1String("OC")
        || (size.size() == 2 && size[0].isDigit() && size[1].isDigit() && size[0].unicode() < 128
            && size[1].unicode() < 128);
}

QString StripInlineCodes(const QString& text)
{
    QString line = text;
    // Each pass blanks one code: four spaces for the marker and two for "#L". The length stays the
    // same, so the close index stays valid and later columns do not move.
    while (const auto code = findInlineCode(line)) {
        line.replace(code->marker, 4, QStringLiteral("    "));
        line.replace(code->close, 2, QStringLiteral("  "));
    }
    return line;
}

void SetPageSetupRunner(PageSetupRunner runner)
{
    // Installing an empty runner brings back the real dialog, since PageSetup tests for one.
    pageSetupRunner() = std::move(runner);
}

TxPrtOn::TxPrtOn() = default;

TxPrtOn::~TxPrtOn()
{
    CloseTarget();
}

bool TxPrtOn::PageSetup(const QString& reportId)
{
    // The result is always true; what the user chose comes back in the job's fields, Target among
    // them.
    if (pageSetupRunner())
        pageSetupRunner()(*this, reportId);
    else
        RunPrintJobDialog(*this, reportId);
    return true;
}

bool TxPrtOn::OpenTarget(const QString& title, const QString& workFile)
{
    // Opening again first closes any target still open, and restarts the page and line counts.
    CloseTarget();
    PageNo = 1;
    CurrentLine = 0;
    if (Target == QLatin1String("PRT")) {
        canvas_ = Printers().open(PrinterName, PrinterLandscape);
        canvas_->setFont(PrintFont);
        if (!canvas_->begin(title)) {
            // On a failed start the canvas is dropped, so later print calls skip the printer.
            canvas_.reset();
            return false;
        }
        return true;
    }
    if (Target == QLatin1String("SCR") || Target == QLatin1String("EXC")) {
        // "SCR" and "EXC" share the work file; only "SCR" writes page markers.
        if (!work_.open(workFile))
            return false;
        if (Target == QLatin1String("SCR"))
            work_.writeMarker(QStringLiteral(".TopPage"));
        return true;
    }
    if (Target == QLatin1String("TXT")) {
        text_.setFileName(TextFileName);
        // Truncate drops whatever an earlier run left in the file.
        return text_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    // Any other Target value opens nothing.
    return false;
}

void TxPrtOn::CloseTarget()
{
    // canvas_ is reset after end, so a second call (the destructor's) does not end the document
    // again.
    if (canvas_) {
        canvas_->end();
        canvas_.reset();
    }
    if (work_.isOpen()) {
        if (Target == QLatin1String("SCR"))
            work_.writeMarker(QStringLiteral(".EndPage"));
        work_.close();
    }
    text_.close();
}

int TxPrtOn::LineToY(int line) const
{
    return static_cast<int>(static_cast<double>(TopMargin + line - 1) / LinesPerPage * PageHeightPx);
}

int TxPrtOn::ColumnToX(int column) const
{
    // Example: LeftMargin 2 with 80 columns over 4800 px puts column 1 at 2 / 80 × 4800 = 120.
    return static_cast<int>(static_cast<double>(LeftMargin + column - 1) / CharsPerLine * PageWidthPx);
}

int TxPrtOn::columnsToPx(std::size_t bytes) const
{
    // Example: 10 bytes at 80 columns over 4800 px span 600 px.
    return static_cast<int>(static_cast<double>(bytes) / CharsPerLine * PageWidthPx);
}

void TxPrtOn::PrintText(int line, int column, const QString& text)
{
    putLine(line, column, text, true, [] { return QPoint(); });
}

void TxPrtOn::PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text)
{
    // In the pixel form inline codes are printed as they stand, neither drawn as spans nor
    // blanked.
    putLine(line, column, text, false, [dx, dy] { return QPoint(dx, dy); });
}

void TxPrtOn::PrintTextAtFraction(int line, int column, double fx, double fy, const QString& text)
{
    putLine(line, column, text, true, [this, fx, fy] {
        // A fraction of one cell: fx 0.5 at 80 columns over 4800 px shifts 30 px.
        return QPoint(static_cast<int>(PageWidthPx * fx / CharsPerLine),
                      static_cast<int>(PageHeightPx * fy / LinesPerPage));
    });
}

void TxPrtOn::putLine(int line, int column, const QString& text, bool interpretCodes,
                      const std::function<QPoint()>& shift)
{
    CurrentLine = line;
    // The break applies to every target: PageNo grows, and "SCR" gets a page marker.
    if (line > UsableLines) {
        NewPage();
        // The line goes one line above line 1, unless that is above the paper (no top
        // margin): then it takes line 1 and the report's next line is line 2.
        line = TopMargin >= 1 ? 0 : 1;
        CurrentLine = line;
    }
    // A target that is not open drops the text. "EXC" takes nothing here; its rows come through
    // WriteExcelRow.
    if (Target == QLatin1String("PRT") && canvas_) {
        const QPoint offset = shift();
        const int y = LineToY(line) + TopFine + offset.y();
        const int x = ColumnToX(column) + LeftFine + offset.x();
        if (interpretCodes && HasInlineCodes(text))
            PrintCodedText(y, x, text);
        else
            canvas_->drawText(x, y, text);
    } else if (Target == QLatin1String("SCR") && work_.isOpen()) {
        work_.writeLine(interpretCodes ? StripInlineCodes(text) : text);
    } else if (Target == QLatin1String("TXT") && text_.isOpen()) {
        const QString plain = interpretCodes ? StripInlineCodes(text) : text;
        // The text file holds the encoded bytes, with CR LF after each line.
        text_.write(QByteArray::fromStdString(bytes::fromQString(plain)) + "\r\n");
    }
}

void TxPrtOn::PrintCodedText(int y, int x, const QString& text)
{
    QString rest = text;
    while (const auto code = findInlineCode(rest)) {
        const QString before = rest.left(code->marker);
        if (!before.isEmpty())
            canvas_->drawText(x, y, before);
        // The text before the code advances x by its byte width, so the span starts at its own
        // column.
        x += columnsToPx(byteLength(before));

        // The page font is saved and put back, so the span's size and style do not carry over to
        // later text.
        const QFont saved = canvas_->font();
        QFont span = saved;
        const QString size = rest.mid(code->marker + 2, 2);
        if (size == QLatin1String("OC")) {
            // "OC" selects the family PrintFontFamily gives for "OCR-Bold", at 12 points.
            span.setFamily(PrintFontFamily(QStringLiteral("OCR-Bold")));
            span.setPointSize(12);
        } else {
            // Two digits become the point size: "09" gives 9.
            span.setPointSize(size.toInt());
        }
        const QChar kind = code->kind;
        // B is bold, J bold italic, and W bold underlined; F and U change only the size.
        span.setBold(kind == QLatin1Char('B') || kind == QLatin1Char('J') || kind == QLatin1Char('W'));
        span.setItalic(kind == QLatin1Char('J'));
        span.setUnderline(kind == QLatin1Char('W'));
        canvas_->setFont(span);
        const QString spanText = rest.mid(code->marker + 4, code->close - code->marker - 4);
        canvas_->drawText(x, y, spanText);
        canvas_->setFont(saved);
        x += columnsToPx(byteLength(spanText));
        // Goes on after "#L"; text after the last code is drawn plainly below.
        rest = rest.mid(code->close + 2);
    }
    if (!rest.isEmpty())
        canvas_->drawText(x, y, rest);
}

void TxPrtOn::NewPage()
{
    ++PageNo;
    CurrentLine = 0;
    // Only the printer and the preview file mark a new page; a text file gets none.
    if (Target == QLatin1String("PRT") && canvas_)
        canvas_->newPage();
    else if (Target == QLatin1String("SCR") && work_.isOpen())
        work_.writeMarker(QStringLiteral(".NewPage"));
}

void TxPrtOn::PrintRawAtOrigin(const QString& text)
{
    if (Target == QLatin1String("PRT") && canvas_)
        canvas_->drawText(0, 0, text);
}

void TxPrtOn::WriteExcelRow(const QList<TemplateItem>& items)
{
    if (Target != QLatin1String("EXC") || !work_.isOpen())
        return;
    QStringList captions;
    QStringList values;
    for (const TemplateItem& item : items) {
        const QString name = item.name.trimmed();
        // Items with a blank name, or a name containing "_" or ".SEQ", are not exported.
        if (name.isEmpty() || item.name.contains(QLatin1Char('_')) || item.name.contains(QLatin1String(".SEQ")))
            continue;
        // Every exported cell has a header cell (empty when the item has no
        // caption), so headers and cells stay in the same columns.
        captions << item.caption.trimmed();
        values << item.value;
    }
    // The header row is written only while the row file is still empty, so it comes first and only
    // once.
    if (work_.isEmpty())
        work_.writeRow(captions);
    work_.writeRow(values);
}

} // namespace nq
