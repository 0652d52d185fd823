/*
 * Turns a workbook's first sheet into table records through a caller's per-row hook, and supplies
 * the cell routines such hooks use to turn a cell into a field value or a named refusal.
 * FormExcel2DBF loads the sheet into its grid once it is first shown (and again on F2), then on
 * F12 asks FormExcel2Stat for a policy, empties the table for "init", and hands the rows to
 * ImportSheetRows, inside RunAsOne when one is set. ImportSheetRows counts the hook's answers
 * ("E", "D", a RefusedRow result, anything else as stored), and ImportSummaryText or
 * NothingImportedText words the outcome. Cuts made by ImportedTextCell travel in the row's shared
 * cuts list and are reported only for stored rows.
 */
#include "common/windows/form_excel2_dbf.h"

#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/settings/routines_files.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "xbase/table.h"
#include "platform/workbook_reader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {

namespace {

// Not auto-default, so Enter does not click whichever button has the focus.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// Prefix that marks a hook's result as a refusal; ImportSheetRows checks for it and strips it to
// get the reason back.
const QString kRefused = QStringLiteral("R\t");

// The refused rows named in the summary; the rest only counted.
constexpr int kNamedRefusals = 10;

} // namespace

// Only prefixes the reason, so that "too wide" becomes the prefix followed by "too wide" and is
// told apart from "E", "D" and stored results.
QString RefusedRow(const QString& why)
{
    return kRefused + why;
}

// Uses the sheet column recorded in cells.columns when there is a non-negative entry for this
// cell, else the cell index itself: with columns {4}, cell 0 is named as column E, while cell 3,
// having no entry, stays column D.
QString ImportCellName(const ImportCells& cells, std::size_t cell)
{
    const qsizetype c = qsizetype(cell);
    return WorkbookCellName(c < cells.columns.size() && cells.columns[c] >= 0 ? cells.columns[c] : int(cell),
                            cells.header);
}

namespace {

// 0 when the table has no such field; each caller decides what a width of 0 means.
int fieldWidth(const QtTable& table, const QString& field)
{
    const int index = table.engine().fieldIndex(field.toStdString());
    return index < 0 ? 0 : table.engine().field(index).width;
}

// Every refused cell is a BadInput failure whose message is the full reason, so the hook can pass
// it on unchanged.
xb::Status refusedCell(const QString& why)
{
    return xb::Status::failure(xb::ErrorKind::BadInput, why.toStdString());
}

} // namespace

QString CellTooWide(const QtTable& table, const QString& field, const ImportCells& cells, std::size_t cell,
                    const QString& value)
{
    const int width = fieldWidth(table, field);
    // A field of no known width, or a value whose TextLength fits, gives no reason; the message
    // states the width and half of it as the Korean-character count, e.g. 10 and 5.
    if (width <= 0 || TextLength(value) <= width)
        return {};
    return QStringLiteral("%1 \"%2\"이(가) %3자(한글 %4자)를 넘습니다.")
        .arg(ImportCellName(cells, cell), value)
        .arg(width)
        .arg(width / 2);
}

QString KeyTooWide(const QtTable& table, const QString& field, const ImportCells& cells, std::size_t cell,
                   const QString& value)
{
    // The same check as CellTooWide with the refusal prefix added, so the hook can return it as
    // the row's result as it is.
    const QString why = CellTooWide(table, field, cells, cell, value);
    return why.isEmpty() ? why : RefusedRow(why);
}

QString ImportedTextCell(const QtTable& table, const QString& field, const ImportCells& cells, std::size_t cell,
                         const QString& value)
{
    QString cut;
    // FittedText fills `cut` only when it shortened the value; because the list is shared by every
    // copy of the row, a cut made on a copy still reaches the summary.
    const QString kept = FittedText(value, fieldWidth(table, field), ImportCellName(cells, cell), cut);
    if (!cut.isEmpty() && cells.cuts)
        cells.cuts->append(cut);
    return kept;
}

xb::Result<QString> ImportedDateCell(const ImportCells& cells, std::size_t cell)
{
    // Any text ImportedDate gives is stored as it is; otherwise the refusal names the cell and
    // quotes its untrimmed text.
    if (std::optional<QString> date = ImportedDate(cells[cell]))
        return *date;
    return refusedCell(NotADayText(ImportCellName(cells, cell), cells[cell]));
}

