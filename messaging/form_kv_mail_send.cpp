/*
 * A window for writing one letter and sending it to the addresses in a three-column grid, either
 * over SMTP or through the mail program. On each non-spontaneous show, takeRequest fills the grid
 * from the request left in Mode, EMail, Name and DataSet (one person, or the e-mail field of a
 * list's records) and then clears that request; the grid can also be filled by an Excel import or
 * by hand. closed_ records that done() ran, so the next show reads the two options again and, with
 * MailSave on, the kept letter and title; done() writes them back. Letters come from
 * FormKVMailMessage through onPickTemplate and are saved with WriteMailTemplate. The account is
 * loaded afresh at each send.
 */
#include "messaging/form_kv_mail_send.h"

#include "common/data/excel_export.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/work_file_rows.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_excel2_dbf.h"
#include "messaging/form_kv_mail_help.h"
#include "messaging/form_kv_mail_message.h"
#include "messaging/mail_sending.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "platform/workbook_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// kEmail and kName are grid columns; column 0 holds the read-only sequence numbers. On import, the
// same indexes select workbook columns B and C.
const QString kOptions = QStringLiteral("KVMailSend");
constexpr int kEmail = 1;
constexpr int kName = 2;

QString letterFile()
{
    return settingsFile(QStringLiteral("KVMAIL.TXT"));
}

// Right-justified to five characters, so row 7 gives "    7" and the numbers line up; longer
// numbers are not cut.
QString sequence(int row)
{
    return QString::number(row).rightJustified(5);
}

// The subject box turns Latin capitals into small letters as they are typed.
void lowerCaseAsTyped(TxEdit* edit)
{
    // textEdited comes from typing but not from setText, so replacing the text here does not call
    // this again. The cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString lower = text.toLower();
        if (lower != text) {
            const int at = edit->cursorPosition();
            edit->setText(lower);
            edit->setCursorPosition(at);
        }
    });
}

} // namespace

