/*
 * Builds the print job dialog shown before a line report. It loads the report's stored print
 * settings and lets the user change them against the chosen printer's page; on a choice it writes
 * them back and records the target. Controls are filled from settings_ with their signals blocked.
 * After that, any grid, font or bold change runs readControls and then applyPrinter, which
 * resolves the printer, measures the page and recomputes the line and column capacity. Every way
 * out passes through finish, which runs once, saves settings and window position, and accepts.
 * RunPrintJobDialog then calls TakeChoices to copy target, text file, printer and settings into
 * the job.
 */
#include "print/form_prt_page_set_up.h"

#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/owner_window.h"
#include "common/settings/settings_files.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"
#include "print/prt_on.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace nq {

namespace {

const QString kNoPrinter = QStringLiteral("현재 설치되어있는 프린터가 없으므로 프린터로의 인쇄는 불가능합니다");
const QString kBadGrid =
    QStringLiteral("줄간격(LPI)과 글자간격(CPI)은 0보다 큰 숫자라야 합니다.\r글자간격을 다시 입력하십시오.");
// The order here is the order of the range box. fillControls selects an entry by the stored
// targetMode text, and readControls stores the caption text back.
const QStringList kRanges = {QStringLiteral("처음부터"), QStringLiteral("현재위치"), QStringLiteral("현재이하")};

// Folder for the proposed text file name: the root of drive C: on Windows, the home folder
// elsewhere.
QString defaultTextFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    return QDir::homePath();
#endif
}

// The text file of target "TXT" (through the file picker, which tests answer); an
// empty answer cancels.
QString askTextFile(QWidget* parent, const QString& proposed)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.proposal = proposed;
    request.filter = QStringLiteral("텍스트화일(*.txt) (*.txt);;노트패드화일(*.txt) (*.txt);;워드패드화일(*.doc) (*.doc);;"
                                    "한글워드프로세서(*.hwp) (*.hwp)");
    request.defaultSuffix = QStringLiteral("TXT");
    return PickFile(parent, request);
}

QSpinBox* spinBox(int minimum, int maximum)
{
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    return box;
}

QPushButton* button(const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setAutoDefault(false);
    return b;
}

// Adds text as a new last item when the box lacks it, so a stored value outside the offered list
// is still shown and kept; a stored lpi of 5 becomes a seventh entry.
void selectOrAdd(QComboBox* box, const QString& text)
{
    int index = box->findText(text);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

PageMetrics FallbackPage()
{
    return {6744, 4676, 600, 600};
}

QFont PrintFontFor(const PrintSettings& settings)
{
    // A size below 1 is raised to 1, so a zero or negative stored size still gives a usable font.
    QFont font(PrintFontFamily(settings.fontName));
    font.setPointSize(std::max(1, settings.fontSize));
    font.setFixedPitch(true);
    // Bold only on exactly "Y"; any other stored text is plain.
    font.setBold(settings.fontBold == QLatin1String("Y"));
    return font;
}

void ApplySettingsToJob(TxPrtOn& job, const PrintSettings& s, const PageMetrics& page)
{
    // With no capacity for this page and spacing, the job gets 0 lines and 0 columns.
    const std::optional<PageCapacity> capacity = ComputeCapacity(page, s.lpi, s.cpi);
    job.Range = s.targetMode;
    job.Copies = s.copies;
    // A margin below 0 would put lines or columns off the paper.
    job.LeftMargin = std::max(s.leftMargin, 0);
    job.TopMargin = std::max(s.topMargin, 0);
    job.BottomMargin = std::max(s.bottomMargin, 0);
    job.LeftFine = s.leftFine;
    job.TopFine = s.topFine;
    job.PageHeightPx = page.heightPx;
    job.PageWidthPx = page.widthPx;
    // Capacity lines can be fractional; lround rounds halves away from zero, so 66.5 lines becomes
    // 67.
    job.LinesPerPage = capacity ? static_cast<int>(std::lround(capacity->lines)) : 0;
    job.CharsPerLine = capacity ? capacity->chars : 0;
    // Any stored value other than exactly "Y" goes to the job as "N".
    job.RepeatMenu = s.loopMenu == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
    job.Bold = s.fontBold == QLatin1String("Y");
    job.PrinterLandscape = s.landscape();
    job.PrintFont = PrintFontFor(s);
    // Set last because UsableLinesOf is handed the job itself, after every other field is filled.
    // The text line height comes from the print font at the page's vertical resolution.
    job.UsableLines = UsableLinesOf(job, TextHeightPx(job.PrintFont, page.dpiY));
}

// An empty report id becomes "zentuq", the key under which settings and window position are then
// read and written. autoStart_ and ownOutput_ are copied from the job here; later changes to the
// job do not reach the dialog.
FormPrtPageSetUp::FormPrtPageSetUp(TxPrtOn& job, const QString& reportId, QWidget* parent)
    : QDialog(parent), reportId_(reportId.isEmpty() ? QStringLiteral("zentuq") : reportId),
      autoStart_(job.AutoStart), ownOutput_(job.OwnOutput)
{
    // A report id with a dot is taken as the whole template name; otherwise ".TXT" is added. So
    // "SALE" looks for SALE.TXT in the data folder's sys folder.
    const QString templateName = reportId_.contains(QLatin1Char('.')) ? reportId_ : reportId_ + QStringLiteral(".TXT");
    templateFile_ = resolvePath(joinPath(joinPath(GetDataFolder(), QStringLiteral("sys")), templateName));

    settings_ = ReadPrintSettings(reportId_);
    // The job's presets are applied to the loaded settings first; the locks returned disable the
    // matching controls in buildControls.
    const PresetLocks locks = ApplyPresets(job, settings_);
    buildControls(locks);
    // Must follow buildControls, which creates the widgets it writes.
    fillControls();
    preview_->setEnabled(!job.NoPreview);
    excel_->setEnabled(job.ExcelAllowed);
    // Editing the template is offered only when its file exists.
    edit_->setEnabled(fileExists(templateFile_));

    setWindowTitle(QStringLiteral(" 인쇄작업 ") + reportId_.toUpper());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, GetFormColor());
    setPalette(pal);
    setAutoFillBackground(true);
    // Measures printer and page for the loaded settings so the labels are filled before the dialog
    // shows.
    applyPrinter();
    xReadPosition(this, reportId_, 100, 120);

    // A one-shot 1 ms timer started by showEvent when autoStart_ is set. It clicks start once the
    // event loop runs, so an automatic run still passes through choose and finish.
    autoStartTimer_ = new QTimer(this);
    autoStartTimer_->setSingleShot(true);
    autoStartTimer_->setInterval(1);
    connect(autoStartTimer_, &QTimer::timeout, start_, &QPushButton::click);
}

