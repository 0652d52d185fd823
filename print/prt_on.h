// TxPrtOn: one run of a line report. It holds the page geometry and the chosen
// target, and puts filled template lines on it: the printer ("PRT"), the preview's
// page file ("SCR"), a text file ("TXT") or the Excel row file ("EXC").
#pragma once

#include "print/print_canvas.h"
#include "print/print_form.h"
#include "print/work_file.h"

#include <QFile>
#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace nq {

// Lines and columns of a page: lines = height in inches x LPI (rounded for the
// job), columns = truncate(CPI x width in inches).
struct PageCapacity {
    double lines = 0;
    int chars = 0;
};

// The capacity, or nothing when LPI or CPI is not a positive number or the page
// would hold no line or no column (a grid of zero would divide by zero).
std::optional<PageCapacity> ComputeCapacity(const PageMetrics& page, int lpi, const QString& cpi);

class TxPrtOn;

// How many lines of the job's grid print whole inside the printable area: line 1 lies
// TopMargin lines down the page, and the last usable line must end, with its text
// textHeightPx tall and the TopFine shift, BottomMargin lines above the bottom. A
// line below that would be cut by the printer, so the page breaks before it.
int UsableLinesOf(const TxPrtOn& job, int textHeightPx);

// The height in printer pixels of a line of text in the font (ascent and descent)
// at the printer's vertical resolution.
int TextHeightPx(const QFont& font, int dpiY);

class TxPrtOn {
public:
    TxPrtOn();
    ~TxPrtOn();
    TxPrtOn(const TxPrtOn&) = delete;
    TxPrtOn& operator=(const TxPrtOn&) = delete;

    int CurrentLine = 0;
    QString PrinterName;
    bool AutoStart = false;
    QString FontName;
    int FontSize = 0;
    int LPI = 0;
    QString CPI;
    int TopMargin = 0;
    int LeftMargin = 0;
    int BottomMargin = 0;
    QString Target;
    QString RangeMode;
    QString Range;
    QString TextFileName;
    int Copies = 1;
    int LeftFine = 0;
    int TopFine = 0;
    int PageHeightPx = 0;
    int PageWidthPx = 0;
    int CharsPerLine = 0;
    int LinesPerPage = 0;
    int UsableLines = 0; // the lines that print whole inside the printable area (UsableLinesOf)
    QString RepeatMenu = QStringLiteral("N");
    bool Landscape = false;
    bool RangeSelectable = false;
    bool Bold = false;
    int PageNo = 1;
    bool FromFirst = false;
    bool NoPreview = false;
    bool ExcelAllowed = false;
    // The report writes its own output (a device of its own): the print command
    // needs no system printer.
    bool OwnOutput = false;

    // Set by the dialog besides the Part's fields: the printer's orientation and
    // font as chosen.
    bool PrinterLandscape = false;
    QFont PrintFont;

    // Runs the print job dialog with the presets and takes the choices back.
    bool PageSetup(const QString& reportId);

    // Opens the chosen target: the printer document titled title, the work file
    // (with ".TopPage" for "SCR"), or the text file. False when it cannot be opened
    // (the caller tells the user).
    bool OpenTarget(const QString& title, const QString& workFile);
    // Ends the printer document, writes ".EndPage", closes the files.
    void CloseTarget();

    void PrintText(int line, int column, const QString& text);
    void PrintTextAtPixels(int line, int column, int dx, int dy, const QString& text);
    void PrintTextAtFraction(int line, int column, double fx, double fy, const QString& text);
    void WriteExcelRow(const QList<TemplateItem>& items);
    void NewPage();
    int GetLine() const { return CurrentLine; }

    // Draws text unchanged at the page's origin (printer control bytes).
    void PrintRawAtOrigin(const QString& text);

    int LineToY(int line) const;
    int ColumnToX(int column) const;

private:
    // Common to the three forms of putting a line: pixel shift given by the form.
    void putLine(int line, int column, const QString& text, bool interpretCodes,
                 const std::function<QPoint()>& shift);
    void PrintCodedText(int y, int x, const QString& line);
    int columnsToPx(std::size_t bytes) const;

    std::unique_ptr<PrintCanvas> canvas_;
    WorkFileWriter work_;
    QFile text_;
};

// Inline font codes: "#F12text#L" and the like.
QString InlineCodeKind(const QString& line);
bool HasInlineCodes(const QString& line);
QString StripInlineCodes(const QString& line);

// How the print job dialog is shown; tests install one that answers for the user.
using PageSetupRunner = std::function<void(TxPrtOn& job, const QString& reportId)>;
void SetPageSetupRunner(PageSetupRunner runner); // empty: the real dialog

} // namespace nq