FormKVMailSend::FormKVMailSend(QWidget* parent)
    : PlacedDialog(QStringLiteral("KVMailSend"), 200, 200, parent)
{
    setWindowTitle(QStringLiteral(" 이메일 보내기"));
    auto* layout = new QHBoxLayout(this);

    auto* letter = new QGroupBox(QStringLiteral("내용/제목"), this);
    auto* letterLayout = new QVBoxLayout(letter);
    title_ = new TxEdit(letter);
    title_->setObjectName(QStringLiteral("xEditTitle"));
    title_->setText(QStringLiteral("제목은?"));
    lowerCaseAsTyped(title_);
    memo_ = new QPlainTextEdit(letter);
    memo_->setObjectName(QStringLiteral("MemoMail"));
    memo_->setPlainText(QStringLiteral("<html>\n<body>\n<p>안녕하세요.</p>\n</body>\n</html>"));
    takeTemplate_ = new QPushButton(QStringLiteral("메일양식 가져오기"), letter);
    saveTemplate_ = new QPushButton(QStringLiteral("메일양식 저장하기"), letter);
    fromExcel_ = new QPushButton(QStringLiteral("엑셀에서 메일주소 가져오기"), letter);
    toExcel_ = new QPushButton(QStringLiteral("엑셀로 메일주소 저장하기"), letter);
    mailSave_ = new QCheckBox(QStringLiteral("창을 닫더라도 보낼 내용을 남겨둡니다"), letter);
    mailDown_ = new QCheckBox(QStringLiteral("전송을 성공하면 창을 자동으로 닫습니다"), letter);
    letterLayout->addWidget(title_);
    letterLayout->addWidget(memo_);
    auto* templates = new QHBoxLayout;
    templates->addWidget(takeTemplate_);
    templates->addWidget(saveTemplate_);
    letterLayout->addLayout(templates);
    auto* excel = new QHBoxLayout;
    excel->addWidget(fromExcel_);
    excel->addWidget(toExcel_);
    letterLayout->addLayout(excel);
    letterLayout->addWidget(mailSave_);
    letterLayout->addWidget(mailDown_);
    layout->addWidget(letter, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("받는분 메일주소"), this));
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("GridMail"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels({QStringLiteral(" 순번"), QStringLiteral("이메일"), QStringLiteral("이름")});
    grid_->setColumnWidth(0, 40);
    grid_->setColumnWidth(kEmail, 270);
    grid_->setColumnWidth(kName, 140);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    // Every column shows: a name behind a sideways scroll bar is missed, and a click
    // meant for it lands on the scroll bar.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Column widths 40 + 270 + 140, plus both frames and the vertical scroll bar: with the
    // sideways bar switched off, this is the width at which every column still fits.
    grid_->setMinimumWidth(grid_->horizontalHeader()->length() + 2 * grid_->frameWidth()
                           + grid_->verticalScrollBar()->sizeHint().width());
    right->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    settings_ = new QPushButton(QStringLiteral("환경설정"), this);
    smtp_ = new QPushButton(QStringLiteral("SMTP 메일전송"), this);
    smtp_->setToolTip(QStringLiteral("SMTP 메일서버를 통해 전송합니다 ( 인원수에 제한이 없습니다 )"));
    outlook_ = new QPushButton(QStringLiteral("아웃룩(OutLook) 방식"), this);
    outlook_->setToolTip(
        QStringLiteral("아웃룩(OutLook)의 메일보내기 창을 열어서 전송합니다 ( 최대 90명까지만 전송이 가능합니다 )"));
    keys_ = new KeyMap(this);
    // Esc runs through reject() and so through done(), where the letter may be kept or the close
    // refused.
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("닫기[Esc]"), [this] { reject(); });
    for (QPushButton* b : {settings_, smtp_, outlook_, close_})
        buttons->addWidget(b);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    connect(settings_, &QPushButton::clicked, this, [this] { openSettings(); });
    connect(smtp_, &QPushButton::clicked, this, [this] { sendSmtp(); });
    connect(outlook_, &QPushButton::clicked, this, [this] { openMailProgram(); });
    connect(saveTemplate_, &QPushButton::clicked, this, [this] { saveTemplate(); });
    connect(takeTemplate_, &QPushButton::clicked, this, [this] { takeTemplate(); });
    connect(fromExcel_, &QPushButton::clicked, this, [this] { importAddresses(); });
    connect(toExcel_, &QPushButton::clicked, this, [this] { exportAddresses(); });
    // Kept as a replaceable function so that takeTemplate() only deals with its result; returning
    // false leaves the letter untouched.
    onPickTemplate = [this](QString& title, QString& body) {
        FormKVMailMessage list(this);
        if (list.exec() != QDialog::Accepted)
            return false;
        title = list.TemplateTitle;
        body = list.TemplateBody;
        return true;
    };
}

void FormKVMailSend::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Brought back from the task bar or uncovered: everything as the shop left it.
    if (event->spontaneous())
        return;
    // Only the first show after a close reloads the options and the kept letter; a show without a
    // close in between keeps the current text.
    if (closed_) {
        closed_ = false;
        applyFormColor(this);
        std::ignore = ensureSettingsFolder();   // the letter file and the log are written there later
        mailSave_->setChecked(ReadStringSetting(kOptions, "MailSave", "N") == "Y");
        mailDown_->setChecked(ReadStringSetting(kOptions, "MailDown", "N") == "Y");
        // The letter and title are restored only with MailSave on. An unreadable or missing file
        // leaves the memo as it was.
        if (mailSave_->isChecked()) {
            QFile file(letterFile());
            if (file.open(QIODevice::ReadOnly))
                memo_->setPlainText(fromCp949(file.readAll()));
            title_->setText(ReadStringSetting(kOptions, "Title", QStringLiteral("제목은?")).trimmed());
        }
    }
    // Rights are checked again on every non-spontaneous show.
    settings_->setEnabled(CanAdmin());
    smtp_->setEnabled(CanPrint());
    saveTemplate_->setEnabled(CanChange());
    takeRequest();
}

