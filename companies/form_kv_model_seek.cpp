/*
 * Declares the shipment grid's columns once and builds the shipment search on the shared
 * quick-search dialog. SeekShipment fills a QuickSearchSetup whose open hook opens KVMODEL.DBF
 * into the dialog's table and whose search hook filters that table by ShipmentSearchFilter and
 * counts the matches. The record number the dialog reports as chosen is what the caller gets back.
 */
#include "companies/form_kv_model_seek.h"

#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/quick_search_dialog.h"
#include "xbase/expr.h"

namespace nq {
namespace {

// Registered under the window name FormKVModelMain, so the window, this search and ShipmentColumns
// all use these nine columns and widths.
const WindowColumns& kColumns = declareColumns({"FormKVModelMain", "KVMODEL.DBF", {
    {"KVMODEL01", "일련번호(부터)", 130}, {"KVMODEL02", "일련번호(까지)", 130}, {"KVMODEL03", "출고일자", 80},
    {"KVMODEL04", "모 델 명", 160},      {"KVMODEL05", "제품사양", 110},      {"KVMODEL06", "수 입 원", 110},
    {"KVMODEL09", "맵시리얼", 120},       {"KVMODEL07", "판매점코드", 80},     {"KVMODEL08", "판 매 점", 160}}});

} // namespace

const QVector<GridColumnDef>& ShipmentColumns()
{
    return kColumns.columns;
}

QString ShipmentSearchFilter(const QString& text)
{
    // Every space is removed before quoting, so "AB 12" searches for "AB12". xb::quoteLiteral
    // makes it an expression literal, and " $ KVMODEL66" tests whether the search key contains it.
    const QString k = QString(text).remove(QLatin1Char(' '));
    return QString::fromStdString(xb::quoteLiteral(k.toStdString())) + QStringLiteral(" $ KVMODEL66");
}

std::uint32_t SeekShipment(int rowCount, const QString& baseFilter, QWidget* parent)
{
    QuickSearchSetup s;
    s.caption = QStringLiteral(" 업체자료-일련번호검색");
    s.placeKey = QStringLiteral("KVModelSeek1");
    s.top = 230;
    s.left = 30;
    s.prompt = QStringLiteral("일련번호,모델명,제품사양,수입원,판매점상호,맬시리얼을 입력하고 [Enter]를 누르면 검색을 시작합니다");
    s.chooseCaption = QStringLiteral("선택[F12]");
    s.cancelCaption = QStringLiteral("취소[Esc]");
    s.findButton = true;
    s.gridMenu = true;
    s.blankMessage = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    s.columns = kColumns.columns;
    // A dealer without shipments searches them all from the start.
    s.baseFilter = rowCount > 0 ? baseFilter : QString();
    // The dialog opens its own table through this hook, and the search filter below runs on that
    // table, not on the caller's data set.
    s.open = [](QtTable& t) { return OpenTableKVMODEL(GetDataFolder(), t, false, false); };
    s.shown = [](QuickSearchDialog& d) {
        highlightColumn(d.grid(), QStringLiteral("KVMODEL04"), QColor(0xDA, 0xED, 0xFA));
    };
    // The search leaves the dealer: it runs over the shipments of every dealer.
    s.search = [](QuickSearchDialog& d, int, const QString& text) {
        return FilterAndCount(d.table(), ShipmentSearchFilter(text));
    };
    QuickSearchDialog dialog(s, parent);
    // Any close other than Accepted, Esc included, yields 0, which callers read as no choice.
    return dialog.exec() == QDialog::Accepted ? dialog.chosenRecord() : 0;
}

} // namespace nq
