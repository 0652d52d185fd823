/*
 * Runs the monthly cash book on the shared money-book window, with one table per month keyed by
 * year and month. year_ and month_ pick the open month; openTable resets them to today's month,
 * and the month buttons go through showMonth, which refuses while editing. yearMonth and
 * daysInMonth feed the labels, the day check, reports and balance runs. applyVat works out the VAT
 * in the boxes; writeWorkedOut works it out again at save time when stored inputs changed
 * meanwhile. Balances run over the whole month after each save or delete and on F7.
 */
#include "books/form_coin_main.h"

#include "books/balance_runs.h"
#include "books/form_coin_before.h"
#include "books/form_kv_scope93.h"
#include "books/kv_prt91.h"
#include "books/kv_prt92.h"
#include "books/kv_prt97.h"
#include "books/kv_coin_import.h"
#include "books/money_book_excel.h"
#include "common/data/period_tables.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/tx_table.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nq {
namespace {

// The day box holds just two digits under its mask and has no kRequired, so checkEntry enforces
// its range. KVB05 is the check box whose stored text storedVatInputs compares with "VAT".
const WindowFields& kFields = declareFields({"FormCoinMain", "DBYYYYMM.DBF", {
    {"xEditKVB01", "KVB01", FieldShape::AsStored, {" 적요일자", "99"}},
    {"xEditKVB02", "KVB02", FieldShape::AsStored, {"*적    요", "", 12}},
    {"xEditKVB12", "KVB12", FieldShape::Amount, {" 지 출 액", "999,999,999"}},
    {"xEditKVB11", "KVB11", FieldShape::Amount, {" 수 입 액", "999,999,999"}},
    {"CheckBoxKVB05", "KVB05", FieldShape::Check, "VAT", ""},
    {"xEditKVB14", "KVB14", FieldShape::Amount, {" 부 가 세", "99,999,999"}},
    {"xEditKVB03", "KVB03", FieldShape::Trimmed, {"비    고", "", 26}},
    {"xEditKVB04", "KVB04", FieldShape::Trimmed, {"기타사항", "", 26}},
    {"Memo09", "KVB09", FieldShape::Memo}}});

using VatInputs = FormCoinMain::VatInputs;

// The VAT part of the row's amount (the expense, or the income when there is none)
// when the amount includes VAT, else 0.
long long VatOf(const VatInputs& in)
{
    // Example: an expense of 0 and an income of 11000 with VAT included give VatOfGross(11000). A
    // negative expense also falls back to the income.
    return in.included ? VatOfGross(in.expense <= 0 ? in.income : in.expense) : 0;
}

// Reads the same three inputs from the stored row in the same order as shownVatInputs, so the two
// compare field by field.
VatInputs storedVatInputs(const QtTable& t)
{
    return {t.integer(QStringLiteral("KVB12")), t.integer(QStringLiteral("KVB11")),
            t.trimmed(QStringLiteral("KVB05")) == QLatin1String("VAT")};
}

// No master field, open function or pick is set; openTable and showMonth open the month table. The
// columns come from CashGridColumns, so this grid matches FormCoinBefore.
BookLook coinLook()
{
    BookLook look;
    look.objectName = QStringLiteral("FormCoinMain");
    look.title = QStringLiteral(" 금전관리");
    look.key = QStringLiteral("CoinMain");
    look.top = 120;
    look.left = 12;
    look.columns = &CashGridColumns();
    look.fields = &kFields;
    look.checkCaptions = {{QStringLiteral("CheckBoxKVB05"), QStringLiteral("부가세가 포함되어있습니다.")}};
    look.keyColumn = QStringLiteral("KVB13");
    look.find.placeKey = QStringLiteral("CoinFound");
    look.find.top = 290;
    look.find.left = 400;
    look.find.fields = {QStringLiteral("KVB02"), QStringLiteral("KVB03")};
    look.find.hint = QStringLiteral("적요,비고중 한가지로 검색할 수 있습니다.");
    look.findShowsState = false;
    look.sortItems = {{QStringLiteral("적요일자순"), 1}, {QStringLiteral("적요순"), 2}, {QStringLiteral("비고순"), 3}};
    look.sortKey = QStringLiteral("CoinSort");
    look.sortTop = 300;
    look.sortLeft = 450;
    return look;
}

} // namespace