void FormKVMailSend::takeRequest()
{
    // The rows must exist before setRow writes into them.
    setUpGrid(kRows);
    int filled = 0;
    // "P" replaces the grid with one recipient and "A" with the data set's addresses. Any other
    // mode leaves the grid as it was, apart from the padding below.
    if (Mode == "P") {
        // One recipient, in place of what the grid held.
        grid_->setRowCount(0);
        setUpGrid(kRows);
        setRow(1, EMail, Name);
        filled = 1;
    } else if (Mode == "A" && DataSet) {
        fillFromDataSet();
        filled = grid_->rowCount();
    }
    // Taken: the list's data set is not read again, whatever becomes of it.
    Mode.clear();
    DataSet = nullptr;
    // Never fewer than kRows rows, so there is always room to type addresses by hand.
    setUpGrid(std::max(kRows, filled));
    if (filled > 0) {
        grid_->setCurrentCell(0, kEmail);
        grid_->setFocus();
    }
}

void FormKVMailSend::setUpGrid(int rows)
{
    // Only rows added beyond `had` get new items, and existing rows keep their text. For example,
    // growing from 3 to 5 rows numbers the new rows "    4" and "    5"; shrinking drops rows from
    // the bottom.
    const int had = grid_->rowCount();
    grid_->setRowCount(rows);
    for (int r = had; r < rows; ++r) {
        auto* seq = new QTableWidgetItem(sequence(r + 1));
        seq->setFlags(Qt::ItemIsEnabled);
        seq->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, 0, seq);
        grid_->setItem(r, kEmail, new QTableWidgetItem);
        grid_->setItem(r, kName, new QTableWidgetItem);
    }
}

void FormKVMailSend::setRow(int row, const QString& email, const QString& name)
{
    // `row` counts from 1. A row beyond the grid grows it first, so the item() calls below never
    // return null.
    if (grid_->rowCount() < row)
        setUpGrid(row);
    grid_->item(row - 1, kEmail)->setText(email);
    grid_->item(row - 1, kName)->setText(name);
}

QString FormKVMailSend::cell(int row, int column) const
{
    // Also counts from 1; a row or column without an item reads as empty.
    const QTableWidgetItem* item = grid_->item(row - 1, column);
    return item ? item->text() : QString();
}

// Rows without "@" are passed over, so the numbers stay without gaps.
void FormKVMailSend::fillFromDataSet()
{
    WaitCursor wait;
    grid_->setRowCount(0);
    // The list stays still while it is read and stands on its record again afterwards.
    TableWalk walk(*DataSet);
    int row = 0;
    // Visits are capped at the count taken before the walk. With 3 records, the fourth call
    // returns false and stops the walk.
    const std::uint32_t most = DataSet->recordCount();
    std::uint32_t seen = 0;
    const xb::Status walked = walk.forEach([&](QtTable& t) {
        if (seen++ == most)
            return false;
        // Keeps the window painted during a long list.
        QCoreApplication::processEvents();
        const QString email = t.text(EMail);
        if (email.contains(QLatin1Char('@')))
            setRow(++row, email, t.text(Name));
        return true;
    });
    std::ignore = ShowTableError(walk.end(walked));   // the rows read so far stay in the grid
}

