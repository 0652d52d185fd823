/*
 * Exports rows to an xlsx workbook. On the first show, prepare picks a source by Mode: "DBF" uses
 * a table with column pairs, "ADV" uses a grid, and anything else uses a row file. It fills each
 * chooser with a blank item plus the source's trimmed captions and restores the earlier picks from
 * DBF2XLS.INI, under the section taken from FormKey. Save (F6) runs convert, which reads up to
 * kExportMaxDataRows rows of the chosen columns into rows_ and shows them in the grid.
 * saveWorkbook then checks cell lengths, asks for a file unless FileName is set, and writes the
 * workbook. Every close stores the chooser texts.
 */
#include "common/windows/form_dbf2_excel.h"

#include "common/settings/app_folders.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/settings/routines_files.h"
#include "common/data/work_file_rows.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"
#include "platform/xlsx_book.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace nq {

namespace {

const QString kSettingsFile = QStringLiteral("DBF2XLS.INI");
const QString kNotSaved = QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.");

// Progress windows show where a long loop is at once and then at most every 50 ms:
// painting them for every row took far longer than the rows themselves.
class ProgressPace {
public:
    bool due()
    {
        // The first call finds the timer invalid and returns true. After that it returns true only
        // once 50 ms have passed, and each true restarts the timer.
        if (shown_.isValid() && shown_.elapsed() < 50)
            return false;
        shown_.start();
        return true;
    }

private:
    QElapsedTimer shown_;
};

// The first cell too long for a workbook cell, named as the sheet names it (the
// header is row 1); empty when every cell fits.
QString tooLongCell(const QList<QStringList>& rows)
{
    // The English locale groups digits, so a length of 40000 reads "40,000".
    const QLocale numbers(QLocale::English);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].size() > kMaxCellCharacters)
                return QStringLiteral("%1행 %2열의 내용이 %3자라서 엑셀 셀 하나에 넣을 수 있는 %4자를 넘습니다.")
                    .arg(r + 1)
                    .arg(SpreadsheetColumnName(static_cast<int>(c)))
                    .arg(numbers.toString(rows[r][c].size()))
                    .arg(numbers.toString(kMaxCellCharacters));
    return {};
}

