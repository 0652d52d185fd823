/*
 * Gathers the consultation window's dialogs and helpers. These are the quick search setup and its
 * filter builder, the sort list, the multi-condition setup and the expression read back from its
 * settings, the bulk delete by consultation date, the report and receipt-printer settings, and the
 * import of one spreadsheet row. The search and scope builders only return setups and expressions
 * for the shared dialogs and the table to apply. FormKVFrontComp filters the caller's open table
 * itself, deletes what remains and restores the view. KVFrontImport::importRow decides whether
 * each row is empty, refused, a duplicate or written.
 */
#include "customers/kv_front_dialogs.h"

#include "common/data/consultation_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "common/widgets/record_loop.h"
#include "common/widgets/tx_edit.h"
#include "customers/form_kv_front.h"
#include "customers/kv_prt3_l.h"
#include "platform/ini_file.h"
#include "xbase/expr.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nq {
namespace {

// Typed text enters an expression only as a quoted xBase literal.
QString quoted(const QString& value)
{
    return QString::fromStdString(xb::quoteLiteral(value.toStdString()));
}

// Removes blanks, and with dashes set also hyphens, so phone-style searches compare digits only;
// for example, " 010-12 " becomes 01012.
QString withoutBlanks(QString text, bool dashes)
{
    text.remove(QLatin1Char(' '));
    if (dashes)
        text.remove(QLatin1Char('-'));
    return text;
}

// The text of an empty date box under the 9999.99.99 mask.
const QString kEmptyDate = QStringLiteral("    .  .  ");

// Accepts only a real calendar day in yyyy.MM.dd, so a month of 13 or a partly typed box fails.
bool wholeDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy.MM.dd")).isValid();
}

} // namespace

// Empty or blank text gives an empty filter. Otherwise the result is the xBase $ test, which is
// true when the quoted text occurs inside the field. Mode 0 ignores blanks and dashes against
// KVFRONT65. Mode 1 uses the trimmed date text against KVFRONT01. Mode 2 drops blanks against
// KVFRONT03. Every other mode searches KVFRONT88 without blanks.
QString ConsultationSearchFilter(int item, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    switch (item) {
    case 0: return quoted(withoutBlanks(text, true)) + QStringLiteral(" $ KVFRONT65");
    case 1: return quoted(text.trimmed()) + QStringLiteral(" $ KVFRONT01");
    case 2: return quoted(withoutBlanks(text, false)) + QStringLiteral(" $ KVFRONT03");
    default: return quoted(withoutBlanks(text, false)) + QStringLiteral(" $ KVFRONT88");
    }
}

QuickSearchSetup KVFrontSeekSetup(const QString& baseFilter)
{
    QuickSearchSetup s;
    s.placeKey = QStringLiteral("KVFrontSeek");
    s.top = 230;
    s.left = 40;
    s.modeKey = QStringLiteral("KVFrontSeek");
    s.modes = {QStringLiteral("1. 고객정보+전화번호+상담제목"), QStringLiteral("2. 상담일자"), QStringLiteral("3. 상 담 자"),
               QStringLiteral("4. 상담내용")};
    s.findButton = true;
    s.gridMenu = true;
    s.blankMessage = QString::fromUtf8(kSeekBlank);
    s.columns = {{"KVFRONT01", "상담일자", 80}, {"KVFRONT02", "시간", 45},     {"KVFRONT03", "상 담 자", 70},
                 {"KVFRONT04", "고객정보", 150}, {"KVFRONT05", "전화번호", 100}, {"KVFRONT12", "휴대폰번호", 100},
                 {"KVFRONT06", "상담제목", 200}, {"KVFRONT77", "구분", 40}};
    // A base filter that selects nothing is still the list's range: a record found
    // outside it would be one the list leaves out.
    s.baseFilter = baseFilter;
    s.open = [](QtTable& t) {
        xb::Status st = OpenTableKVFRONT(GetDataFolder(), t, false, false);
        // The table is put into KVFRONT01 order after opening; a failed open, or a failed order,
        // is returned as it is.
        return st ? t.setOrder(QStringLiteral("KVFRONT01")) : st;
    };
    s.search = [](QuickSearchDialog& d, int mode, const QString& text) {
        // The mode's filter is combined with the caller's base filter before the table is filtered
        // and counted.
        return FilterAndCount(d.table(), WithBaseFilter(ConsultationSearchFilter(mode, text), d.setup().baseFilter));
    };
    // The search box starts with a single blank, which ConsultationSearchFilter turns into an
    // empty filter.
    s.shown = [](QuickSearchDialog& d) { d.setSearchText(QStringLiteral(" ")); };
    return s;
}