// The year and month labels and the month buttons go in the top row, ahead of the stretch that
// closes it.
FormCoinMain::FormCoinMain(QWidget* parent) : MoneyBookWindow(coinLook(), parent)
{
    yearLabel_ = new QLabel(this);
    yearLabel_->setObjectName(QStringLiteral("LabelYY"));
    monthLabel_ = new QLabel(this);
    monthLabel_->setObjectName(QStringLiteral("LabelMM"));
    topRow()->addWidget(yearLabel_);
    topRow()->addWidget(new QLabel(QStringLiteral("년"), this));
    topRow()->addWidget(monthLabel_);
    topRow()->addWidget(new QLabel(QStringLiteral("월"), this));
    // Each button takes no focus and is never an auto-default button. It is kept in monthButtons_
    // so stateChangedHook can disable it while editing.
    const auto monthButton = [this](const QString& caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, std::move(action));
        topRow()->addWidget(b);
        monthButtons_.push_back(b);
    };
    // Month 1 steps back to December of the year before, and month 12 steps forward to January of
    // the next year.
    monthButton(QStringLiteral("이전달"), [this] {
        month_ == 1 ? showMonth(year_ - 1, 12) : showMonth(year_, month_ - 1);
    });
    monthButton(QStringLiteral("다음달"), [this] {
        month_ == 12 ? showMonth(year_ + 1, 1) : showMonth(year_, month_ + 1);
    });
    monthButton(QStringLiteral("금월"), [this] {
        const QDate today = currentDate();
        showMonth(today.year(), today.month());
    });
    // The picked date is read with its year in the first four characters and its month at
    // positions five and six.
    monthButton(QStringLiteral("달력보기"), [this] {
        QString date;
        if (PickDate(date, this))
            showMonth(date.left(4).toInt(), date.mid(5, 2).toInt());
    });
    topRow()->addStretch();

    // The kind of the summary: shown, never stored.
    kind_ = new TxEdit(this);
    kind_->setObjectName(QStringLiteral("xEditGubun"));
    kind_->setReadOnly(true);
    kind_->setFocusPolicy(Qt::NoFocus);
    kind_->setMaximumWidth(60);
    entryLayout()->addWidget(kind_, 1, 2, Qt::AlignLeft | Qt::AlignTop);   // beside the summary

    addCommand(Qt::Key_F7, QStringLiteral("잔액계산[F7]"), [this] { recalcMonth(); });
    addReportCommand(Qt::Key_F8, QStringLiteral("기간별 세부내역서[F8]"), QStringLiteral("91"));
    addReportCommand(Qt::Key_F9, QStringLiteral("적요별 집계현황표[F9]"), QStringLiteral("92"));
    addReportCommand(Qt::Key_F10, QStringLiteral("적요별 세부내역서[F10]"), QStringLiteral("97"));
    addEntryCommand(Qt::Key_F11, QStringLiteral("전월자료 가져오기 [F11]"), [this] { copyFromBefore(); });

    setMenu({{QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), [this] { exportMonth(); }},
             {QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), [this] { importMonth(); }},
             {QString(), {}},
             {QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), [this] { grid()->chooseFont(); }},
             {QStringLiteral("&4. 셀순서 초기화 - 프로그램을 다시 실행하면 설정한 셀순서가 무시됩니다"),
              [] { ShowTableError(ResetGridLayout(QStringLiteral("CoinMain"))); }}});

    // Leaving the day box pads it to two digits. Leaving either amount box works out the VAT
    // again.
    connect(box(QStringLiteral("xEditKVB01")), &TxEdit::exited, this, [this] { padDay(); });
    for (const char* amountBox : {"xEditKVB12", "xEditKVB11"})
        connect(box(QString::fromLatin1(amountBox)), &TxEdit::exited, this, [this] { applyVat(); });
    QCheckBox* vat = checkBox(QStringLiteral("CheckBoxKVB05"));
    // A click while viewing changes nothing here. While editing, focus moves to the note box and
    // the VAT is worked out from the new check state.
    connect(vat, &QCheckBox::clicked, this, [this] {
        if (!group()->editing())
            return;
        box(QStringLiteral("xEditKVB03"))->setFocus();
        box(QStringLiteral("xEditKVB03"))->selectAll();
        applyVat();
    });
    onReport = [this](const QString& report) { printReport(report); };
    // year_ and month_ hold today's month from construction on, before openTable sets them again.
    const QDate today = currentDate();
    year_ = today.year();
    month_ = today.month();
}