void FormPrtPageSetUp::buildControls(const PresetLocks& locks)
{
    printerLabel_ = new QLabel;
    pageLabel_ = new QLabel;
    capacity_ = new QLabel;
    sample_ = new QLabel(QStringLiteral("가나다라마바사 ABCDEFG abcdefg 0123456789"));

    fontName_ = new QComboBox;
    fontName_->setEditable(true);
    fontName_->addItems(QFontDatabase::families());
    fontName_->setEnabled(!locks.fontName);
    fontSize_ = spinBox(1, 99);
    fontSize_->setEnabled(!locks.fontSize);
    lpi_ = new QComboBox;
    // The list is not editable; a stored spacing missing from it is added by selectOrAdd.
    for (const char* v : {"6", "8", "7", "9", "10", "11"})
        lpi_->addItem(QString::fromLatin1(v));
    lpi_->setEnabled(!locks.lpi);
    cpi_ = new QComboBox;
    cpi_->setEditable(true);
    cpi_->addItems({QStringLiteral("12"), QStringLiteral("15")});
    cpi_->setEnabled(!locks.cpi);
    copies_ = spinBox(0, 999);
    // Margins may be entered and stored below 0, but ApplySettingsToJob raises them to 0 for the
    // job; the fine offsets stay signed.
    leftMargin_ = spinBox(-999, 999);
    leftMargin_->setEnabled(!locks.leftMargin);
    leftFine_ = spinBox(-9999, 9999);
    topMargin_ = spinBox(-999, 999);
    topMargin_->setEnabled(!locks.topMargin);
    topFine_ = spinBox(-9999, 9999);
    bottomMargin_ = spinBox(-999, 999);
    bottomMargin_->setEnabled(!locks.bottomMargin);
    range_ = new QComboBox;
    range_->addItems(kRanges);
    range_->setEnabled(!locks.range);
    loopMenu_ = new QCheckBox(QStringLiteral("반복표시"));
    landscape_ = new QCheckBox(QStringLiteral("넓은방향"));
    landscape_->setEnabled(!locks.orientation);
    bold_ = new QCheckBox(QStringLiteral("굵은문자"));

    start_ = button(QStringLiteral("인쇄시작[F5]"));
    preview_ = button(QStringLiteral("미리보기[F6]"));
    text_ = button(QStringLiteral("문서파일[F7]"));
    edit_ = button(QStringLiteral("양식변경[F8]"));
    excel_ = button(QStringLiteral("엑셀저장[F9]"));
    cancel_ = button(QStringLiteral("인쇄취소[Esc]"));
    printerSetup_ = button(QStringLiteral("프린터설정"));

    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* widget) {
        auto* label = new QLabel(caption);
        label->setBuddy(widget);   // a caption's Alt key goes to its box
        grid->addWidget(label, row, 0);
        grid->addWidget(widget, row++, 1);
    };
    addRow(QStringLiteral("인쇄매수"), copies_);
    addRow(QStringLiteral("좌측여백(&L)"), leftMargin_);
    addRow(QStringLiteral("좌측여백 미세조정( DOT )"), leftFine_);
    addRow(QStringLiteral("상단여백(&T)"), topMargin_);
    addRow(QStringLiteral("상단여백 미세조정( DOT )"), topFine_);
    addRow(QStringLiteral("하단여백(&B)"), bottomMargin_);
    addRow(QStringLiteral("줄 간 격"), lpi_);
    addRow(QStringLiteral("글자간격"), cpi_);
    addRow(QStringLiteral("글꼴"), fontName_);
    addRow(QStringLiteral("글자크기"), fontSize_);
    addRow(QStringLiteral("인쇄범위"), range_);

    auto* checks = new QHBoxLayout;
    checks->addWidget(loopMenu_);
    checks->addWidget(landscape_);
    checks->addWidget(bold_);
    checks->addWidget(printerSetup_);

    auto* printerBox = new QGroupBox(QStringLiteral(" 프린터 "));
    auto* printerLayout = new QVBoxLayout(printerBox);
    printerLayout->addWidget(printerLabel_);
    printerLayout->addWidget(pageLabel_);
    printerLayout->addWidget(capacity_);
    printerLayout->addWidget(sample_);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {start_, preview_, text_, edit_, excel_, cancel_})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(grid);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    // Start, preview, Excel and cancel each pass their target code to choose; the text and edit
    // buttons first take their own steps.
    connect(start_, &QPushButton::clicked, this, [this] { choose(QStringLiteral("PRT")); });
    connect(preview_, &QPushButton::clicked, this, [this] { choose(QStringLiteral("SCR")); });
    connect(text_, &QPushButton::clicked, this, [this] { chooseTextTarget(); });
    connect(edit_, &QPushButton::clicked, this, [this] { editTemplate(); });
    connect(excel_, &QPushButton::clicked, this, [this] { choose(QStringLiteral("EXC")); });
    connect(cancel_, &QPushButton::clicked, this, [this] { choose(QStringLiteral("EXIT")); });
    connect(printerSetup_, &QPushButton::clicked, this, [this] { runPrinterSetup(); });
    // Checked stores orientation 0 and unchecked 1, while runPrinterSetup stores 2 for landscape.
    // applyPrinter then sets the box back from settings_.landscape().
    connect(landscape_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.orientation = on ? 0 : 1;
        applyPrinter();
    });
    // Only grid, font and bold changes re-read the controls and remeasure at once. Margins, copies
    // and range reach settings_ when a choice is made.
    auto refresh = [this] {
        readControls();
        applyPrinter();
    };
    connect(lpi_, &QComboBox::currentTextChanged, this, refresh);
    connect(cpi_, &QComboBox::currentTextChanged, this, refresh);
    connect(fontName_, &QComboBox::currentTextChanged, this, refresh);
    connect(fontSize_, &QSpinBox::valueChanged, this, refresh);
    connect(bold_, &QCheckBox::toggled, this, refresh);
}