xb::Result<long long> ImportedNumberCell(const QtTable& table, const QString& field, const ImportCells& cells,
                                         std::size_t cell)
{
    const QString text = cells[cell].trimmed();
    // Words without a digit ("없음", "-") are no number at all. Any digit counts here,
    // so that full-width digits are refused below rather than read as none.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return 0LL;
    // The start of every refusal below: the cell's name and its trimmed text.
    const QString named = QStringLiteral("%1 \"%2\"은(는) ").arg(ImportCellName(cells, cell), text);
    static const QRegularExpression exponent(QStringLiteral("^[+-]?(\\d[\\d,]*\\.?\\d*|\\.\\d+)[eE][+-]?\\d+$"));
    // Checked before the plain-number pattern, which would also reject it, so that the user is
    // told the digits may have been lost rather than that the text is not a number.
    if (exponent.match(text).hasMatch())
        return refusedCell(named + QStringLiteral("지수로 적은 숫자라서 가져오지 않았습니다 "
                                                  "(자릿수가 줄어 적혔을 수 있으니 숫자를 모두 적으십시오)."));
    // A plain number only: a sign, digits in one run or grouped in threes by commas,
    // and a fraction. Digits among other marks ("12만", "△1,500", "(1,500)",
    // "1,500-", "1.000.000") could mean another number than the digits say.
    static const QRegularExpression plain(QStringLiteral("^([+-]?)([0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch number = plain.match(text);
    if (!number.hasMatch())
        return refusedCell(named + QStringLiteral("숫자로만 적은 값이 아니라서 가져오지 않았습니다 "
                                                  "(부호와 숫자, 세 자리마다 쉼표만 적으십시오. 예: -1,500)."));
    // A fraction of zeros only is a whole number: "-1,500.00" passes with fraction "00", while
    // "1,500.5" is refused; an absent fraction captures empty and passes too.
    if (const QString fraction = number.captured(3); fraction.count(QLatin1Char('0')) != fraction.size())
        return refusedCell(named + QStringLiteral("소수라서 가져오지 않았습니다 (이 항목은 정수만 받습니다)."));
    // "-1,500.00" becomes "1500" here; leading zeros are dropped so that "007" takes one place of
    // the field, not three.
    QString digits = number.captured(2).remove(QLatin1Char(','));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Only zeros ("0", "000", "0.00") leave nothing; the result is 0, never "-0".
    if (digits.isEmpty())
        return 0LL;
    // A plus sign is simply dropped; a minus is put back and counts toward the width, so "-1500"
    // needs a field of 5.
    if (number.captured(1) == QLatin1String("-"))
        digits.prepend(QLatin1Char('-'));
    const int width = fieldWidth(table, field);
    bool ok = false;
    // Digits wider than the field are never parsed, leaving ok false; a width of 0 (no such field)
    // refuses every nonzero number, and toLongLong also sets ok false on overflow.
    const long long value = digits.size() <= width ? digits.toLongLong(&ok) : 0;
    if (!ok)
        return refusedCell(named + QStringLiteral("항목의 자릿수(%1자리)를 넘으므로 가져오지 않았습니다.").arg(width));
    return value;
}

xb::Result<QString> ImportedPhoneText(const QString& text, int width, const QString& cellName)
{
    // Its digits joined, a text of more than a number (an extension, words, two
    // numbers) would be stored as another number.
    const std::optional<QString> number = ReadPhoneNumber(text);
    // First test: the text must read as exactly one phone number.
    if (!number)
        return refusedCell(QStringLiteral("%1 \"%2\"은(는) 전화번호 하나로 읽을 수 없으므로 가져오지 않았습니다. %3.")
                               .arg(cellName, text.trimmed(), QString::fromUtf8(kPhoneNumberRule)));
    // Laid out, digits no phone has would be stored as a number nobody answers.
    if (const QString fault = PhoneDigitsFault(*number); !fault.isEmpty())
        return refusedCell(QStringLiteral("%1 \"%2\"은(는) 전화번호가 될 수 없으므로 가져오지 않았습니다: %3.")
                               .arg(cellName, text.trimmed(), fault));
    // Last test: the laid-out number must fit the field with every digit, else it is refused
    // rather than cut.
    if (std::optional<QString> phone = PhoneNumberInField(text, width))
        return *phone;
    return refusedCell(QStringLiteral("%1 \"%2\"은(는) 전화번호 칸(%3자)에 다 들어가지 않으므로 가져오지 않았습니다.")
                           .arg(cellName, text.trimmed())
                           .arg(width));
}

xb::Result<QString> ImportedPhoneCell(const QtTable& table, const QString& field, const ImportCells& cells,
                                      std::size_t cell)
{
    return ImportedPhoneText(cells[cell], fieldWidth(table, field), ImportCellName(cells, cell));
}

xb::Result<QString> ImportedPostCodeCell(const ImportCells& cells, std::size_t cell)
{
    const QString text = cells[cell].trimmed();
    // Text that IsEmptyBoxText takes as empty (a blank cell or the box's empty layout) is stored
    // blank.
    if (IsEmptyBoxText(text))
        return QString();
    // Five digits (the road-name code) or six (the lot-number code), in one run or
    // parted after the third by a dash or blanks, as the post-code box stores them.
    static const QRegularExpression code(QStringLiteral("^(\\d{3})\\s*-?\\s*(\\d{2,3})$"));
    const QRegularExpressionMatch m = code.match(text);
    // Three plus three digits get the dash ("123 456" and "123456" become "123-456"); three plus
    // two are joined ("062 36" and "06236" become "06236"); seven digits or letters fail to match.
    if (m.hasMatch())
        return m.captured(2).size() == 3 ? m.captured(1) + QLatin1Char('-') + m.captured(2) : m.captured(1) + m.captured(2);
    return refusedCell(QStringLiteral("%1 \"%2\"은(는) 우편번호가 될 수 없으므로 가져오지 않았습니다 "
                                      "(우편번호는 숫자 5자리 또는 6자리입니다).")
                           .arg(ImportCellName(cells, cell), text));
}

xb::Result<QString> ImportedTimeCell(const ImportCells& cells, std::size_t cell)
{
    QString text = cells[cell].trimmed();
    // A quote put before a time to keep it text is dropped before anything else is read.
    if (text.startsWith(QLatin1Char('"')))
        text = text.mid(1).trimmed();
    // Colons are removed for the emptiness test only, so that an empty time box "  :  " is taken
    // as blank.
    if (IsEmptyBoxText(QString(text).remove(QLatin1Char(':'))))
        return QString();
    // A date-time cell's time of day; hours and minutes parted by ':', '.' or blanks
    // (seconds after them are no part of the field); or the digits alone: "9", "905", "0905".
    static const QRegularExpression dateTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} (\\d{2}:\\d{2}:\\d{2})$"));
    static const QRegularExpression parted(
        QStringLiteral("^(\\d{1,2})\\s*(?:[:.]|\\s)\\s*(\\d{1,2})(?:\\s*[:.]\\s*(\\d{1,2}))?$"));
    static const QRegularExpression run(QStringLiteral("^\\d{1,4}$"));
    QString clock = text;
    // A date-time cell's text ends in HH:MM:SS, and only that clock part is read further; other
    // text is read as it stands.
    if (const QRegularExpressionMatch m = dateTime.match(text); m.hasMatch())
        clock = m.captured(1);
    int hours = -1;
    int minutes = -1;
    int seconds = 0;
    // Seconds are optional; a missing third group captures empty and toInt makes it 0, so "9:05"
    // and "9:05:30" both pass.
    if (const QRegularExpressionMatch m = parted.match(clock); m.hasMatch()) {
        hours = m.captured(1).toInt();
        minutes = m.captured(2).toInt();
        seconds = m.captured(3).toInt();
    } else if (run.match(clock).hasMatch()) {
        hours = clock.size() <= 2 ? clock.toInt() : clock.chopped(2).toInt();
        minutes = clock.size() <= 2 ? 0 : clock.right(2).toInt();
    }
    // Hours and minutes still -1 mean neither pattern matched; "9:75", "25:00" and seconds over 59
    // are refused too, while the seconds are never stored.
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds > 59)
        return refusedCell(QStringLiteral("%1 \"%2\"은(는) 시각으로 읽을 수 없으므로 가져오지 않았습니다 "
                                          "(00:00부터 23:59까지, 예: 09:05, 9:05, 9.05, 0905).")
                               .arg(ImportCellName(cells, cell), cells[cell].trimmed()));
    // Both parts padded to two digits: 9 and 5 give "09:05".
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

ImportCounts ImportSheetRows(const QList<QStringList>& rows, const QString& policy, const ImportRowHook& hook,
                             const std::function<void(int)>& step,
                             const QHash<int, QList<int>>& formulasWithoutResult, int columns)
{
    ImportCounts counts;
    // The data rows: every row after the header line, and no row past the last.
    counts.total = std::max(0, static_cast<int>(rows.size()) - 1);
    for (int r = 1; r < rows.size(); ++r) {
        if (step)
            step(r);
        // Each row gets fresh cells, and with them its own cuts list, so one row's cuts never
        // appear under another's.
        ImportCells cells;
        cells.header = rows[0];
        const QStringList& row = rows[r];
        // Only the first 100 columns reach the importer; cell 100 stays empty.
        for (int c = 0; c < 100 && c < row.size(); ++c)
            cells[static_cast<std::size_t>(c)] = row[c];
        QString result;
        // Only the columns the importer reads count.
        QList<int> withoutResult = formulasWithoutResult.value(r);
        // Formulas beyond the columns the importer reads are ignored: with columns 20, a formula
        // without result in column 25 does not refuse the row; the cap at 100 matches the cells
        // copied above.
        withoutResult.removeIf([columns](int c) { return c >= std::min(columns, 100); });
        // A formula without its result refuses the row before the hook sees it; with no hook and
        // no such formula the result stays empty and the row counts as stored.
        if (!withoutResult.isEmpty())
            result = RefusedRow(FormulasWithoutResultText(withoutResult, rows[0]));
        else if (hook)
            hook(policy, cells, result);
        if (result == QLatin1String("E"))
            ++counts.blanks;
        else if (result == QLatin1String("D"))
            ++counts.duplicates;
        else if (result.startsWith(kRefused)) {
            ++counts.refused;
            // The sheet's own row number: its header line is row 1.
            QString why = result.mid(kRefused.size()).simplified();
            // r is the list index with the header at 0, so list row 1 is sheet row 2.
            counts.refusals << QStringLiteral("엑셀 %1행: %2").arg(r + 1).arg(why);
        } else {
            // Stored: the cells it holds cut are named.
            for (const QString& cut : *cells.cuts)
                counts.cuts << QStringLiteral("엑셀 %1행: %2").arg(r + 1).arg(cut);
        }
    }
    return counts;
}

QString ImportSummaryText(const ImportCounts& counts)
{
    // Lines are separated by "\r"; the counts chain into one sentence, so the refused clause is
    // inserted only when there is one to keep the sentence's joins right.
    QString text = QStringLiteral("전체 자료갯수 ") + QString::number(counts.total) + QStringLiteral("중에 \r")
        + QStringLiteral("자료가 공백이라서 제외된 자료가 ") + QString::number(counts.blanks) + QStringLiteral("개 이고\r")
        + QStringLiteral("기존에 존재하는 자료라서 제외된 자료가 ") + QString::number(counts.duplicates);
    if (counts.refused > 0)
        text += QStringLiteral("개 이고\r저장할 수 없어서 제외된 자료가 ") + QString::number(counts.refused);
    // The stored count is processed(): total less blanks, duplicates and refusals.
    text += QStringLiteral("개 입니다.\r\r") + QStringLiteral("정상적으로 ") + QString::number(counts.processed())
        + QStringLiteral("개의 자료가 처리되었습니다.");
    if (counts.refused > 0)
        text += QStringLiteral("\r\r저장할 수 없었던 자료:") + NamedRefusalLines(counts.refusals);
    if (!counts.cuts.isEmpty())
        text += QStringLiteral("\r\r칸보다 길어 잘라서 넣은 자료 %1개:").arg(counts.cuts.size())
            + NamedRefusalLines(counts.cuts);
    return text;
}

QString NothingImportedText(const xb::Status& why, int rows)
{
    QString text = messageOf(why) +
                   QStringLiteral("\r\r엑셀 자료 %1개 중 아무것도 저장하지 않았습니다.").arg(rows);
    // Only a table another seat holds gets the line saying to press F12 again; any other failure
    // gives the reason alone.
    if (why.kind() == xb::ErrorKind::Busy)
        text += QStringLiteral("\r다른 곳의 작업이 끝난 뒤 자료저장[F12]을 다시 누르십시오.");
    return text;
}

QString NamedRefusalLines(const QStringList& refusals)
{
    QString text;
    for (const QString& line : refusals.mid(0, kNamedRefusals))
        text += QStringLiteral("\r") + line;
    // 13 reasons give 10 lines and then a line counting the other 3; ten or fewer give no count
    // line.
    if (refusals.size() > kNamedRefusals)
        text += QStringLiteral("\r외 %1개").arg(refusals.size() - kNamedRefusals);
    return text;
}

// ---- the policy question ----

FormExcel2Stat::FormExcel2Stat(QWidget* parent) : PlacedDialog(QStringLiteral("Excel2Stat"), 200, 200, parent)
{
    setWindowTitle(QStringLiteral(" 엑셀자료저장"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("엑셀자료를 저장할 때 다음과 같이 처리합니다"), this));
    const QString texts[3] = {QStringLiteral("1. 중복된 자료가 있으면 건너 뜁니다"),
                              QStringLiteral("2. 중복된 자료가 있으면 덮어씁니다"),
                              QStringLiteral("3. 기존 자료를 모두 삭제하고 새로 저장합니다")};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(texts[i], this);
        layout->addWidget(choices_[i]);
    }
    // Skipping duplicates is the default; cancelling leaves Policy at "stop".
    choices_[0]->setChecked(true);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("선택[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    choose_ = buttons.confirm;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
}

void FormExcel2Stat::confirm()
{
    // The index of the checked button picks the policy; the buttons are exclusive, so one is
    // checked.
    static const QString policies[3] = {QStringLiteral("skip"), QStringLiteral("over"), QStringLiteral("init")};
    for (int i = 0; i < 3; ++i)
        if (choices_[i]->isChecked())
            Policy = policies[i];
    accept();
}

// ---- the import window ----

FormExcel2DBF::FormExcel2DBF(QWidget* parent) : PlacedDialog(QString(), 0, 0, parent)
{
    setWindowTitle(QStringLiteral(" XLS 관리"));
    title_ = new QLabel(this);
    grid_ = new QTableView(this);
    // The grid shows rows_ directly, read-only, so what the user sees is exactly what
    // ImportSheetRows reads.
    grid_->setModel(&rows_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    grid_->verticalHeader()->setDefaultSectionSize(16);
    progress_ = new QProgressBar(this);
    progress_->hide();

    open_ = button(QStringLiteral("XLS열기[F2]"), this);
    save_ = button(QStringLiteral("자료저장[F12]"), this);
    close_ = button(QStringLiteral("닫기[Esc]"), this);
    help_ = button(QStringLiteral("도움말[F1]"), this);
    // Saving waits until a workbook has been asked for.
    save_->setEnabled(false);
    connect(open_, &QPushButton::clicked, this, &FormExcel2DBF::OpenWorkbook);
    connect(save_, &QPushButton::clicked, this, &FormExcel2DBF::ImportRows);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("u_cow135"), QStringLiteral("u")); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_);
    buttons->addStretch();
    buttons->addWidget(open_);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(grid_, 1);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(800, 500);
}

