/*
 * Builds the bank book window on the shared money-book window: a column and field table for
 * KVBANK.DBF, a look that sets up find, sort and the bank master pick, then key commands, a
 * context menu and the report hook. perBank_ and autoBalance_ are loaded by openTable and again
 * after the settings dialog closes. runBalances reads them after a save or delete, recalcAll reads
 * them for F7, and the sheet import reads them too. printReport serves the two report keys "93"
 * and "94" registered in the constructor; each asks for a date scope and then prints with the
 * window's own filter clauses.
 */
#include "books/form_bank_main.h"

#include "books/balance_runs.h"
#include "books/book_report.h"
#include "books/form_kv_scope91.h"
#include "books/kv_prt93.h"
#include "books/kv_prt94.h"
#include "books/bank_settings.h"
#include "books/form_bank_stat.h"
#include "books/kv_bankimport.h"
#include "books/master_list_window.h"
#include "books/master_pick_window.h"
#include "books/money_book_excel.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/tx_table.h"
#include "platform/clock.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace nq {
namespace {

// Trims both the stored text and the masked result, so the padding of the fixed-width field and
// any blanks left by the mask never reach the grid cell.
QString amount(const QString& stored)
{
    return FormatNumberMask(stored.trimmed(), QStringLiteral("###,###,###,###")).trimmed();
}

// The withdrawal column KVB12 is shown before the deposit column KVB11 although its field number
// is higher. Only the three amount columns are right-aligned and formatted through amount().
const WindowColumns& kColumns = declareColumns({"FormBankMain", "KVBANK.DBF", {
    {"KVB01", "적요일자", 80},
    {"KVB02", "적요", 100},
    {"KVB03", "거래은행", 130},
    {"KVB12", "출금액", 100, ColumnAlign::Right, amount},
    {"KVB11", "입금액", 100, ColumnAlign::Right, amount},
    {"KVB13", "잔액", 110, ColumnAlign::Right, amount},
    {"KVB04", "비 고", 160},
    {"KVB05", "기타사항", 160}}});

// Each entry box is bound to a field with the shape its value is stored in. The date keeps its
// masked text and carries kRequired, the two amounts are numbers, the bank and notes are trimmed,
// and KVB09 goes to the memo box.
const WindowFields& kFields = declareFields({"FormBankMain", "KVBANK.DBF", {
    {"xEditKVB01", "KVB01", FieldShape::AsStored, {"*적요일자", "9999.99.99", 0, kRequired}},
    {"xEditKVB02", "KVB02", FieldShape::AsStored, {"*적    요", "", 12}},
    {"xEditKVB12", "KVB12", FieldShape::Amount, {"출 금 액", "999,999,999"}},
    {"xEditKVB11", "KVB11", FieldShape::Amount, {" 입 금 액", "999,999,999"}},
    {"xEditKVB03", "KVB03", FieldShape::Trimmed, {"*거래은행", "", 20}},
    {"xEditKVB04", "KVB04", FieldShape::Trimmed, {"비    고", "", 26}},
    {"xEditKVB05", "KVB05", FieldShape::Trimmed, {"기타사항", "", 26}},
    {"Memo09", "KVB09", FieldShape::Memo}}});

// KVB13, the running balance, is the key column. Find searches date, summary and bank, and there
// are three sort orders. KVB03 is the master field filled through PickMasterWith<FormBankSeek>. No
// look.open is set; openTable below opens the table.
BookLook bankLook()
{
    BookLook look;
    look.objectName = QStringLiteral("FormBankMain");
    look.title = QStringLiteral(" 예금관리");
    look.key = QStringLiteral("BankMain");
    look.columns = &kColumns;
    look.fields = &kFields;
    look.keyColumn = QStringLiteral("KVB13");
    look.find.placeKey = QStringLiteral("BankFound");
    look.find.top = 250;
    look.find.left = 320;
    look.find.fields = {QStringLiteral("KVB01"), QStringLiteral("KVB02"), QStringLiteral("KVB03")};
    look.find.hint = QStringLiteral("적요일자,적요,거래은행중 한가지로 검색할 수 있습니다.");
    look.sortItems = {{QStringLiteral("1.적요일자순"), 1}, {QStringLiteral("2.적요순"), 2}, {QStringLiteral("3.거래은행순"), 3}};
    look.sortKey = QStringLiteral("BankSort");
    look.sortTop = 280;
    look.sortLeft = 450;
    look.keepsOrder = true;
    look.masterField = QStringLiteral("KVB03");
    look.pick = PickMasterWith<FormBankSeek>;
    return look;
}

} // namespace

