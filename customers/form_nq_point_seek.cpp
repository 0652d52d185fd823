/*
 * Sets up the customer quick search on the shared QuickSearchDialog and reads the chosen customer
 * back out. customerSearch builds the setup: three modes, one continuous-search option and the
 * declared column list. Its open callback opens NQM.DBF, and its search callback hands each query
 * to SearchCustomers inside the caller's base filter. QuickSearchCustomer shows the dialog
 * modally; after OK, current copies the fields of the record that the dialog's table stands on.
 */
#include "customers/form_nq_point_seek.h"

#include "common/data/customer_tables.h"
#include "common/data/person_fields.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "customers/customer_search.h"

namespace nq {
namespace {

// The column set declared for FormNQPointSeek over NQM.DBF; its columns feed the search grid.
const WindowColumns& kColumns = declareColumns({"FormNQPointSeek", "NQM.DBF", CustomerSearchColumns()});

QuickSearchSetup customerSearch(const QString& baseFilter)
{
    QuickSearchSetup s;
    s.placeKey = QStringLiteral("NQPointSeek");
    s.top = 380;
    s.left = 2;
    s.modeKey = QStringLiteral("NQGuestSeek");
    s.modes = {QStringLiteral("1.고객성명+고객정보+연락처+휴대폰+/관리번호 ( 2번 연속검색 )"), QStringLiteral("2.고객주소"),
               QStringLiteral("3.회원번호")};
    s.options = {{QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."), QStringLiteral("NEXT")}};
    s.columns = kColumns.columns;
    s.baseFilter = baseFilter;
    s.open = [](QtTable& t) { return OpenTableNQM(QString(), t, true, false); };
    s.search = [](QuickSearchDialog& d, int mode, const QString& text) {
        // The dialog's mode index is shifted up by one to become the CustomerSearchMode, and
        // option 0 is the continuous-search box.
        return SearchCustomers(d.table(), static_cast<CustomerSearchMode>(mode + 1), text, d.setup().baseFilter,
                               d.option(0));
    };
    return s;
}

} // namespace

const QVector<GridColumnDef>& CustomerSearchColumns()
{
    static const QVector<GridColumnDef> columns = {
        {"KVM05", "관리번호", 70, ColumnAlign::Right}, {"KVM01", "고객성명", 90},  {"KVM02", "고객정보", 90},
        {"KVM27", "연락처#1", 100},                    {"KVM34", "연락처#2", 100}, {"KVM12", "휴대폰", 100},
        {"NQM01", "회원번호", 90},                     {"KVM32", "주소(시,구,동)", 160}, {"KVM33", "주소(번지,호)", 160},
    };
    return columns;
}

FormNQPointSeek::FormNQPointSeek(const QString& baseFilter, QWidget* parent)
    : QuickSearchDialog(customerSearch(baseFilter), parent)
{
}

CustomerChoice FormNQPointSeek::current()
{
    QtTable& t = table();
    CustomerChoice c;
    // With no open table, or with the table past its last record, an empty choice goes back:
    // chosen is false and the record is 0.
    if (!t.isOpen() || t.eof())
        return c;
    c.chosen = true;
    c.recordNo = t.recNo();
    c.number = t.text(person::Number);
    c.name = t.text(person::Name);
    c.information = t.text(person::Information);
    c.phone = t.text(person::Phone1);
    c.mobile = t.text(person::Mobile);
    c.postCode = t.text(person::PostCode);
    c.address1 = t.text(person::Address);
    c.address2 = t.text(person::AddressDetail);
    return c;
}

CustomerChoice QuickSearchCustomer(bool filterOn, const QString& filter, QWidget* parent)
{
    // With filterOn false, the base filter is empty, so the search covers every customer.
    FormNQPointSeek dialog(filterOn ? filter : QString(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.current();
}

} // namespace nq
