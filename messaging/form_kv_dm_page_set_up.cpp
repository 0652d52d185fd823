/*
 * A dialog that shows the printer the labels will go to, the page in inches, millimetres and
 * pixels, and an orientation box, and hands the choice back through its public members. Each show
 * loads the stored choice, applyPrinter turns PrinterIndex into a printer name and measures its
 * page, and done saves Orientation and PrinterIndex whichever button closed it.
 */
#include "messaging/form_kv_dm_page_set_up.h"

#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace nq {

namespace {

// Without auto-default, Return does not start printing.
QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

FormKVDMPageSetUp::FormKVDMPageSetUp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 인쇄작업"));
    auto* layout = new QVBoxLayout(this);

    auto* printer = new QGroupBox(QStringLiteral("프린터"), this);
    auto* printerRow = new QHBoxLayout(printer);
    printerRow->addWidget(new QLabel(QStringLiteral("이름(N)"), printer));
    printerName_ = new QLabel(printer);
    printerName_->setObjectName(QStringLiteral("LabelPrinterName"));
    printerRow->addWidget(printerName_, 1);
    layout->addWidget(printer);

    auto* paper = new QGroupBox(QStringLiteral("용지크기"), this);
    auto* paperGrid = new QGridLayout(paper);
    heightInch_ = new QLabel(paper);
    widthInch_ = new QLabel(paper);
    heightMm_ = new QLabel(paper);
    widthMm_ = new QLabel(paper);
    heightMm_->setObjectName(QStringLiteral("LabelHeightMm"));
    widthMm_->setObjectName(QStringLiteral("LabelWidthMm"));
    paperGrid->addWidget(new QLabel(QStringLiteral("높이(Y)"), paper), 0, 0);
    paperGrid->addWidget(heightInch_, 0, 1);
    paperGrid->addWidget(heightMm_, 0, 2);
    paperGrid->addWidget(new QLabel(QStringLiteral("넓이(X)"), paper), 1, 0);
    paperGrid->addWidget(widthInch_, 1, 1);
    paperGrid->addWidget(widthMm_, 1, 2);
    landscape_ = new QCheckBox(QStringLiteral("넓은방향"), paper);
    landscape_->setToolTip(QStringLiteral("역방향(Landscape)으로 인쇄합니다."));
    paperGrid->addWidget(landscape_, 2, 0, 1, 3);
    layout->addWidget(paper);

    auto* dpi = new QGroupBox(QStringLiteral("프린트 해상도(DPI)"), this);
    auto* dpiGrid = new QGridLayout(dpi);
    heightPx_ = new QLabel(dpi);
    widthPx_ = new QLabel(dpi);
    heightPx_->setObjectName(QStringLiteral("LabelHeightPx"));
    widthPx_->setObjectName(QStringLiteral("LabelWidthPx"));
    dpiGrid->addWidget(heightPx_, 0, 0);
    dpiGrid->addWidget(widthPx_, 0, 1);
    layout->addWidget(dpi);

    keys_ = new KeyMap(this, button);
    setup_ = keys_->add(Qt::Key_F3, QStringLiteral("프린터설정[F3]"), [this] { runPrinterSetup(); });
    setup_->setToolTip(QStringLiteral("프린터종류를 선택하거나 설정값을 변경합니다."));
    start_ = keys_->add(Qt::Key_F5, QStringLiteral("인쇄시작[F5]"), [this] { accept(); });
    start_->setToolTip(QStringLiteral("프린터로 인쇄를 시작합니다."));
    cancel_ = keys_->add(Qt::Key_Escape, QStringLiteral("인쇄취소[Esc]"), [this] { reject(); });
    cancel_->setToolTip(QStringLiteral("인쇄작업을 하지않고 복귀합니다."));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setup_);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // Checked gives 0 and unchecked gives 1, while landscape() counts anything but 1 as landscape,
    // so 0 and the 2 from runPrinterSetup both mean landscape. The page shown is measured again
    // only in done.
    connect(landscape_, &QCheckBox::toggled, this, [this](bool on) { Orientation = on ? 0 : 1; });
}