void FormPrtPageSetUp::fillControls()
{
    // Blocked while filling, so refresh and the orientation handler do not run once per field on
    // half-filled controls. The blockers release when the function returns.
    const QSignalBlocker blockers[] = {QSignalBlocker(lpi_), QSignalBlocker(cpi_), QSignalBlocker(fontName_),
                                       QSignalBlocker(fontSize_), QSignalBlocker(bold_),
                                       QSignalBlocker(landscape_)};
    copies_->setValue(settings_.copies);
    leftMargin_->setValue(settings_.leftMargin);
    leftFine_->setValue(settings_.leftFine);
    topMargin_->setValue(settings_.topMargin);
    topFine_->setValue(settings_.topFine);
    bottomMargin_->setValue(settings_.bottomMargin);
    selectOrAdd(lpi_, QString::number(settings_.lpi));
    cpi_->setCurrentText(settings_.cpi);
    fontName_->setCurrentText(settings_.fontName);
    fontSize_->setValue(settings_.fontSize);
    const int range = kRanges.indexOf(settings_.targetMode);
    // A stored range caption missing from the list selects the first entry.
    range_->setCurrentIndex(range < 0 ? 0 : range);
    loopMenu_->setChecked(settings_.loopMenu == QLatin1String("Y"));
    bold_->setChecked(settings_.fontBold == QLatin1String("Y"));
    landscape_->setChecked(settings_.landscape());
}

