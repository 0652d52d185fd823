/*
 * Fills the setup of the shared quick-search dialog for products: caption, place, grid columns and
 * prompt, no messages, no automatic pick of a single match, an opener on NQG.DBF, and a search
 * step.
 */
#include "customers/form_nq_goods_seek.h"

#include "common/data/customer_tables.h"
#include "common/widgets/window_declarations.h"

namespace nq {
namespace {

const WindowColumns& kColumns = declareColumns({"FormNQGoodsSeek", "NQG.DBF", {
    {"NQG01", "제품명", 160},
    {"NQG02", "입고가격", 90, ColumnAlign::Right},
    {"NQG03", "소비자가", 90, ColumnAlign::Right},
    {"NQG04", "현재수량", 80, ColumnAlign::Right}}});

QuickSearchSetup productSearch()
{
    QuickSearchSetup s;
    s.caption = QStringLiteral(" 자료검색");
    s.placeKey = QStringLiteral("NQGoodsSeek");
    s.top = 130;
    s.left = 320;
    s.columns = kColumns.columns;
    s.prompt = QStringLiteral("검색할 제품명을 입력하고 [Enter]를 누르면 검색을 시작합니다.");
    s.showMessages = false;
    s.chooseSingleHit = false;
    s.open = [](QtTable& t) { return OpenTableNQG(QString(), t, true, false); };
    // Each search first sets the name order, and a failure there ends the search with that status.
    // It then filters to names containing the trimmed text and counts the matches.
    s.search = [](QuickSearchDialog& d, int, const QString& text) {
        if (xb::Status ordered = d.table().setOrder(QStringLiteral("NQG01")); !ordered)
            return SearchFailed(ordered);
        return FilterAndCount(d.table(), ContainsFilter(QStringLiteral("NQG01"), text.trimmed()));
    };
    return s;
}

} // namespace

FormNQGoodsSeek::FormNQGoodsSeek(QWidget* parent) : QuickSearchDialog(productSearch(), parent) {}

} // namespace nq