// "91" asks for a date range, preset to the whole shown month, and its print options. "92" and
// "97" print straight from the open table, with a title that names the shown month.
void FormCoinMain::printReport(const QString& report)
{
    if (report == QLatin1String("91")) {
        FormKVScope93 scope(this);
        scope.FromDate = yearMonth() + QStringLiteral(".01");
        // The range ends on the month's last day, so February ends on 28 or 29.
        scope.ToDate = yearMonth() + QStringLiteral(".%1").arg(daysInMonth(), 2, 10, QLatin1Char('0'));
        scope.exec();
        // When the scope dialog is not confirmed, nothing is printed.
        if (!scope.Confirmed)
            return;
        KVPrt91 print;
        print.AllowRange = true;
        print.FromDate = scope.FromDate;
        print.ToDate = scope.ToDate;
        print.VatMode = scope.VatMode;
        print.NoSummaryTotals = scope.NoSummaryTotals;
        print.NoNoteTotals = scope.NoNoteTotals;
        print.NoBalance = scope.NoBalance;
        print.SummaryFilter = scope.SummaryFilter;
        print.NoteFilter = scope.NoteFilter;
        print.CurrentMonth = yearMonth();
        print.CurrentRecord = currentRecord();
        print.Print(QStringLiteral("기간별 금전관리"));
        return;
    }
    const QString title = QStringLiteral("해당년월: %1년 %2월").arg(year_).arg(month_);
    if (report == QLatin1String("92")) {
        KVPrt92 print;
        print.Table = &table_;
        print.Print(title);
    } else if (report == QLatin1String("97")) {
        KVPrt97 print;
        print.Table = &table_;
        print.Print(title);
    }
}

// Gives the zero-padded year, a dot and the two-digit month. With the dot removed it becomes the
// period key that openTable and showMonth pass to OpenTableCoinMonth.
QString FormCoinMain::yearMonth() const
{
    return QStringLiteral("%1.%2").arg(year_, 4, 10, QLatin1Char('0')).arg(month_, 2, 10, QLatin1Char('0'));
}

// QDate counts leap years, so February of a leap year gives 29.
int FormCoinMain::daysInMonth() const
{
    return QDate(year_, month_, 1).daysInMonth();
}

xb::Status FormCoinMain::openTable()
{
    // Every showing starts at today's month, in the first order.
    const QDate today = currentDate();
    year_ = today.year();
    month_ = today.month();
    yearLabel_->setText(QString::number(year_));
    monthLabel_->setText(QStringLiteral("%1").arg(month_, 2, 10, QLatin1Char('0')));
    return OpenTableCoinMonth(GetDataFolder(), table_, true, false, QString(yearMonth()).remove(QLatin1Char('.')));
}

// Ignored while editing and for a month outside 1 to 12; the year is not checked. The table's
// index order is kept across the switch, the grid layout is saved under the look key before
// closing, and the new month is shown from its last row.
void FormCoinMain::showMonth(int year, int month)
{
    if (group()->editing() || month < 1 || month > 12)
        return;
    // 0 when no table is open, and an order of 0 is not restored below.
    const int order = table_.isOpen() ? table_.order() : 0;
    year_ = year;
    month_ = month;
    yearLabel_->setText(QString::number(year_));
    monthLabel_->setText(QStringLiteral("%1").arg(month_, 2, 10, QLatin1Char('0')));
    grid()->saveLayout(look_.key);
    table_.close();
    if (!ShowTableError(OpenTableCoinMonth(GetDataFolder(), table_, true, false,
                                           QString(yearMonth()).remove(QLatin1Char('.')))))
        return;
    if (order > 0)
        ShowTableError(table_.setOrder(order));
    ShowTableError(table_.goBottom());
    showRecord();
}

