/*
 * Sets up the loan book on top of MoneyBookWindow over KVLENT.DBF. A BookLook gathers the grid
 * columns, the entry fields, window placement, search fields, sort orders and master-pick
 * settings, and is handed to the base constructor. The constructor then adds the report, filter
 * and bank-list commands and the popup menu. F9's report is printed with KVPrt95 using the base's
 * current clauses, table order and record.
 */
#include "books/form_lent_main.h"

#include "books/book_report.h"
#include "books/kv_prt95.h"
#include "books/master_list_window.h"
#include "books/master_pick_window.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_kv_calendar.h"
#include "platform/clock.h"

#include <QPlainTextEdit>

namespace nq {
namespace {

// Trims the stored text and formats it with the thousands mask, then trims again so grid cells
// have no surrounding spaces.
QString amount(const QString& stored)
{
    return FormatNumberMask(stored.trimmed(), QStringLiteral("###,###,###")).trimmed();
}

// Both amount columns are right-aligned and shown through amount. The other columns show the
// stored text.
const WindowColumns& kLoanColumns = declareColumns({"FormLentMain", "KVLENT.DBF", {
    {"KVB01", "적요일자", 80},
    {"KVB02", "해당년월", 70},
    {"KVB03", "거래은행", 140},
    {"KVB11", "상환액", 100, ColumnAlign::Right, amount},
    {"KVB12", "미상환액", 100, ColumnAlign::Right, amount},
    {"KVB01", "적요일자", 80}}});

// The kind of loan takes the field's 18 bytes.
const WindowFields& kLoanFields = declareFields({"FormLentMain", "KVLENT.DBF", {
    {"xEditKVB01", "KVB01", FieldShape::AsStored, {"*적요일자", "9999.99.99", 0, kRequired}},
    {"xEditKVB02", "KVB02", FieldShape::AsStored, {" 해당년월", "9999.99"}},
    {"xEditKVB11", "KVB11", FieldShape::Amount, {" 상환금액", "999,999,999"}},
    {"xEditKVB12", "KVB12", FieldShape::Amount, {" 미상환액", "999,999,999"}},
    {"xEditKVB03", "KVB03", FieldShape::AsStored, {"*대출은행", "", 18}},
    {"Memo09", "KVB09", FieldShape::Memo}}});

BookLook loanLook()
{
    BookLook look;
    look.objectName = QStringLiteral("FormLentMain");
    look.title = QStringLiteral(" 대출관리");
    look.key = QStringLiteral("LentMain");
    look.top = 170;
    look.left = 170;
    look.columns = &kLoanColumns;
    look.fields = &kLoanFields;
    // KVB03, the bank, is the key column, and it is also the field that masterField names.
    look.keyColumn = QStringLiteral("KVB03");
    look.find.placeKey = QStringLiteral("LentFound");
    look.find.top = 320;
    look.find.left = 280;
    look.find.fields = {QStringLiteral("KVB01"), QStringLiteral("KVB03")};
    look.find.hint = QStringLiteral("적요일자,거래은행중 한가지로 검색할 수 있습니다");
    // Each sort caption maps to an order number: 1 sorts by date and 2 by bank.
    look.sortItems = {{QStringLiteral("적요일자순"), 1}, {QStringLiteral("거래은행순"), 2}};
    look.sortKey = QStringLiteral("LentSort");
    look.sortTop = 350;
    look.sortLeft = 420;
    look.masterField = QStringLiteral("KVB03");
    look.masterPad = 18;   // the kind of loan as the loan field holds it
    look.open = OpenTableKVLENT;
    // Master picks go through FormLentSeek.
    look.pick = PickMasterWith<FormLentSeek>;
    return look;
}

} // namespace

FormLentMain::FormLentMain(QWidget* parent) : MoneyBookWindow(loanLook(), parent)
{
    // The report code "95" is passed to the base. The onReport set below ignores it and always
    // prints KVPrt95.
    addReportCommand(Qt::Key_F9, QStringLiteral("기간별 대출현황 보고서[F9]"), QStringLiteral("95"));
    addCommand(Qt::Key_F10, QStringLiteral("특정은행[F10]"), [this] { filterToOne(); });
    addCommand(Qt::Key_F11, QStringLiteral("전체은행[F11]"), [this] { liftFilter(); });
    // Key 0 gives a button with no shortcut. It opens the bank list FormLentData modally.
    addCommand(0, QStringLiteral("은행자료"), [this] {
        FormLentData list(this);
        list.exec();
    });
    // The loan book has no Excel exchange: its two entries stay, disabled.
    setMenu({{QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), {}},
             {QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), {}},
             {QString(), {}},
             {QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), [this] { grid()->chooseFont(); }},
             {QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
              [] { ShowTableError(ResetGridLayout(QStringLiteral("LentMain"))); }}});
    onReport = [this](const QString&) {
        // The report covers the current clauses and table order and starts from the current
        // record, under the title "대출현황".
        PrintScopedReport<KVPrt95>(this, QStringLiteral("대출현황"), reportClauses(), table_.order(), currentRecord());
    };
}

} // namespace nq