void FormKVDMPageSetUp::showEvent(QShowEvent* event)
{
    applyFormColor(this);
    const LabelPrinterChoice stored = LoadLabelPrinter();
    Orientation = stored.orientation;
    PrinterIndex = stored.printerIndex;
    applyPrinter();
    QDialog::showEvent(event);
}

void FormKVDMPageSetUp::applyPrinter()
{
    const QStringList names = Printers().printerNames();
    // An index past the list (for example a printer removed since it was stored) falls back to -1,
    // the default printer.
    if (PrinterIndex >= names.size() || PrinterIndex < -1)
        PrinterIndex = -1;
    PageMetrics metrics;
    if (names.isEmpty()) {
        PrinterName.clear();
        metrics = FallbackPage();
        // Without printers, the fallback page is turned by swapping its two sides and its two
        // resolutions.
        if (landscape())
            metrics = {metrics.widthPx, metrics.heightPx, metrics.dpiY, metrics.dpiX};
    } else {
        PrinterName = PrinterIndex == -1 ? Printers().defaultPrinterName() : names[PrinterIndex];
        // An empty default name falls back to the first printer.
        if (PrinterName.isEmpty())
            PrinterName = names.first();
        metrics = Printers().metrics(PrinterName, landscape());
    }
    {
        // Blocked so that setChecked does not run the toggled handler, which would rewrite a
        // stored Orientation of 2 as 0.
        const QSignalBlocker blocker(landscape_);
        landscape_->setChecked(landscape());
    }
    // Inches are pixels over dpi, or 0 when the dpi is unknown; millimetres are rounded: 3508 px
    // at 300 dpi is 11.69 inch, so 297 mm.
    const double heightInch = metrics.dpiY > 0 ? static_cast<double>(metrics.heightPx) / metrics.dpiY : 0.0;
    const double widthInch = metrics.dpiX > 0 ? static_cast<double>(metrics.widthPx) / metrics.dpiX : 0.0;
    Page = {metrics.heightPx, metrics.widthPx, static_cast<int>(std::lround(heightInch * 25.4)),
            static_cast<int>(std::lround(widthInch * 25.4))};
    printerName_->setText(PrinterName);
    heightInch_->setText(QString::number(heightInch, 'f', 2) + QStringLiteral(" inch"));
    widthInch_->setText(QString::number(widthInch, 'f', 2) + QStringLiteral(" inch"));
    heightMm_->setText(QString::number(Page.heightMm) + QStringLiteral(" mm"));
    widthMm_->setText(QString::number(Page.widthMm) + QStringLiteral(" mm"));
    heightPx_->setText(QString::number(Page.heightPx));
    widthPx_->setText(QString::number(Page.widthPx));
}

void FormKVDMPageSetUp::runPrinterSetup()
{
    // The system's set-up starts from the default printer; cancelling it leaves that
    // printer chosen.
    PrinterIndex = -1;
    QString name = Printers().defaultPrinterName();
    bool wide = landscape();
    // Only with a printer: OK sets Orientation to 2 for landscape, and a name that is not in the
    // list gives indexOf -1, the default.
    if (!Printers().printerNames().isEmpty() && Printers().runSetupDialog(name, wide)) {
        Orientation = wide ? 2 : 1;
        PrinterIndex = static_cast<int>(Printers().printerNames().indexOf(name));
    }
    applyPrinter();
}

void FormKVDMPageSetUp::done(int result)
{
    // Measured again so that Page and PrinterName follow an orientation toggled since the last
    // measure; this runs on either button.
    applyPrinter();
    std::ignore = SaveLabelPrinter({Orientation, PrinterIndex}); // a read-only LOG folder keeps the old choice
    QDialog::done(result);
}

} // namespace nq
