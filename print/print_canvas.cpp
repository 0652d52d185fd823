#include "print/print_canvas.h"

#include "common/data/work_file_rows.h"
#include "common/settings/messages.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"
#include "print/printer_choice_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace nq {

namespace {

const QString kStandInFamily = QStringLiteral("NanumGothicCoding");

PrinterSystem* g_installed = nullptr;

PageMetrics metricsOf(const QPrinter& printer)
{
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return {page.height(), page.width(), printer.resolution(), printer.resolution()};
}

// Forwards to a recording canvas that its printer system keeps.
class ForwardingCanvas : public PrintCanvas {
public:
    explicit ForwardingCanvas(RecordingCanvas* target) : target_(target) {}
    bool begin(const QString& title) override { return target_->begin(title); }
    void newPage() override { target_->newPage(); }
    void end() override { target_->end(); }
    void setFont(const QFont& font) override { target_->setFont(font); }
    QFont font() const override { return target_->font(); }
    void drawText(int x, int y, const QString& text) override { target_->drawText(x, y, text); }
    void drawImage(const QRect& target, const QImage& image) override { target_->drawImage(target, image); }
    int dpiY() const override { return target_->dpiY(); }

private:
    RecordingCanvas* target_;
};

std::unique_ptr<QPrinter> makePdfPrinter(const QString& file, bool landscape)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

// A file name from a document title: letters and digits kept, the rest "_".
QString fileStem(const QString& title)
{
    QString stem;
    for (const QChar c : title.trimmed())
        stem += c.isLetterOrNumber() ? c : QLatin1Char('_');
    stem = stem.left(40);
    return stem.isEmpty() ? QStringLiteral("인쇄") : stem;
}

// The PDF file printer's page: the file is named when the document starts and
// opened with the desktop when it ends.
class PdfFileCanvas : public PainterCanvas {
public:
    explicit PdfFileCanvas(bool landscape) : PainterCanvas(makePdfPrinter({}, landscape)) {}
    ~PdfFileCanvas() override { end(); }

    bool begin(const QString& title) override
    {
        const QString folder = WorkFileFolder();
        if (!makeFolder(folder))
            return false;
        const QString stem = QDir(folder).filePath(
            fileStem(title) + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
        file_ = stem + QStringLiteral(".pdf");
        for (int n = 2; QFileInfo::exists(file_); ++n)
            file_ = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".pdf");
        printer().setOutputFileName(file_);
        begun_ = PainterCanvas::begin(title);
        return begun_;
    }

    void end() override
    {
        PainterCanvas::end();
        if (!begun_)
            return;
        begun_ = false;
        if (!shellService().openDocument(file_))
            ShowMessageOK(QStringLiteral("PDF 파일로 저장하였습니다.\r") + QDir::toNativeSeparators(file_));
    }

private:
    QString file_;
    bool begun_ = false;
};

} // namespace

const QString kPdfFilePrinterName = QStringLiteral("PDF 파일");

QString PrintFontFamily(const QString& storedName)
{
    const QString name = storedName.trimmed();
    if (name.isEmpty() || name == QStringLiteral("굴림체") || !QFontDatabase::hasFamily(name))
        return kStandInFamily;
    return name;
}

int FontHeightPx(const PrintCanvas& canvas)
{
    const QFont font = canvas.font();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 0.0;
    return std::max(0, static_cast<int>(std::lround(points * canvas.dpiY() / 72.0)));
}

PrinterSystem& Printers()
{
    static SystemPrinters system;
    return g_installed ? *g_installed : system;
}

ScopedPrinters::ScopedPrinters(PrinterSystem& printers) : ScopedInstall(g_installed, &printers) {}

void PrintCanvas::drawImage(const QRect&, const QImage&) {}

// --- PainterCanvas

PainterCanvas::PainterCanvas(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PainterCanvas::~PainterCanvas()
{
    end();
}

bool PainterCanvas::begin(const QString& title)
{
    printer_->setDocName(title);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        return false;
    }
    painter_->setFont(font_);
    return true;
}

void PainterCanvas::newPage()
{
    if (painter_)
        printer_->newPage();
}

void PainterCanvas::end()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void PainterCanvas::setFont(const QFont& font)
{
    font_ = font;
    if (painter_)
        painter_->setFont(font_);
}

QFont PainterCanvas::font() const
{
    return font_;
}

