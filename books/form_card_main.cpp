/*
 * Sets up the card book window over KVCARD.DBF on the shared money-book window: column and field
 * tables, then a look with find, two sort orders, the card master field and an open function. The
 * constructor adds the filter commands, a context menu and the report hook. No balance run is set
 * up here; the total paid is a column that is typed in. The single report command prints through
 * PrintScopedReport.
 */
#include "books/form_card_main.h"

#include "books/book_report.h"
#include "books/kv_prt96.h"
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

// Same as the bank book's formatter but with a shorter mask; both the stored text and the result
// are trimmed.
QString amount(const QString& stored)
{
    return FormatNumberMask(stored.trimmed(), QStringLiteral("###,###,###")).trimmed();
}

// KVB14, the total paid, is the key column in cardLook, shown as stored beside the three parts.
const WindowColumns& kCardColumns = declareColumns({"FormCardMain", "KVCARD.DBF", {
    {"KVB01", "적요일자", 80},
    {"KVB02", "해당년월", 70},
    {"KVB03", "거래카드", 110},
    {"KVB11", "일시불", 90, ColumnAlign::Right, amount},
    {"KVB12", "할부금", 90, ColumnAlign::Right, amount},
    {"KVB13", "서비스", 90, ColumnAlign::Right, amount},
    {"KVB14", "납입총액", 100, ColumnAlign::Right, amount},
    {"KVB04", "비   고", 150},
    {"KVB05", "기타사항", 150}}});

// The date is required, and the month box uses a year-and-month mask. All four amounts are stored
// as numbers, and the card and notes are stored trimmed.
const WindowFields& kCardFields = declareFields({"FormCardMain", "KVCARD.DBF", {
    {"xEditKVB01", "KVB01", FieldShape::AsStored, {"*적요일자", "9999.99.99", 0, kRequired}},
    {"xEditKVB02", "KVB02", FieldShape::AsStored, {" 해당년월", "9999.99"}},
    {"xEditKVB11", "KVB11", FieldShape::Amount, {" 일 시 불", "999,999,999"}},
    {"xEditKVB12", "KVB12", FieldShape::Amount, {" 할부금액", "999,999,999"}},
    {"xEditKVB13", "KVB13", FieldShape::Amount, {" 서 비 스", "999,999,999"}},
    {"xEditKVB14", "KVB14", FieldShape::Amount, {" 납입총액", "999,999,999"}},
    {"xEditKVB03", "KVB03", FieldShape::Trimmed, {"*거래카드", "", 14}},
    {"xEditKVB04", "KVB04", FieldShape::Trimmed, {" 비    고", "", 26}},
    {"xEditKVB05", "KVB05", FieldShape::Trimmed, {" 기타사항", "", 26}},
    {"Memo09", "KVB09", FieldShape::Memo}}});

// Unlike bankLook, this look sets look.open to OpenTableKVCARD. Find covers only date and card.
BookLook cardLook()
{
    BookLook look;
    look.objectName = QStringLiteral("FormCardMain");
    look.title = QStringLiteral(" 카드관리");
    look.key = QStringLiteral("CardMain");
    look.columns = &kCardColumns;
    look.fields = &kCardFields;
    look.keyColumn = QStringLiteral("KVB14");
    look.find.placeKey = QStringLiteral("CardFound");
    look.find.top = 280;
    look.find.left = 320;
    look.find.fields = {QStringLiteral("KVB01"), QStringLiteral("KVB03")};
    look.find.hint = QStringLiteral("적요일자,거래카드중 한가지로 검색할 수 있습니다");
    look.sortItems = {{QStringLiteral("1.적요일자순"), 1}, {QStringLiteral("2.거래카드순"), 2}};
    look.sortKey = QStringLiteral("CardSort");
    look.sortTop = 300;
    look.sortLeft = 450;
    // As in the bank book, the master field is KVB03, here the card, filled through
    // PickMasterWith<FormCardSeek>.
    look.keepsOrder = true;
    look.masterField = QStringLiteral("KVB03");
    look.open = OpenTableKVCARD;
    look.pick = PickMasterWith<FormCardSeek>;
    return look;
}

} // namespace


// F11 narrows the grid to one card and F12 lifts that filter. The card list command opens
// FormCardData modally.
FormCardMain::FormCardMain(QWidget* parent) : MoneyBookWindow(cardLook(), parent)
{
    addReportCommand(Qt::Key_F9, QStringLiteral("기간별 내역 보고서[F9]"), QStringLiteral("96"));
    addCommand(Qt::Key_F11, QStringLiteral("특정 카드 자료만[F11]"), [this] { filterToOne(); });
    // F12 while viewing; the save takes it while editing.
    addCommand(Qt::Key_F12, QStringLiteral("전체 카드 자료를[F12]"), [this] { liftFilter(); });
    addCommand(0, QStringLiteral("카드자료"), [this] {
        FormCardData list(this);
        list.exec();
    });
    // The layout reset works on "CardMain", the same key as look.key.
    setMenu({{QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), [this] { grid()->chooseFont(); }},
             {QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
              [] { ShowTableError(ResetGridLayout(QStringLiteral("CardMain"))); }}});
    // The report key is ignored because only one report command exists. The scoped report gets the
    // window's filter clauses, the table's index order and the current record.
    onReport = [this](const QString&) {
        PrintScopedReport<KVPrt96>(this, QStringLiteral("카드내역"), reportClauses(), table_.order(), currentRecord());
    };
}

} // namespace nq