// bankLook() runs before the base constructor, so the base receives a complete look. The settings
// command is passed CanAdmin, and after its dialog closes it re-reads both flags, so the next
// balance run follows the new choice without reopening the table.
FormBankMain::FormBankMain(QWidget* parent) : MoneyBookWindow(bankLook(), parent)
{
    addCommand(Qt::Key_F7, QStringLiteral("잔액계산[F7]"), [this] { recalcAll(); });
    addReportCommand(Qt::Key_F8, QStringLiteral("기간별 예금현황 보고서[F8]"), QStringLiteral("93"));
    addReportCommand(Qt::Key_F9, QStringLiteral("적요별 예금현황 보고서[F9]"), QStringLiteral("94"));
    addCommand(Qt::Key_F10, QStringLiteral("특정은행[F10]"), [this] { filterToOne(); });
    addCommand(Qt::Key_F11, QStringLiteral("전체은행[F11]"), [this] { liftFilter(); });
    addCommand(0, QStringLiteral("환경설정"), [this] {
        FormBankStat settings(this);
        settings.exec();
        perBank_ = IsBankBalancePerBank();
        autoBalance_ = IsBankBalanceAuto();
    }, CanAdmin);
    addCommand(0, QStringLiteral("은행자료"), [this] {
        FormBankData list(this);
        list.exec();
    });
    // The import passes the current perBank_ to ImportBankSheet and hands its status to afterRun.
    // The export writes through BankExportColumns. The layout reset works on the "BankMain" key,
    // the same key as look.key.
    setMenu({{QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
              [this] { ExportBookToExcel(table_, BankExportColumns(), QStringLiteral("BankMain"), this); }},
             {QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"),
              [this] { afterRun(ImportBankSheet(table_, perBank_, this)); }},
             {QString(), {}},
             {QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), [this] { grid()->chooseFont(); }},
             {QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
              [] { ShowTableError(ResetGridLayout(QStringLiteral("BankMain"))); }}});
    // Both report commands registered above arrive here with their key string.
    onReport = [this](const QString& report) { printReport(report); };
}

// Both reports join the chosen date scope with reportClauses() through BookScopeFilter and mark
// the current record. "93" uses the scope dialog, can add a summary filter and passes the table's
// index order. "94" asks for its scope through AskBookScope and passes no order.
void FormBankMain::printReport(const QString& report)
{
    const QString word = QStringLiteral("예금현황");
    if (report == QLatin1String("93")) {
        FormKVScope91 dialog(this);
        dialog.exec();
        // A cancelled scope dialog prints nothing.
        if (dialog.ScopeKind == FormKVScope92::Cancelled)
            return;
        const BookScope scope{dialog.ScopeKind, dialog.ScopeFrom, dialog.ScopeTo};
        QStringList clauses;
        // An empty summary filter adds no clause, so every summary is printed.
        if (!dialog.SummaryFilter.isEmpty())
            clauses << OneNameFilter(QStringLiteral("KVB02"), dialog.SummaryFilter);
        clauses << reportClauses();
        repaint();
        KVPrt93 print;
        print.Filter = BookScopeFilter(scope, clauses);
        // The report follows the index order currently set on the table.
        print.OrderIndex = table_.order();
        print.CurrentRecord = currentRecord();
        print.Print(BookScopeTitle(word, scope));
    } else if (report == QLatin1String("94")) {
        BookScope scope;
        // When AskBookScope returns false, nothing is printed.
        if (!AskBookScope(this, scope))
            return;
        KVPrt94 print;
        print.Filter = BookScopeFilter(scope, reportClauses());
        print.CurrentRecord = currentRecord();
        print.Print(BookScopeTitle(word, scope));
    }
}

// Both settings are read before the table opens, so every balance run after opening follows the
// mode that was last saved.
xb::Status FormBankMain::openTable()
{
    perBank_ = IsBankBalancePerBank();
    autoBalance_ = IsBankBalanceAuto();
    return OpenTableKVBANK(GetDataFolder(), table_, true, false);
}

// Example: touched keys of one invalid row, a valid row of bank X and a valid row of bank Y give
// from = the smaller of the two valid dates as text, and banks = {X, Y}. A bank touched twice
// appears twice in the list.
xb::Status FormBankMain::runBalances(const QVector<RowKey>& touched, WriteUnit& unit)
{
    // With the automatic run off, a save or delete leaves the balances as they were until F7 is
    // pressed.
    if (!autoBalance_)
        return {};
    // From the earliest date the change touched, for every bank it touched.
    QString from;
    QStringList banks;
    for (const RowKey& k : touched)
        if (k.valid) {
            // The first valid key sets from; each later key keeps the smaller string, so from ends
            // as the earliest date by text comparison.
            from = from.isEmpty() ? k.date : std::min(from, k.date);
            banks << k.master;
        }
    // When no key is valid there is no bank or date to start from, so nothing is recalculated.
    if (banks.isEmpty())
        return {};
    // The caller's unit is passed on, so the recalculation is written within the same write as the
    // change.
    return RecalcBankBalances(table_, perBank_, from, banks, &unit);
}

// Enter on an empty summary box opens the summary pick and returns true, so the base does not also
// handle the key. Every other box, and a filled summary, goes to the base.
bool FormBankMain::enterPressed(TxEdit* edit)
{
    if (edit->objectName() == QLatin1String("xEditKVB02") && edit->text().trimmed().isEmpty()) {
        pickSummary();
        return true;
    }
    return MoneyBookWindow::enterPressed(edit);
}

// A click on the summary caption opens the pick only while editing; in viewing it is ignored.
// Every other caption goes to the base.
void FormBankMain::captionClicked(const QString& control)
{
    if (control != QLatin1String("xEditKVB02"))
        MoneyBookWindow::captionClicked(control);
    else if (group()->editing())
        pickSummary();
}

// Picks from the list stored under "KVB022". When PickValue returns false, the summary box is left
// as it was.
void FormBankMain::pickSummary()
{
    TxTable pick;
    if (pick.PickValue(QStringLiteral("KVB022"), this))
        box(QStringLiteral("xEditKVB02"))->setText(pick.Value);
}

// No start date and no bank list are passed, so the run is not limited to touched banks as in
// runBalances. afterRun receives its status.
void FormBankMain::recalcAll()
{
    afterRun(RecalcBankBalances(table_, perBank_, QString()));
}

} // namespace nq