void FormPrtPageSetUp::readControls()
{
    settings_.copies = copies_->value();
    settings_.leftMargin = leftMargin_->value();
    settings_.leftFine = leftFine_->value();
    settings_.topMargin = topMargin_->value();
    settings_.topFine = topFine_->value();
    settings_.bottomMargin = bottomMargin_->value();
    // toInt gives 0 for text that is not a number.
    settings_.lpi = lpi_->currentText().toInt();
    settings_.cpi = cpi_->currentText().trimmed();
    settings_.fontName = fontName_->currentText().trimmed();
    settings_.fontSize = fontSize_->value();
    settings_.targetMode = range_->currentText();
    settings_.loopMenu = loopMenu_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    settings_.fontBold = bold_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

bool FormPrtPageSetUp::hasPrinters() const
{
    return !Printers().printerNames().isEmpty();
}

void FormPrtPageSetUp::applyPrinter()
{
    if (!hasPrinters()) {
        printerName_.clear();
        page_ = FallbackPage();
    } else {
        const QStringList names = Printers().printerNames();
        // A stored index past the current printer list, or below -1, falls back to -1, meaning the
        // default printer.
        if (settings_.printerIndex >= names.size() || settings_.printerIndex < -1)
            settings_.printerIndex = -1;
        printerName_ = settings_.printerIndex == -1 ? Printers().defaultPrinterName() : names[settings_.printerIndex];
        // With no default printer named, the first installed printer is used.
        if (printerName_.isEmpty())
            printerName_ = names.first();
        page_ = Printers().metrics(printerName_, settings_.landscape());
    }
    {
        // Shows the orientation without firing the toggled handler, which would write orientation
        // and call applyPrinter again.
        const QSignalBlocker blocker(landscape_);
        landscape_->setChecked(settings_.landscape());
    }
    const std::optional<PageCapacity> capacity = ComputeCapacity(page_, settings_.lpi, settings_.cpi);
    // lines_ stays empty when there is no capacity; choose then refuses every target but EXIT.
    lines_ = capacity ? std::optional<double>(capacity->lines) : std::nullopt;
    chars_ = capacity ? capacity->chars : 0;
    // Each count is padded to four places: 66 lines and 80 chars read "  66 Line   80 Char".
    capacity_->setText(capacity ? QString::asprintf("%4.0f", capacity->lines) + QStringLiteral(" Line ")
                                      + QString::asprintf("%4.0f", double(capacity->chars)) + QStringLiteral(" Char")
                                : QStringLiteral("   0 Line    0 Char"));
    // Inches are pixels over dots per inch, 0 for a zero resolution. The page of 6744 by 4676
    // pixels at 600 DPI gives 11.24 by 7.79 inches, 285 by 198 mm.
    const double heightIn = page_.dpiY > 0 ? double(page_.heightPx) / page_.dpiY : 0;
    const double widthIn = page_.dpiX > 0 ? double(page_.widthPx) / page_.dpiX : 0;
    pageLabel_->setText(QStringLiteral("%1 x %2 DPI, %3 x %4 Pixel, %5 x %6 Inch, %7 x %8 mm")
                            .arg(page_.dpiX).arg(page_.dpiY).arg(page_.widthPx).arg(page_.heightPx)
                            .arg(widthIn, 0, 'f', 2).arg(heightIn, 0, 'f', 2)
                            .arg(std::lround(widthIn * 25.4)).arg(std::lround(heightIn * 25.4)));
    printerLabel_->setText(printerName_.isEmpty() ? QStringLiteral("(프린터 없음)") : printerName_);
    sample_->setFont(PrintFontFor(settings_));
}

void FormPrtPageSetUp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Auto start waits for the dialog to be shown, so the click lands on a visible, running
    // dialog.
    if (autoStart_)
        autoStartTimer_->start();
}

void FormPrtPageSetUp::keyPressEvent(QKeyEvent* event)
{
    QPushButton* target = nullptr;
    switch (event->key()) {
    case Qt::Key_F5: target = start_; break;
    case Qt::Key_F6: target = preview_; break;
    case Qt::Key_F7: target = text_; break;
    case Qt::Key_F8: target = edit_; break;
    case Qt::Key_F9: target = excel_; break;
    case Qt::Key_Escape: target = cancel_; break;
    // Other keys keep the default handling. A key whose button is disabled does nothing, so F6
    // cannot preview when the job forbids it.
    default: QDialog::keyPressEvent(event); return;
    }
    if (target->isEnabled())
        target->click();
}