QString chooserKey(int index)
{
    // Index 0 gives "F01" and index 9 gives "F10".
    return QStringLiteral("F%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QString countMessage(qint64 rows)
{
    return QStringLiteral("해당자료가 ") + QString::number(rows) + QStringLiteral("개 존재합니다");
}

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

FormDBF2Excel::FormDBF2Excel(QWidget* parent) : PlacedDialog(QStringLiteral("DBF2Excel"), 100, 32, parent)
{
    setWindowTitle(QStringLiteral(" 엑셀(Excel)로 저장하기"));

    auto* cells = new QGroupBox(QStringLiteral(" 셀( Cell ) 선택작업 "), this);
    auto* cellGrid = new QGridLayout(cells);
    constexpr int kPerColumn = 10;
    for (int i = 0; i < kExportChoosers; ++i) {
        auto* label = new QLabel(SpreadsheetColumnName(i), cells);
        choosers_[i] = new QComboBox(cells);
        choosers_[i]->setObjectName(QStringLiteral("ComboBoxF%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        choosers_[i]->setMinimumContentsLength(12);
        label->setBuddy(choosers_[i]);
        // Ten choosers go in each pair of grid columns: chooser 12 lands in row 2, with its label
        // in column 2 and its box in column 3.
        cellGrid->addWidget(label, i % kPerColumn, (i / kPerColumn) * 2);
        cellGrid->addWidget(choosers_[i], i % kPerColumn, (i / kPerColumn) * 2 + 1);
    }

    message_ = new QLabel(this);
    grid_ = new QTableView(this);
    grid_->setModel(&rows_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(16);

    help_ = button(QStringLiteral("    도움말[F1]"), this);
    save_ = button(QStringLiteral("   엑셀(XLS)로 저장하기[F6] "), this);
    close_ = button(QStringLiteral("   작업완료[Esc]"), this);
    connect(help_, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("u_cow134"), QStringLiteral("u")); });
    connect(save_, &QPushButton::clicked, this, &FormDBF2Excel::ExportToExcel);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cells);
    layout->addWidget(message_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
}

FormDBF2Excel::~FormDBF2Excel() = default;

void FormDBF2Excel::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Preparation runs once, since running it again would add the captions and combo items a
    // second time.
    if (!prepared_) {
        prepared_ = true;
        prepare();
    }
}

void FormDBF2Excel::prepare()
{
    // A missing DataSet or SourceGrid leaves source_ empty, and for those modes save is then
    // disabled.
    if (Mode == QLatin1String("DBF")) {
        if (DataSet)
            source_ = TableExportSource(*DataSet, ColumnPairs);
    } else if (Mode == QLatin1String("ADV")) {
        if (SourceGrid)
            source_ = GridExportSource(*SourceGrid);
    } else {
        source_ = RowFileExportSource(SourceFile);
    }
    if (source_)
        for (const QString& caption : source_->captions())
            captions_ << caption.trimmed();

    if (Mode == QLatin1String("DBF") || Mode == QLatin1String("ADV")) {
        message_->setText(countMessage(source_ ? source_->rowCount() : 0));
        save_->setEnabled(source_ != nullptr);
    } else {
        bool hasRecord = false;
        // The callback only notes that a record came, so this reads no further than the first
        // record.
        ForEachWorkRecord(SourceFile, [&](const QList<std::string>&) {
            hasRecord = true;
            return false;
        });
        if (!hasRecord) {
            ShowMessageOK(QStringLiteral("엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."));
            save_->setEnabled(false);
        } else if (captions_.isEmpty()) {
            ShowMessageOK(QStringLiteral("셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다."));
            save_->setEnabled(false);
        }
    }

    for (QComboBox* box : choosers_) {
        // The blank first item stands for "no column".
        box->addItem(QString());
        box->addItems(captions_);
    }
    loadChoices();
}

QString FormDBF2Excel::settingsSection() const
{
    const qsizetype dot = FormKey.indexOf(QLatin1Char('.'));
    // The section is FormKey up to its first dot: "CUST.LIST" gives "CUST".
    return dot < 0 ? FormKey : FormKey.left(dot);
}

void FormDBF2Excel::loadChoices()
{
    // Without a section no choices are kept at all.
    if (settingsSection().isEmpty())
        return;
    std::ignore = ensureSettingsFolder();   // made for the save to come; the reads give their defaults without it
    const IniFile ini(settingsFile(kSettingsFile));
    for (int i = 0; i < kExportChoosers; ++i) {
        const QString chosen = ini.readString(settingsSection(), chooserKey(i), QStringLiteral("_")).trimmed();
        // A stored text that is not among the items gives -1 and falls to index 0, the blank. That
        // includes the default "_" when nothing is stored, unless a caption reads "_".
        choosers_[i]->setCurrentIndex(std::max(0, choosers_[i]->findText(chosen)));
    }
}

void FormDBF2Excel::saveChoices()
{
    // A source that offered no column leaves the remembered choice as it was.
    if (settingsSection().isEmpty() || captions_.isEmpty())
        return;
    QVector<IniFile::Value> values;
    for (int i = 0; i < kExportChoosers; ++i)
        values.push_back({settingsSection(), chooserKey(i), choosers_[i]->currentText()});
    // A convenience for the next export: unkept, it offers the earlier choice.
    std::ignore = ensureSettingsFolder();
    std::ignore = IniFile(settingsFile(kSettingsFile)).writeStrings(values);
}

void FormDBF2Excel::ExportToExcel()
{
    // Nothing runs while busy, with save disabled, without a source, or when the marked-run
    // confirmation is declined.
    if (busy() || !save_->isEnabled() || !source_ || !ConfirmMarkedRun())
        return;
    runBusy({help_, save_, close_}, [this] {
        // The workbook is written only after the conversion finishes unstopped.
        if (convert())
            saveWorkbook();
    });
}

bool FormDBF2Excel::convert()
{
    qint64 count = source_->rowCount();
    // For the "DBF" and "ADV" modes the count was shown when the dialog was prepared; a row file's
    // count is shown only now.
    if (Mode != QLatin1String("DBF") && Mode != QLatin1String("ADV"))
        message_->setText(countMessage(count));
    // A worksheet holds so many rows below its header; the rest cannot go.
    if (count > kExportMaxDataRows) {
        ShowMessageOK(ExportRowCapMessage());
        count = kExportMaxDataRows;
    }
    QStringList chooserTexts;
    for (QComboBox* box : choosers_)
        chooserTexts << box->currentText();
    // ChosenColumns maps each chooser text to a caption index, and that order becomes the sheet's
    // column order.
    const QList<int> columns = ChosenColumns(captions_, chooserTexts);

    QList<QStringList> rows;
    QStringList header;
    const QList<CellKind> kinds = source_->kinds();
    QList<CellKind> chosenKinds;
    for (int column : columns) {
        header << ExportCellText(captions_[column]);
        // A source that reports fewer kinds than captions gets Text for the rest.
        chosenKinds << kinds.value(column, CellKind::Text);
    }
    rows << header;

    FormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
    progress.SetMaximum(static_cast<int>(count));
    progress.show();
    ProgressPace pace;
    const bool read = source_->forEachRow(count, [&](const QStringList& cells) {
        QStringList row;
        for (int column : columns)
            row << ExportCellText(column < cells.size() ? cells[column] : QString(), kinds.value(column, CellKind::Text));
        rows << row;
        // The stop button is served whenever the window is shown again.
        if (pace.due())
            progress.SetPosition(static_cast<int>(rows.size() - 1));
        // Returning false stops the source's walk once the stop button is pressed.
        return !progress.Cancelled;
    });
    const bool cancelled = progress.Cancelled;
    progress.close();
    // A stopped conversion saves nothing: half a table must not pass for the whole.
    if (!read || cancelled)
        return false;
    // The grid and kinds_ are replaced only after a full read, so a stopped run leaves the earlier
    // conversion in place.
    rows_.setRows(std::move(rows));
    kinds_ = chosenKinds;
    grid_->resizeColumnsToContents();
    return true;
}

QString FormDBF2Excel::proposedFileName() const
{
    QString name = QStringLiteral("ZENTUQ-");
    if (Mode == QLatin1String("DBF"))
        name += QFileInfo(DataSet ? DataSet->tableName() : QString()).completeBaseName();
    else if (Mode == QLatin1String("ADV"))
        name += QStringLiteral("ADV");
    else
        name += QStringLiteral("SDF");
    return name + currentDate().toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx");
}

void FormDBF2Excel::saveWorkbook()
{
    // Refused before a file is named or written: the workbook would lack the cell.
    if (const QString reason = tooLongCell(rows_.rows()); !reason.isEmpty()) {
        QApplication::beep();
        ShowMessageOK(kNotSaved + QLatin1Char('\r') + reason);
        return;
    }
    QString target = FileName;
    if (!target.isEmpty()) {
        // A FileName set by the caller skips the picker, and only its folder is created.
        makeFolder(QFileInfo(target).absolutePath());
    } else {
        const QString folder = WorkFileFolder();
        makeFolder(folder);
        FileRequest request;
        request.kind = FileRequest::Save;
        request.caption = windowTitle().trimmed();
        request.proposal = joinPath(folder, proposedFileName());
        request.filter = QStringLiteral("Excel Files (*.xlsx)");
        request.defaultSuffix = QStringLiteral("xlsx");
        target = PickFile(this, request);
        // Cancelling the picker writes nothing.
        if (target.isEmpty())
            return;
    }

    FormProgress progress(this);
    progress.SetTitle(QStringLiteral("엑셀파일로 저장중입니다."));
    progress.SetMaximum(rows_.rowCount());
    progress.show();
    // The maximum counts the header, and the last row always reports rowCount, so the bar ends
    // full even between paces.
    const int last = rows_.rowCount() - 1;
    ProgressPace pace;
    const ExportWritten saved = WriteExportWorkbook(target, rows_.rows(), [&](int row) {
        if (pace.due() || row == last)
            progress.SetPosition(row + 1);
    }, kinds_);
    progress.close();

    if (saved) {
        QApplication::beep();   // a failure beeps as it is told
        // savedFile_ changes only on success, while TellWorkbookWritten reports either outcome.
        savedFile_ = target;
    }
    TellWorkbookWritten(target, saved);
}

void FormDBF2Excel::keyPressEvent(QKeyEvent* event)
{
    // Every key is ignored while an export runs, including Esc.
    if (busy())
        return;
    switch (event->key()) {
    case Qt::Key_F1:
        if (help_->isEnabled())
            help_->click();
        return;
    case Qt::Key_F6:
        if (save_->isEnabled())
            save_->click();
        return;
    default:
        // Esc closes; F12 means nothing here (the plain dialog keys, not the placed dialog's).
        QDialog::keyPressEvent(event);
    }
}

void FormDBF2Excel::done(int result)
{
    // A close is refused while busy, so the dialog cannot end in the middle of a run. Any other
    // close stores the choices first.
    if (busy())
        return;
    saveChoices();
    PlacedDialog::done(result);
}

} // namespace nq