void FormExcel2DBF::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only the first show asks for a workbook; showing the window again keeps its grid.
    if (shown_)
        return;
    shown_ = true;
    title_->setText(Title);
    // The file question comes once the window stands on screen.
    QTimer::singleShot(0, this, &FormExcel2DBF::OpenWorkbook);
}

void FormExcel2DBF::OpenWorkbook()
{
    // No new workbook can be loaded while rows are being imported.
    if (busy())
        return;
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = windowTitle().trimmed();
    request.filter = QStringLiteral("Excel Files (*.xlsx *.xls)");
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString path = PickFile(this, request);
    // A cancelled dialog leaves the grid and its formula list as they were.
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WorkbookSheet sheet = ReadFirstSheet(path);
    QApplication::restoreOverrideCursor();
    if (sheet.ok) {
        // The formula list is replaced together with the rows, so it always describes the sheet in
        // the grid.
        formulasWithoutResult_ = std::move(sheet.formulasWithoutResult);
        rows_.setRows(std::move(sheet.rows));
        grid_->resizeColumnsToContents();
    } else {
        // The reader's reason (not a workbook, damaged, cannot be opened) goes under it.
        ShowMessageOK(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.\r") + sheet.error);
    }
    save_->setEnabled(true);
}

bool FormExcel2DBF::emptyTable()
{
    xb::Status emptied = xb::Status::failure(xb::ErrorKind::BadInput, "테이블이 열려 있지 않습니다.");
    xb::Status reopened;
    if (Table) {
        // The current order is remembered because the table is closed and reopened twice.
        const int order = Table->order();
        Table->close();
        // Emptying needs the table opened exclusively; any other seat using it makes open fail
        // with Busy.
        Table->setExclusive(true);
        emptied = Table->open();
        if (emptied)
            emptied = Table->zap();
        // Shared again in every case, before any message keeps the other seats waiting.
        Table->close();
        Table->setExclusive(false);
        reopened = Table->open();
        if (reopened)
            reopened = Table->setOrder(order);
        if (reopened)
            reopened = Table->goTop();
    }
    // With no Table, emptied keeps the failure set above and that reason is shown.
    if (!emptied) {
        // Only another seat's hold is worded as one; a failing file says what failed.
        if (emptied.kind() != xb::ErrorKind::Busy)
            return ShowTableError(emptied);
        ShowMessageOK(QStringLiteral("데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r"
                                     "모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 확인하시고\r"
                                     "컴퓨터를 껏다 키신후에 다시 실행하십시오."));
        return false;
    }
    ShowMessageOK(QStringLiteral("관련 자료를 삭제하였습니다"));
    // A table that did not open again cannot take the rows.
    return ShowTableError(reopened);
}

void FormExcel2DBF::ImportRows()
{
    // F12 reaches this even while busy or before a workbook was asked for; both are ignored.
    if (busy() || !save_->isEnabled())
        return;
    FormExcel2Stat stat(this);
    stat.exec();
    const QString policy = stat.Policy;
    // A cancelled question imports nothing.
    if (policy == QLatin1String("stop"))
        return;
    // "init" passes three gates in order: the caller's veto, the user's confirmation, then
    // emptying; the table is emptied only after all of these.
    if (policy == QLatin1String("init")) {
        if (OnAllowInit && !OnAllowInit())
            return;
        if (!AskYesNo(QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?")))
            return;
        if (!emptyTable())
            return;
    }

    if (OnHeader)
        OnHeader(rows_.rows().value(0));
    ImportCounts counts;
    xb::Status stored;
    runBusy({open_, save_, close_, help_}, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int rows = std::max(0, rows_.rowCount() - 1);
        // Work after the rows (RunAsOne's) takes the bar's last step.
        progress_->setRange(0, RunAsOne ? rows + 1 : rows);
        progress_->setValue(0);
        progress_->resetFormat();
        progress_->show();
        const auto importRows = [&] {
            counts = ImportSheetRows(
                rows_.rows(), policy, OnImportRow,
                [this](int row) {
                    // Events are processed on each row so the bar repaints while the loop runs on
                    // the window's thread.
                    QApplication::processEvents();
                    progress_->setValue(row);
                },
                formulasWithoutResult_, ReadColumns);
            if (RunAsOne && !FinishingText.isEmpty()) {
                progress_->setFormat(FinishingText);
                QApplication::processEvents();
            }
        };
        // Without RunAsOne, stored is never set by the import.
        if (RunAsOne)
            stored = RunAsOne(importRows);
        else
            importRows();
        progress_->hide();
        QApplication::restoreOverrideCursor();
    });

    if (!stored) {
        // The window stays open after RunAsOne's failure, so the same rows can be imported again.
        ShowMessageOK(NothingImportedText(stored, std::max(0, rows_.rowCount() - 1)));
        return;
    }
    ShowMessageOK(ImportSummaryText(counts));
    // Accepted only after the summary has been shown.
    accept();
}

void FormExcel2DBF::keyPressEvent(QKeyEvent* event)
{
    // While importing, every key is ignored, Esc included.
    if (busy())
        return;
    switch (event->key()) {
    case Qt::Key_F1:
        help_->click();
        return;
    case Qt::Key_F2:
        open_->click();
        return;
    default:
        PlacedDialog::keyPressEvent(event); // F12 imports, Esc closes
    }
}

} // namespace nq