QVector<SortItem> KVFrontSortItems()
{
    return {{QStringLiteral("1. 상담일자+시간순"), 1}, {QStringLiteral("2. 상담자+상담일자순"), 2},
            {QStringLiteral("3. 고객번호순"), 3},      {QStringLiteral("4. 고객정보순"), 4},
            {QStringLiteral("5. 처리자+처리일자순"), 5}};
}

namespace {

const QString kScopeSection = QStringLiteral("KVFront");

// Text rows test their input trimmed.
ConditionRow textRow(const char* caption, const char* key, ConditionTest test, int width, const char* field)
{
    ConditionRow r{QString::fromUtf8(caption), QString::fromLatin1(key), test, width, QString::fromLatin1(field)};
    r.trimmed = true;
    return r;
}

// Date rows are from/to ranges of ten characters, typed under the ####.##.## mask.
ConditionRow dateRow(const char* caption, const char* key, const char* field)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(key), ConditionTest::Range, 10, QString::fromLatin1(field),
            QStringLiteral("####.##.##")};
}

// This is the screen order of the nine rows. KVFrontScopeExpression picks rows by index, so a row
// added or moved here must be matched there.
QVector<ConditionRow> scopeRows()
{
    return {dateRow("상담일자", "F01", "KVFRONT01"),
            textRow("상 담 자%", "F03", ConditionTest::Equals, 10, "KVFRONT03"),
            textRow("고객정보%", "F04", ConditionTest::Contains, 30, "KVFRONT04"),
            textRow("전화번호%", "F05", ConditionTest::Contains, 30, "KVFRONT05"),
            textRow("상담제목%", "F06", ConditionTest::Contains, 30, "KVFRONT06"),
            textRow("기타사항%", "F11", ConditionTest::Contains, 30, "KVFRONT11"),
            dateRow("처리일자", "F07", "KVFRONT07"),
            textRow("처 리 자%", "F09", ConditionTest::Equals, 10, "KVFRONT09"),
            textRow("상담내용%", "F88", ConditionTest::Contains, 22, "KVFRONT88")};
}

} // namespace

ConditionSetup KVFrontScopeSetup()
{
    ConditionSetup s;
    s.settingsFile = QString::fromLatin1(kKVFrontIni);
    s.section = kScopeSection;
    s.placeKey = QStringLiteral("KVFrontScope");
    s.top = 250;
    s.left = 370;
    s.rows = scopeRows();
    return s;
}

// Rebuilds the saved conditions without showing the dialog. For each row, C plus the key says
// whether the row is ticked (Y), and F plus the key and T plus the key give the from and to
// values. Absent keys default to N and _.
QString KVFrontScopeExpression()
{
    // The screen shows the memo last; the expression tests it before the done date.
    const QVector<ConditionRow> screen = scopeRows();
    const IniFile ini(settingsFile(QString::fromLatin1(kKVFrontIni)));
    QVector<ConditionRow> rows;
    QVector<ConditionValue> values;
    // Index 8, the memo row, is placed before 6 and 7, the done date and the handler.
    for (int i : {0, 1, 2, 3, 4, 5, 8, 6, 7}) {
        const ConditionRow& row = screen[i];
        ConditionValue v;
        v.on = ini.readString(kScopeSection, QStringLiteral("C") + row.key, QStringLiteral("N")) == u"Y";
        v.from = ini.readString(kScopeSection, QStringLiteral("F") + row.key, QStringLiteral("_"));
        v.to = ini.readString(kScopeSection, QStringLiteral("T") + row.key, QStringLiteral("_"));
        rows.push_back(row);
        values.push_back(v);
    }
    return BuildConditionExpression(rows, values);
}