void FormKVMailSend::sendSmtp()
{
    QVector<MailRow> rows;
    // Every row, blank padding rows included, is handed over with its address and name.
    for (int r = 1; r <= grid_->rowCount(); ++r)
        rows.push_back({cell(r, kEmail), cell(r, kName)});
    MailRunResult result;
    // Every button that could start another action or close the window is passed to runBusy, and
    // done() also returns early while busy().
    runBusy({settings_, smtp_, outlook_, close_, saveTemplate_, takeTemplate_, fromExcel_, toExcel_}, [&] {
        WaitCursor wait;
        result = SendMailRows(rows, LoadMailAccount(), title_->text(), memo_->toPlainText(),
                              [] { QCoreApplication::processEvents(); });
    });
    // A log that could not be written is reported on its own, before the summary.
    if (!result.logStatus)
        ShowMessageOK(QString::fromStdString(result.logStatus.message()));
    // Only a run with no failures may close the window, and only with MailDown checked.
    if (result.failed == 0) {
        ShowMessageOK(result.summary);
        if (mailDown_->isChecked())
            reject();
    } else {
        // The failed addresses are in the log, opened for the user; the summary is said
        // as well, and where the log is when no program opens it.
        QString text = result.summary;
        // The log is opened only if it was written. When no program can open it, its path is added
        // to the message instead.
        if (result.logStatus && !shellService().openDocument(result.logPath))
            text += QStringLiteral("\r\r실패한 주소는 %1 파일에 적었습니다.\r(이 파일을 열 프로그램이 없습니다)")
                        .arg(QDir::toNativeSeparators(result.logPath));
        ShowMessageOK(text);
    }
}

void FormKVMailSend::openMailProgram()
{
    WaitCursor wait;
    QStringList copies;
    // Only the first 90 grid rows go to the mail program, blank rows included as empty addresses;
    // later rows are left out without a message.
    const int rows = std::min(90, grid_->rowCount());
    for (int r = 1; r <= rows; ++r)
        copies << cell(r, kEmail).trimmed();
    std::ignore = shellService().openWebPage(   // the shell reports nothing the user could act on
        mailProgramLink(LoadMailAccount().addr, title_->text().trimmed(), memo_->toPlainText(), copies));
}

void FormKVMailSend::saveTemplate()
{
    // Refused before any other check, and nothing is opened.
    if (memo_->toPlainText().trimmed().isEmpty()) {
        ShowMessageOK(QStringLiteral("메모창의 내용이 비워있으므로 저장이 안됩니다."));
        return;
    }
    // Both texts are checked against the code page before the table is opened, so a refusal leaves
    // KVMAIL.DBF untouched.
    if (!FitsCodePageOrSay(QStringLiteral("메일제목"), title_->text())
        || !FitsCodePageOrSay(QStringLiteral("메일내용"), memo_->toPlainText()))
        return;
    QtTable table;
    if (!ShowTableError(OpenTableKVMAIL(GetDataFolder(), table, true, false)))
        return;
    // Shown to the user; the letter stays in the memo either way.
    std::ignore = ShowTableError(WriteMailTemplate(table, nullptr, {QString(), title_->text(), memo_->toPlainText()}));
    table.close();
}

void FormKVMailSend::takeTemplate()
{
    if (!onPickTemplate)
        return;
    QString title;
    QString body;
    // A cancelled pick leaves the title and memo as they were.
    if (!onPickTemplate(title, body))
        return;
    title_->setText(title);
    memo_->setPlainText(body);
}

void FormKVMailSend::openSettings()
{
    FormKVMailHelp dialog(this);
    std::ignore = dialog.exec();   // the account is read again at each send
}

void FormKVMailSend::done(int result)
{
    if (busy())
        return;
    // With MailSave off, the letter file and title are left as they were; only the option itself
    // is written.
    const bool keep = mailSave_->isChecked();
    // A letter kept for the next showing would come back with '?' for what the code
    // page cannot hold: the window stays open with it, nothing kept.
    if (keep
        && (!FitsCodePageOrSay(QStringLiteral("메일제목"), title_->text(), QStringLiteral("보관"))
            || !FitsCodePageOrSay(QStringLiteral("메일내용"), memo_->toPlainText(), QStringLiteral("보관"))))
        return;
    std::ignore = WriteStringSetting(kOptions, "MailSave", keep ? "Y" : "N");   // a lost option is not worth a box
    std::ignore = WriteStringSetting(kOptions, "MailDown", mailDown_->isChecked() ? "Y" : "N");
    if (keep) {
        QFile file(letterFile());
        // A failed open or write is shown with the file's path, and the window still closes.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(toCp949(memo_->toPlainText())) < 0)
            ShowMessageOK(QStringLiteral("보낼 내용을 저장할 수 없습니다.\r") + letterFile());
        std::ignore = WriteStringSetting(kOptions, "Title", title_->text());
    }
    // Set just before closing, so the next show counts as a fresh opening.
    closed_ = true;
    PlacedDialog::done(result);
}