void FormCoinMain::clearEntry()
{
    // Today's day, or the shown month's last day when it is shorter.
    box(QStringLiteral("xEditKVB01"))->setText(
        QStringLiteral("%1").arg(std::min(currentDate().day(), daysInMonth()), 2, 10, QLatin1Char('0')));
    // Empty, not a blank: typing after a blank would push the field's last byte out.
    for (const char* text : {"xEditKVB02", "xEditKVB03", "xEditKVB04"})
        box(QString::fromLatin1(text))->setText(QString());
    // Amounts start at "0" rather than empty.
    for (const char* number : {"xEditKVB11", "xEditKVB12", "xEditKVB14"})
        box(QString::fromLatin1(number))->setText(QStringLiteral("0"));
    memo()->clear();
    // kind_ is not a stored field, so it is cleared by hand with the boxes.
    kind_->clear();
}

// Example: "7" becomes "07". An empty box stays empty, and a longer text is not cut.
void FormCoinMain::padDay()
{
    TxEdit* day = box(QStringLiteral("xEditKVB01"));
    const QString typed = day->text().trimmed();
    if (!typed.isEmpty())
        day->setText(typed.rightJustified(2, QLatin1Char('0')));
}

// Pads first, so the check and the saved text agree. A day that is not a number or falls outside 1
// to the month's length shows a message and puts focus back on the day box; "31" in a 30-day month
// fails.
bool FormCoinMain::checkEntry()
{
    padDay();
    TxEdit* day = box(QStringLiteral("xEditKVB01"));
    bool number = false;
    const int d = day->text().trimmed().toInt(&number);
    if (number && d >= 1 && d <= daysInMonth())
        return true;
    ShowMessageOK(QStringLiteral("적요일자는 1일부터 %1일 사이로 입력하십시오.").arg(daysInMonth()));
    day->setFocus();
    day->selectAll();
    return false;
}

xb::Status FormCoinMain::runBalances(const QVector<RowKey>&, WriteUnit& unit)
{
    // The whole month: a row moved to a later day leaves no stale balance between.
    return RecalcCashMonth(table_, yearMonth(), &unit);
}

// Names the day and summary of the current row in the question.
QString FormCoinMain::deleteQuestion() const
{
    return table_.text(QStringLiteral("KVB01")) + QStringLiteral("일 / ") + table_.text(QStringLiteral("KVB02")) +
           QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
}

// Unlike the bank book, every other Enter returns false here without calling the base.
bool FormCoinMain::enterPressed(TxEdit* edit)
{
    if (edit->objectName() == QLatin1String("xEditKVB02") && edit->text().trimmed().isEmpty()) {
        pickSummary();
        return true;
    }
    return false;
}

// Nothing happens while viewing. The day caption opens the date picker and keeps only the day, the
// two characters from position eight.
void FormCoinMain::captionClicked(const QString& control)
{
    if (!group()->editing())
        return;
    if (control == QLatin1String("xEditKVB02")) {
        pickSummary();
    } else if (control == QLatin1String("xEditKVB01")) {
        QString date;
        if (PickDate(date, this))
            box(control)->setText(date.mid(8, 2));
    }
}

// Value holds the summary and Value2 its kind, which kind_ shows and which chooses the next box.
// When PickValue returns false, nothing changes.
void FormCoinMain::pickSummary()
{
    TxTable pick;
    if (!pick.PickValue(QStringLiteral("KVB021"), this))
        return;
    box(QStringLiteral("xEditKVB02"))->setText(pick.Value);
    kind_->setText(pick.Value2);
    // An income goes on at the income amount, past the expense.
    TxEdit* next = box(pick.Value2.trimmed() == QLatin1String("수입") ? QStringLiteral("xEditKVB11")
                                                                       : QStringLiteral("xEditKVB12"));
    next->setFocus();
    next->selectAll();
}

// The amounts are read from the box text through ValInt, and the flag from the check box.
VatInputs FormCoinMain::shownVatInputs() const
{
    return {ValInt(box(QStringLiteral("xEditKVB12"))->text()), ValInt(box(QStringLiteral("xEditKVB11"))->text()),
            checkBox(QStringLiteral("CheckBoxKVB05"))->isChecked()};
}