void PainterCanvas::drawText(int x, int y, const QString& text)
{
    if (!painter_)
        return;
    // Blanks are not drawn as glyphs: each run of other characters goes to where the
    // fixed-pitch line puts it, so text taken from a PDF has no stray characters
    // where the font maps its blank oddly.
    const QFontMetrics metrics = painter_->fontMetrics();
    const int baseline = y + metrics.ascent();
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == QLatin1Char(' '))
            ++start;
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char(' '))
            ++end;
        if (end > start)
            painter_->drawText(QPoint(x + metrics.horizontalAdvance(text.left(start)), baseline),
                               text.mid(start, end - start));
        start = end;
    }
}

void PainterCanvas::drawImage(const QRect& target, const QImage& image)
{
    if (painter_)
        painter_->drawImage(target, image);
}

int PainterCanvas::dpiY() const
{
    return printer_->resolution();
}

// --- SystemPrinters

QStringList SystemPrinters::printerNames() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(kPdfFilePrinterName);
    names << kPdfFilePrinterName;
    return names;
}

QString SystemPrinters::defaultPrinterName() const
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? kPdfFilePrinterName : name;
}

PageMetrics SystemPrinters::metrics(const QString& printerName, bool landscape) const
{
    if (printerName == kPdfFilePrinterName)
        return metricsOf(*makePdfPrinter({}, landscape));
    QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return metricsOf(printer);
}

std::unique_ptr<PrintCanvas> SystemPrinters::open(const QString& printerName, bool landscape)
{
    if (printerName == kPdfFilePrinterName)
        return std::make_unique<PdfFileCanvas>(landscape);
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return std::make_unique<PainterCanvas>(std::move(printer));
}

bool SystemPrinters::runSetupDialog(QString& printerName, bool& landscape)
{
    return ChoosePrinter(printerNames(), printerName, landscape);
}

// --- PdfPrinter

PdfPrinter::PdfPrinter(QString outputFile) : outputFile_(std::move(outputFile)) {}

QStringList PdfPrinter::printerNames() const
{
    return {QStringLiteral("PDF")};
}

QString PdfPrinter::defaultPrinterName() const
{
    return QStringLiteral("PDF");
}

std::unique_ptr<QPrinter> PdfPrinter::makePrinter(bool landscape) const
{
    return makePdfPrinter(outputFile_, landscape);
}

PageMetrics PdfPrinter::metrics(const QString&, bool landscape) const
{
    return metricsOf(*makePrinter(landscape));
}

std::unique_ptr<PrintCanvas> PdfPrinter::open(const QString&, bool landscape)
{
    return std::make_unique<PainterCanvas>(makePrinter(landscape));
}

bool PdfPrinter::runSetupDialog(QString&, bool&)
{
    return false;
}

// --- RecordingCanvas

bool RecordingCanvas::begin(const QString& documentTitle)
{
    title = documentTitle;
    if (failBegin)
        return false;
    begun = true;
    pages = 1;
    return true;
}

void RecordingCanvas::newPage()
{
    ++pages;
}

void RecordingCanvas::end()
{
    ended = true;
}

void RecordingCanvas::setFont(const QFont& font)
{
    font_ = font;
}

QFont RecordingCanvas::font() const
{
    return font_;
}

void RecordingCanvas::drawImage(const QRect& target, const QImage&)
{
    images.append(target);
}

void RecordingCanvas::drawText(int x, int y, const QString& text)
{
    texts.append({pages, x, y, text, font_.family(), font_.pointSize(), font_.bold(), font_.italic(),
                  font_.underline()});
}

// --- RecordingPrinters

RecordingPrinters::RecordingPrinters(QStringList names, PageMetrics page)
    : names_(std::move(names)), page_(page)
{
}

QStringList RecordingPrinters::printerNames() const
{
    return names_;
}

QString RecordingPrinters::defaultPrinterName() const
{
    return names_.isEmpty() ? QString() : names_.first();
}

PageMetrics RecordingPrinters::metrics(const QString&, bool landscape) const
{
    if (!landscape)
        return page_;
    return {page_.widthPx, page_.heightPx, page_.dpiY, page_.dpiX};
}

std::unique_ptr<PrintCanvas> RecordingPrinters::open(const QString& printerName, bool landscape)
{
    openedPrinters << printerName;
    canvases.push_back(std::make_unique<RecordingCanvas>());
    canvases.back()->failBegin = failBegin;
    canvases.back()->resolutionY = landscape ? page_.dpiX : page_.dpiY;
    return std::make_unique<ForwardingCanvas>(canvases.back().get());
}

bool RecordingPrinters::runSetupDialog(QString& printerName, bool& landscape)
{
    if (setupPrinter.isEmpty())
        return false;
    printerName = setupPrinter;
    landscape = setupLandscape;
    return true;
}

} // namespace nq