// Closing the window or other rejection becomes the cancel choice, so settings are still saved
// through finish and the dialog accepts.
void FormPrtPageSetUp::reject()
{
    choose(QStringLiteral("EXIT"));
}

void FormPrtPageSetUp::choose(const QString& target)
{
    // Controls are read and the printer remeasured first, so the checks below see what is on
    // screen.
    readControls();
    applyPrinter();
    // Printing with no printer installed ends the run as EXIT after a message, unless the job
    // makes its own output.
    if (target == QLatin1String("PRT") && !hasPrinters() && !ownOutput_) {
        ShowMessageOK(kNoPrinter);
        target_ = QStringLiteral("EXIT");
        finish();
        return;
    }
    // A grid of zero lines or columns would divide by zero: refuse the run and let
    // the user correct the spacing.
    if (target != QLatin1String("EXIT") && !lines_) {
        ShowMessageOK(kBadGrid);
        return;
    }
    target_ = target;
    finish();
}

void FormPrtPageSetUp::chooseTextTarget()
{
    // A cancelled file request ends the dialog with target LOOP rather than EXIT.
    const QString file = askTextFile(this, QDir(defaultTextFolder()).filePath(QStringLiteral("ZENTUQ.TXT")));
    if (file.isEmpty()) {
        target_ = QStringLiteral("LOOP");
        finish();
        return;
    }
    textFile_ = file;
    choose(QStringLiteral("TXT"));
}

void FormPrtPageSetUp::editTemplate()
{
    // Notepad opens the template on Windows, the shell's default program elsewhere; the dialog
    // then ends as EXIT either way.
    if (fileExists(templateFile_)) {
#ifdef Q_OS_WIN
        shellService().startProgram(QStringLiteral("notepad.exe"), {QDir::toNativeSeparators(templateFile_)});
#else
        shellService().openDocument(templateFile_);
#endif
    }
    target_ = QStringLiteral("EXIT");
    finish();
}

void FormPrtPageSetUp::runPrinterSetup()
{
    if (!hasPrinters()) {
        ShowMessageOK(kNoPrinter + QStringLiteral("\r미리보기 기능은 가능하므로 출력상태를 확인하려면 미리보기를 하세요"));
        return;
    }
    QString name = Printers().defaultPrinterName();
    bool landscape = settings_.landscape();
    // The setup starts from the default printer and the current orientation. On acceptance the
    // chosen printer's index is stored (-1 when absent from the list, so the default is used) with
    // orientation 2 or 1.
    if (Printers().runSetupDialog(name, landscape)) {
        const int index = Printers().printerNames().indexOf(name);
        settings_.printerIndex = index;
        settings_.orientation = landscape ? 2 : 1;
    }
    applyPrinter();
}

void FormPrtPageSetUp::finish()
{
    // A choice can arrive from a button, a key, reject and a pending auto-start; only the first
    // one acts.
    if (finished_)
        return;
    finished_ = true;
    // Stops a pending auto-start so it cannot click start after a choice was made.
    autoStartTimer_->stop();
    // Reads and remeasures once more so the saved settings and page match the final controls.
    readControls();
    applyPrinter();
    // The settings hold for this run either way; the user learns that the next one
    // will not offer them.
    if (const xb::Status kept = WritePrintSettings(reportId_, settings_); !kept)
        ShowMessageOK(QStringLiteral("인쇄 설정을 저장하지 못했습니다. 이번 인쇄에는 그대로 적용됩니다.\r\r")
                      + QString::fromStdString(kept.message()));
    std::ignore = xWritePosition(this, reportId_);   // unkept, it opens at its earlier place
    QDialog::accept();
}

void FormPrtPageSetUp::TakeChoices(TxPrtOn& job) const
{
    // target_ stays "EXIT" when no choice was recorded.
    job.Target = target_;
    job.TextFileName = textFile_;
    job.PrinterName = printerName_;
    ApplySettingsToJob(job, settings_, page_);
}

void RunPrintJobDialog(TxPrtOn& job, const QString& reportId)
{
    // TakeChoices runs whatever the outcome, so the job always gets the settings, and Target tells
    // whether to run.
    FormPrtPageSetUp dialog(job, reportId, ownerWindow());
    dialog.exec();
    dialog.TakeChoices(job);
}

} // namespace nq
