/*
 * Builds the setup that the shared quick-search dialog uses for anniversaries: the place and mode
 * keys, the four modes, the grid columns, the base filter, how the dialog opens a KVMS table of
 * its own, and how each mode searches. anniversarySearch fills a fresh setup for each
 * construction, and FormDMSeek passes it to QuickSearchDialog, which later calls open and then
 * search with the mode index and the typed text.
 */
#include "customers/form_dm_seek.h"

#include "customers/anniversary_list.h"

#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/widgets/window_declarations.h"
#include "xbase/expr.h"

namespace nq {
namespace {

const WindowColumns& kColumns = declareColumns({"FormDMSeek", "KVMS.DBF", {
    {"KVMS00", "관리번호", 70, ColumnAlign::Right},
    {"KVMS06", "고객정보", 110},
    {"KVDM05", "양력일자", 80},
    {"KVMS02", "기념일자", 80},
    {"KVMS03", "음", 26},
    {"KVMS04", "기념내용", 120},
    {"KVMS08", "참고사항", 110}}});

// Renders the typed text with the expression engine's quoteLiteral, so it can stand as the left
// side of the $ and = conditions below.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

// Sets the tag first and returns its status unfiltered when that fails; otherwise the condition is
// joined to the setup's base filter, so a result never includes a row the list leaves out.
SearchOutcome filterOn(QuickSearchDialog& d, const char* tag, const QString& condition)
{
    if (xb::Status ordered = d.table().setOrder(QString::fromLatin1(tag)); !ordered)
        return SearchFailed(ordered);
    return FilterAndCount(d.table(), WithBaseFilter(condition, d.setup().baseFilter));
}

QuickSearchSetup anniversarySearch()
{
    QuickSearchSetup s;
    s.placeKey = QStringLiteral("DMSeek2");
    s.top = 230;
    s.left = 180;
    s.modeKey = QStringLiteral("DMMakeSeek");
    s.modes = {QStringLiteral("1.관리번호"), QStringLiteral("2.고객성명"), QStringLiteral("3.참고사항"),
               QStringLiteral("4.양력일자")};
    s.prompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 ");
    s.findButton = true;
    s.blankMessage = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    s.columns = kColumns.columns;
    // The list shows only rows with an owner and a date; a search finds no other.
    s.baseFilter = QString::fromLatin1(kAnniversaryBaseFilter);
    s.open = [](QtTable& t) { return OpenTableKVMS(GetDataFolder(), t, false, false); };
    s.search = [](QuickSearchDialog& d, int mode, const QString& typed) {
        const QString text = typed.trimmed();
        switch (mode) {
        case 0:
            // The number is sought rather than filtered, padded on the left to 10 characters:
            // "123" becomes seven spaces followed by "123".
            return SeekOne(d.table(), QStringLiteral("KVMS00"), {text.rightJustified(10)}, d.setup().baseFilter);
        // $ is the xbase containment test: a row matches when the typed text occurs anywhere in
        // KVMS06, and likewise KVMS08 below.
        case 1: return filterOn(d, "KVMS06", literal(text) + QStringLiteral(" $ KVMS06"));
        case 2: return filterOn(d, "KVMS08", literal(text) + QStringLiteral(" $ KVMS08"));
        // Every index past 2, which means 4.양력일자, compares the literal with KVDM05 by =.
        default: return filterOn(d, "KVDM05", literal(text) + QStringLiteral(" = KVDM05"));
        }
    };
    return s;
}

} // namespace

FormDMSeek::FormDMSeek(QWidget* parent) : QuickSearchDialog(anniversarySearch(), parent) {}

} // namespace nq