FormKVFrontComp::FormKVFrontComp(QtTable& table, const QString& baseFilter, QWidget* window, QWidget* parent)
    : PlacedDialog(QStringLiteral("KVFrontComp"), 270, 310, parent), table_(table), baseFilter_(baseFilter),
      window_(window)
{
    setWindowTitle(QStringLiteral(" 일괄삭제"));
    applyFormColor(this);
    auto* group = new QGroupBox(QStringLiteral(" 상담일자 범위지정 "), this);
    auto* rows = new QVBoxLayout(group);
    auto makeDate = [&](const QString& name, const QString& caption) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(caption, group));
        auto* edit = new TxEdit(group);
        edit->setObjectName(name);
        edit->setTextFormat(QStringLiteral("9999.99.99"));
        edit->setText(kEmptyDate);
        line->addWidget(edit);
        rows->addLayout(line);
        return edit;
    };
    from_ = makeDate(QStringLiteral("xEditFrom"), QStringLiteral("시작일자"));
    to_ = makeDate(QStringLiteral("xEditTo"), QStringLiteral("종료일자"));
    connect(from_, &TxEdit::exited, this, [this] {
        // The empty date text starts with blanks, which sort below 0, so an empty end date takes
        // the start date when focus leaves the start box.
        if (to_->text() < QStringLiteral("0000.00.00"))
            to_->setText(from_->text());
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(new QLabel(QStringLiteral("상담일자 범위를 YYYY.MM.DD 형식으로"), this));
    layout->addWidget(new QLabel(QStringLiteral("입력하면 해당범위내의 상담자료를 "), this));
    auto* red = new QLabel(QStringLiteral("삭제"), this);
    red->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(red);
    layout->addWidget(new QLabel(QStringLiteral("합니다."), this));
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    layout->addLayout(buttons.row);
}

void FormKVFrontComp::confirm()
{
    const QString from = from_->text();
    const QString to = to_->text();
    // Both dates must be real days, and the start must be no later than the end; as text in this
    // layout, that comparison follows calendar order.
    if (!wholeDate(from) || !wholeDate(to) || from > to) {
        ShowMessageOK(QStringLiteral("상담일자 범위를 YYYY.MM.DD 형식으로 바르게 입력하세요.\r시작일자가 종료일자보다 늦을 수 없습니다."));
        from_->setFocus();
        return;
    }
    if (!table_.isOpen())
        return;
    // The view's own filter (a multi-select, the same customer) stays in force.
    const QString view = table_.filter();
    const int order = table_.order();
    const QString range = QStringLiteral("KVFRONT01 >= %1 .and. KVFRONT01 <= %2").arg(quoted(from), quoted(to));
    SearchOutcome counted;
    {
        WaitCursor wait;
        // The date range is combined with the view filter, so only records the list shows are
        // counted and deleted.
        counted = FilterAndCount(table_, WithBaseFilter(range, view));
    }
    auto restore = [&] {
        // An empty view filter is cleared rather than set. Each later step runs only if the one
        // before it succeeded, and the first failure is shown.
        xb::Status s = view.isEmpty() ? (table_.clearFilter(), xb::Status()) : table_.setFilter(view);
        if (s)
            s = table_.setOrder(order);
        if (s)
            s = table_.goBottom();
        ShowTableError(s);
    };
    // Every early exit restores the view first, so the list never stays on the delete range.
    if (!counted.status) {
        restore();
        ShowTableError(counted.status);
        return;
    }
    if (counted.count == 0) {
        restore();
        ShowMessageOK(QStringLiteral("%1 ~ %2 상담자료가 없습니다.").arg(from, to));
        return;
    }
    QString question = QStringLiteral("%1 ~ %2 상담자료 %3건을 삭제하겠습니까?").arg(from, to).arg(counted.count);
    // The question warns that only the visible records will go when either the caller's filter or
    // the view's own filter is set.
    if (!baseFilter_.isEmpty() || !view.isEmpty())
        question += QStringLiteral("\r(현재 화면에 보이는 자료만)");
    if (!AskYesNo(question)) {
        restore();
        return;
    }
    deleted_ = 0;
    xb::Status failed;
    {
        RecordLoop loop(table_, QStringLiteral("상담자료 삭제중"));
        loop.freeze(window_);
        loop.freeze(this);
        // Deleted records leave no place to return to, so restore below moves to the bottom
        // instead.
        loop.setRestorePlace(false);
        loop.run([&](QtTable& t) {
            // Each record is locked, deleted and released. The first failure is kept and stops the
            // loop, so deleted_ counts only records actually deleted.
            xb::Status s = t.lockRecord();
            if (s)
                s = ReleaseRecord(t, t.deleteRecord());
            if (!s) {
                failed = s;
                return false;
            }
            ++deleted_;
            return true;
        });
    }
    restore();
    // A failure is shown first, then the count. The dialog closes with OK even after a partial
    // delete.
    if (!failed)
        ShowTableError(failed);
    ShowMessageOK(QStringLiteral("%1건을 삭제하였습니다.").arg(deleted_));
    accept();
}

FormKVFrontSet::FormKVFrontSet(QWidget* parent) : PlacedDialog(QStringLiteral("KVFrontSet"), 120, 20, parent)
{
    setWindowTitle(QStringLiteral(" 환경설정"));
    applyFormColor(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* rows = new QVBoxLayout(page);
    rows->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요"), page));
    choices_[0] = new QRadioButton(QStringLiteral("상담일자,고객정보,전화번호,상담제목,처리일자,상담자, 처리자,메모장 6줄 "), page);
    choices_[1] = new QRadioButton(
        QStringLiteral("고객명,고객주소,기타사항1,기타사항2,상담제목,접수일,처리일,휴대폰,전화번호 2줄"), page);
    for (QRadioButton* r : choices_) {
        r->setAutoExclusive(true);
        rows->addWidget(r);
    }
    rows->addWidget(new QLabel(QStringLiteral("2. 영수증프린터 (장치 경로나 파일, 비워두면 인쇄설정대로 출력)"), page));
    port_ = new QLineEdit(ReceiptPort(), page);
    port_->setObjectName(QStringLiteral("xEditReceiptPort"));
    rows->addWidget(port_);
    tabs->addTab(page, QStringLiteral(" 보 고 서 "));
    // RFORM defaults to 1; a stored value other than 1 or 2 leaves both choices unticked.
    const QString stored = IniFile(settingsFile(QString::fromLatin1(kKVFrontIni)))
                               .readString(QString::fromLatin1(kKVFrontIniSection), QStringLiteral("RFORM"), QStringLiteral("1"))
                               .trimmed();
    if (stored == u"1")
        choices_[0]->setChecked(true);
    else if (stored == u"2")
        choices_[1]->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    layout->addLayout(buttons.row);
}

void FormKVFrontSet::confirm()
{
    // With neither choice ticked, RFORM is written empty.
    const QString value = choices_[0]->isChecked() ? QStringLiteral("1")
                          : choices_[1]->isChecked() ? QStringLiteral("2")
                                                     : QString();
    const QString section = QString::fromLatin1(kKVFrontIniSection);
    xb::Status saved = ensureSettingsFolder();
    if (saved)
        saved = IniFile(settingsFile(QString::fromLatin1(kKVFrontIni)))
                    .writeStrings({{section, QStringLiteral("RFORM"), value},
                                   {QString::fromLatin1(kReceiptPortSection), QString::fromLatin1(kReceiptPortKey),
                                    port_->text().trimmed()}});
    // If the folder cannot be made or the write fails, the dialog stays open and shows the reason.
    if (!saved) {
        ShowMessageOK(QStringLiteral("환경설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
        return;
    }
    accept();
}

namespace {

// A time cell as the export writes it: a leading double quote keeps characters 2 to 6.
QString timeCell(const QString& cell)
{
    // For example, a cell reading "09:05 gives 09:05; a cell without the leading quote is kept as
    // it is.
    return cell.startsWith(QLatin1Char('"')) ? cell.mid(1, 5) : cell;
}

QString dateCell(const QString& cell)
{
    // The cell is trimmed first, so a padded cell normalises like a bare one.
    return NormalizeDateText(cell.trimmed());
}

} // namespace

void KVFrontImport::importRow(const QString& policy, const ImportCells& cells, QString& result)
{
    const QString date = dateCell(cells[0]);
    const QString time = timeCell(cells[1]);
    const QString joined = (date + time).trimmed();
    // A row with no date and no time, or with only the empty date mask, gets the result E and is
    // not written.
    if (joined.isEmpty() || date + time == kEmptyDate || joined == kEmptyDate.trimmed()) {
        result = QStringLiteral("E");
        return;
    }
    // A date that names no day or a time the day lacks refuses the row; a time is
    // stored whole ("9:05" as 09:05), so that the day's consultations sort by it.
    const xb::Result<QString> day = ImportedDateCell(cells, 0);
    const xb::Result<QString> at = ImportedTimeCell(cells, 1);
    // A blank done day is stored as the consultation window stores its box left empty.
    const xb::Result<QString> doneDay = [&cells]() -> xb::Result<QString> {
        xb::Result<QString> read = ImportedDateCell(cells, 13);
        if (read && read->isEmpty())
            return QString::fromUtf16(kEmptyDateMask);
        return read;
    }();
    const xb::Result<QString> doneAt = ImportedTimeCell(cells, 14);
    // All four date and time cells are checked before anything is looked up; the first failure
    // refuses the row with its message.
    for (const xb::Result<QString>* checked : {&day, &at, &doneDay, &doneAt})
        if (!*checked) {
            result = RefusedRow(messageOf(checked->status()));
            return;
        }
    // A customer number cut to its field would name another customer.
    const QString customer = cells[3].trimmed();
    if (QString refused = KeyTooWide(table_, QString::fromLatin1(consult::Number), cells, 3, customer);
        !refused.isEmpty()) {
        result = refused;
        return;
    }
    // A phone cut to its field would be another number.
    const xb::Result<QString> phone = ImportedPhoneCell(table_, QString::fromLatin1(consult::Phone), cells, 5);
    const xb::Result<QString> mobile = ImportedPhoneCell(table_, QString::fromLatin1(consult::Mobile), cells, 6);
    if (!phone || !mobile) {
        // When both phones fail, the error of the first phone is the one reported.
        result = RefusedRow(messageOf((phone ? mobile : phone).status()));
        return;
    }
    QString memo = cells[17];
    // Line ends become CRLF only when the memo contains none; a memo with any CRLF is stored as it
    // came.
    if (!memo.contains(QStringLiteral("\r\n")))
        memo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // A text longer than its field is stored cut, the cut named in the summary.
    const auto text = [&](const char* field, std::size_t cell) {
        return ImportedTextCell(table_, QString::fromLatin1(field), cells, cell, cells[cell].trimmed());
    };
    // The order of these values matters below: index 2 is the counsellor, 4 the customer and 7 the
    // title.
    const FieldTexts values = {
        {consult::Date, *day},
        {consult::Time, *at},
        {consult::Counsellor, text(consult::Counsellor, 2)},
        {consult::Number, PadLeft(customer, 10)},
        {consult::Customer, text(consult::Customer, 4)},
        {consult::Phone, *phone},
        {consult::Mobile, *mobile},
        {consult::Title, text(consult::Title, 7)},
        {QStringLiteral("KVFRONT11"), text("KVFRONT11", 8)},
        {QStringLiteral("KVFRONT13"), text("KVFRONT13", 9)},
        {QStringLiteral("KVFRONT14"), text("KVFRONT14", 10)},
        {QStringLiteral("KVFRONT15"), text("KVFRONT15", 11)},
        {QStringLiteral("KVFRONT16"), text("KVFRONT16", 12)},
        {consult::DoneDate, *doneDay},
        {consult::DoneTime, *doneAt},
        {consult::Handler, text(consult::Handler, 15)},
        {consult::Done, text(consult::Done, 16)},
    };
    // The same consultation is the one of the same date, time, counsellor, customer
    // and title as stored: a key of the stored widths, so that an empty time or
    // counsellor does not stand for "any", and two consultations of one minute by
    // one counsellor stay two.
    const QString key = PadRight(*day, consult::DateWidth) + PadRight(*at, consult::TimeWidth) +
                        PadRight(values[2].second, consult::CounsellorWidth);
    // Turns a value into its form as the table gives it back: padded to the field width, then
    // trimmed.
    auto stored = [](const QString& text, int width) { return PadRight(text, width).trimmed(); };
    bool same = false;
    xb::Status s = table_.setOrder(QStringLiteral("KVFRONT01"));
    if (s) {
        // Positions at the key in KVFRONT01 order, then walks on while date, time and counsellor
        // still equal the key, looking for the same customer and title.
        const xb::Result<bool> hit = table_.seek(key);
        s = hit.status();
        for (; s && !table_.eof(); s = table_.skip()) {
            if (table_.text(consult::Date) + table_.text(consult::Time) + table_.text(consult::Counsellor) != key)
                break;
            if (table_.trimmed(consult::Customer) == stored(values[4].second, 30) &&
                table_.trimmed(consult::Title) == stored(values[7].second, 40)) {
                same = true;
                break;
            }
        }
    }
    // A failed order, seek or skip refuses the row, so a second copy cannot slip in unseen.
    if (!s) {
        result = RefusedRow(messageOf(s));
        return;
    }
    // Any policy other than over keeps the stored consultation and gives the result D.
    if (same && policy != u"over") {
        result = QStringLiteral("D");
        return;
    }
    // Under over, the record the search stopped on is locked and overwritten; otherwise a new
    // record is appended. Field writes stop at the first failure. The memo and the search key,
    // built from the written fields, come after.
    s = same ? table_.lockRecord() : table_.append();
    if (s) {
        xb::Status w;
        for (const auto& [field, text] : values)
            if (w = table_.setText(field, text); !w)
                break;
        if (w)
            w = table_.setMemo(consult::Text, memo);
        if (w)
            w = table_.setText(consult::SearchKey, ConsultationSearchKey(table_));
        // The record is released with the status of the writes, and what the release returns
        // decides between N and a refusal.
        s = ReleaseRecord(table_, w);
    }
    // A row that could not be written is refused by its reason, never counted blank.
    result = s ? QStringLiteral("N") : RefusedRow(messageOf(s));
}

// Clearing all data before an import needs both the delete right and the admin right; without them
// the user is told, and init is refused.
bool KVFrontImport::allowInit()
{
    if (CanDelete() && CanAdmin())
        return true;
    ShowMessageOK(QStringLiteral("기존자료를 모두 지우고 가져오기(init)는\r삭제권한과 관리자권한이 있어야 합니다."));
    return false;
}

} // namespace nq