// The VAT worked out here replaces whatever VAT was typed in the box.
void FormCoinMain::applyVat()
{
    if (!BoxesFinished({box(QStringLiteral("xEditKVB11")), box(QStringLiteral("xEditKVB12"))}))
        return;   // worked out from whole amounts only
    box(QStringLiteral("xEditKVB14"))->setText(QString::number(VatOf(shownVatInputs())));
}

xb::Status FormCoinMain::writeWorkedOut(QtTable& table)
{
    // Only the inputs changed here were written: where another PC changed another
    // input meanwhile, the VAT shown here belongs to neither row and is worked out
    // again from the row as stored now. A VAT typed without an input changed here
    // stays as typed.
    const VatInputs mine = shownVatInputs();
    const VatInputs merged = storedVatInputs(table);
    // Nothing is written outside a change, when the shown inputs still equal startInputs_, or when
    // the stored inputs equal the shown ones, because in that last case the shown VAT already fits
    // the row.
    if (group()->state() != EntryGroup::State::Change || startInputs_ == mine || merged == mine)
        return {};
    return table.setInteger(QStringLiteral("KVB14"), VatOf(merged));
}

// Disabling the month buttons while editing matches the editing check in showMonth. When a change
// begins, the shown inputs are recorded so writeWorkedOut can tell whether this window changed
// them.
void FormCoinMain::stateChangedHook()
{
    for (QPushButton* b : monthButtons_)
        b->setEnabled(!group()->editing());
    if (group()->state() == EntryGroup::State::Change)
        startInputs_ = shownVatInputs();
}

// The kind is derived from the stored row: an expense above 0 shows "지출", anything else "수입", and
// past the end the box is blank.
void FormCoinMain::recordShown()
{
    kind_->setText(table_.eof() ? QString()
                                : (table_.integer(QStringLiteral("KVB12")) > 0 ? QStringLiteral("지출")
                                                                                : QStringLiteral("수입")));
}

void FormCoinMain::recalcMonth()
{
    afterRun(RecalcCashMonth(table_, yearMonth()));
}

// The pick opens at the current row's day, or with no day when past the end. Taking a row fills
// every box, and its stored VAT is copied as it is.
void FormCoinMain::copyFromBefore()
{
    FormCoinBefore before(year_, month_, table_.eof() ? QString() : table_.text(QStringLiteral("KVB01")), this);
    if (before.exec() != QDialog::Accepted || !before.taken())
        return;
    const CoinRow& row = *before.taken();
    box(QStringLiteral("xEditKVB01"))->setText(row.day);
    box(QStringLiteral("xEditKVB02"))->setText(row.summary);
    box(QStringLiteral("xEditKVB12"))->setText(QString::number(row.expense));
    box(QStringLiteral("xEditKVB11"))->setText(QString::number(row.income));
    // "수입" only when income exceeds expense, so equal amounts show "지출", unlike recordShown, which
    // looks at the expense alone.
    kind_->setText(row.expense < row.income ? QStringLiteral("수입") : QStringLiteral("지출"));
    box(QStringLiteral("xEditKVB14"))->setText(QString::number(row.vat));
    box(QStringLiteral("xEditKVB03"))->setText(row.note);
    box(QStringLiteral("xEditKVB04"))->setText(row.remark);
    memo()->setPlainText(row.memo);
    QCheckBox* vatBox = checkBox(QStringLiteral("CheckBoxKVB05"));
    const bool vat = row.vatMark == QLatin1String("VAT");
    // The VAT is worked out again only when the check box must change state; focus first moves to
    // the note box, as the check box click does.
    if (vatBox->isChecked() != vat) {
        vatBox->setChecked(vat);
        box(QStringLiteral("xEditKVB03"))->setFocus();
        applyVat();
    }
}

void FormCoinMain::exportMonth()
{
    ExportBookToExcel(table_, CashExportColumns(), QStringLiteral("CoinMain"), this);
}

// The import runs against the shown month, and afterRun receives its status.
void FormCoinMain::importMonth()
{
    afterRun(ImportCashSheet(table_, yearMonth(), this));
}

} // namespace nq
