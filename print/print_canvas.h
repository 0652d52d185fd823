// The print seam: the engine draws report pages on a PrintCanvas. Production draws
// with a QPainter on a QPrinter (a real printer or a PDF file); tests draw on a
// RecordingCanvas that remembers what was drawn where.
//
// Coordinates are printer pixels from the top-left of the printable area; a text's
// position is the top-left corner of its first character.
#pragma once

#include "platform/scoped_install.h"
#include <QFont>
#include <QImage>
#include <QRect>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace nq {

// The stored font name "굴림체" (and any font this machine lacks) prints with the
// fixed-pitch Korean font NanumGothicCoding.
QString PrintFontFamily(const QString& storedName);

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    // Starts the document; false when the printer cannot be used.
    virtual bool begin(const QString& title) = 0;
    virtual void newPage() = 0;
    virtual void end() = 0;
    virtual void setFont(const QFont& font) = 0;
    virtual QFont font() const = 0;
    virtual void drawText(int x, int y, const QString& text) = 0;
    // A picture scaled into the rectangle (printer pixels). Canvases that draw no
    // pictures ignore it.
    virtual void drawImage(const QRect& target, const QImage& image);
    // The page's vertical dots per inch, from which a font's height follows.
    virtual int dpiY() const = 0;
};

// The height in pixels of the canvas's current font as the labels step their lines:
// point size × vertical dots per inch ÷ 72, rounded (never below 0).
int FontHeightPx(const PrintCanvas& canvas);

// What a printer offers: its printable page in pixels and its resolution.
struct PageMetrics {
    int heightPx = 0;
    int widthPx = 0;
    int dpiX = 0;
    int dpiY = 0;
};

// The printers of this machine. Production lists the system's printers through Qt;
// tests install a fake list with recording canvases, or a PDF printer.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
    virtual PageMetrics metrics(const QString& printerName, bool landscape) const = 0;
    virtual std::unique_ptr<PrintCanvas> open(const QString& printerName, bool landscape) = 0;
    // Runs the system's printer set-up for a printer; false when cancelled. On success
    // printerName and landscape hold the choice.
    virtual bool runSetupDialog(QString& printerName, bool& landscape) = 0;
};

// The printer system in use (the system's printers unless a test installed another).
PrinterSystem& Printers();
// Test seam: the printer system (not owned) stands in for the system's printers
// while the guard lives.
class ScopedPrinters : public ScopedInstall<PrinterSystem*> {
public:
    explicit ScopedPrinters(PrinterSystem& printers);
};

// The printer every PC has, listed after the system's printers: it writes each
// document to a PDF file in the program's DOC folder and opens it with the desktop,
// so labels and reports print where no printer is installed.
extern const QString kPdfFilePrinterName;

// A QPainter on a QPrinter that the canvas owns.
class PainterCanvas : public PrintCanvas {
public:
    explicit PainterCanvas(std::unique_ptr<QPrinter> printer);
    ~PainterCanvas() override;
    bool begin(const QString& title) override;
    void newPage() override;
    void end() override;
    void setFont(const QFont& font) override;
    QFont font() const override;
    void drawText(int x, int y, const QString& text) override;
    void drawImage(const QRect& target, const QImage& image) override;
    int dpiY() const override;

protected:
    QPrinter& printer() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
};

// The system's printers through QPrinterInfo and QPrinter, then the PDF file
// printer (the default where the system has none). The set-up is our own small
// dialog over that same list, so the PDF file printer can be chosen as well.
class SystemPrinters : public PrinterSystem {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    PageMetrics metrics(const QString& printerName, bool landscape) const override;
    std::unique_ptr<PrintCanvas> open(const QString& printerName, bool landscape) override;
    bool runSetupDialog(QString& printerName, bool& landscape) override;
};

// One printer named "PDF" that writes every document to a PDF file at 600 pixels
// per inch on A4.
class PdfPrinter : public PrinterSystem {
public:
    explicit PdfPrinter(QString outputFile);
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    PageMetrics metrics(const QString& printerName, bool landscape) const override;
    std::unique_ptr<PrintCanvas> open(const QString& printerName, bool landscape) override;
    bool runSetupDialog(QString& printerName, bool& landscape) override;

private:
    std::unique_ptr<QPrinter> makePrinter(bool landscape) const;
    QString outputFile_;
};

// One drawn text with its place and font, for tests.
struct DrawnText {
    int page = 1;
    int x = 0;
    int y = 0;
    QString text;
    QString family;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Records what was drawn; pages count from 1.
class RecordingCanvas : public PrintCanvas {
public:
    bool begin(const QString& title) override;
    void newPage() override;
    void end() override;
    void setFont(const QFont& font) override;
    QFont font() const override;
    void drawText(int x, int y, const QString& text) override;
    void drawImage(const QRect& target, const QImage& image) override;
    int dpiY() const override { return resolutionY; }

    QString title;
    int resolutionY = 600;
    bool begun = false;
    bool ended = false;
    bool failBegin = false;
    int pages = 0;
    QList<DrawnText> texts;
    QList<QRect> images;   // where each drawn picture went

private:
    QFont font_;
};

// Fake printers for tests: the named printers, each with the given page, drawing
// on RecordingCanvas objects that stay alive in canvases.
class RecordingPrinters : public PrinterSystem {
public:
    explicit RecordingPrinters(QStringList names, PageMetrics page = {6744, 4676, 600, 600});
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    PageMetrics metrics(const QString& printerName, bool landscape) const override;
    std::unique_ptr<PrintCanvas> open(const QString& printerName, bool landscape) override;
    bool runSetupDialog(QString& printerName, bool& landscape) override;

    // One canvas per opened document, in order; they outlive the jobs.
    std::vector<std::unique_ptr<RecordingCanvas>> canvases;
    QStringList openedPrinters;
    bool failBegin = false;
    // What the set-up dialog answers (empty name: cancelled).
    QString setupPrinter;
    bool setupLandscape = false;

private:
    QStringList names_;
    PageMetrics page_;
};

} // namespace nq