// The whole grid, its title row first, as an .xlsx workbook in DOC beside the program.
void FormKVMailSend::exportAddresses()
{
    // The suggested name is "MAIL-" followed by the date formatted "-yy-MM-dd", so two hyphens
    // follow MAIL; a cancelled pick returns an empty path.
    const QString path = PickWorkbookToSave(
        this, QStringLiteral("MAIL-") + currentDate().toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    QList<QStringList> rows;
    QStringList header;
    // The header texts are exported as shown, including the leading space of the first heading.
    for (int c = 0; c < grid_->columnCount(); ++c)
        header << ExportCellText(grid_->horizontalHeaderItem(c)->text());
    rows << header;
    // Rows are read from 1 to match cell(); blank padding rows are written too.
    for (int r = 1; r <= grid_->rowCount(); ++r)
        rows << QStringList{ExportCellText(cell(r, 0)), ExportCellText(cell(r, kEmail)), ExportCellText(cell(r, kName))};
    ExportWritten written;
    {
        // Scoped so that the wait cursor is gone before TellWorkbookWritten shows its message.
        WaitCursor wait;
        written = WriteExportWorkbook(path, rows);
    }
    TellWorkbookWritten(path, written);
}

// The rows below a workbook's title row replace the grid: e-mail in column B and the
// name in column C, numbered again from 1.
void FormKVMailSend::importAddresses()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.filter = QStringLiteral("Excel Files (*.xlsx *.xls)");
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString path = PickFile(this, request);
    if (path.isEmpty())
        return;
    WorkbookSheet sheet;
    {
        WaitCursor wait;
        sheet = ReadFirstSheet(path);
    }
    // Every read failure gives the same message, and the grid is left as it was.
    if (!sheet.ok) {
        ShowMessageOK(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다."));
        return;
    }
    // An address or name that is a formula without its result is none: its row is
    // left out and named, never taken as a blank.
    QList<QPair<QString, QString>> kept;
    QStringList leftOut;
    // Starting at 1 skips the title row.
    for (int r = 1; r < sheet.rows.size(); ++r) {
        // Only formulas in columns B and C lead to a row being left out.
        if (QString why = RowOfFormulasWithoutResult(sheet, r, [](int c) { return c == kEmail || c == kName; });
            !why.isEmpty()) {
            leftOut << why;
            continue;
        }
        const QStringList& cells = sheet.rows[r];
        // value() returns an empty string for a short row, so a row with nothing in B or C still
        // becomes a blank grid row.
        kept.push_back({cells.value(kEmail).trimmed(), cells.value(kName).trimmed()});
    }
    // Cleared first, so old rows do not survive and the numbers start again from 1.
    grid_->setRowCount(0);
    setUpGrid(static_cast<int>(std::max<qsizetype>(kept.size(), kRows)));
    for (qsizetype r = 0; r < kept.size(); ++r)
        setRow(static_cast<int>(r + 1), kept[r].first, kept[r].second);
    // Imported lists get shorter, word-wrapped rows; the grid keeps this layout for the rest of
    // the window's life.
    grid_->verticalHeader()->setDefaultSectionSize(16);
    grid_->setWordWrap(true);
    // Rows left out are listed once, after the grid is filled.
    if (!leftOut.isEmpty())
        ShowMessageOK(QStringLiteral("다음 %1개 행은 목록에 넣지 않았습니다:").arg(leftOut.size())
                      + NamedRefusalLines(leftOut));
}

} // namespace nq
