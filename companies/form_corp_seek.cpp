/*
 * Sets up the shared quick search dialog for companies: three search kinds, two options, the
 * columns, how the company table opens, and a search that runs SearchCompanies inside the base
 * filter. makeSetup captures the dialog pointer, so the search, shown and closing hooks can update
 * lastCount_, lastQuery_ and the stored settings. restoreLastSearch runs when the dialog is shown
 * and rememberSearch when it closes. current() copies the row the table stands on into a
 * CorpChoice, and SeekCompany wraps the whole exchange in one modal call.
 */
#include "companies/form_corp_seek.h"

#include "companies/company_search.h"

#include "common/data/person_fields.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/widgets/window_declarations.h"

namespace nq {
namespace {

// One key serves as the place key, the mode key, the options' section and the section of the
// remembered search.
const QString kKey = QStringLiteral("CorpSeek");

const WindowColumns& kColumns = declareColumns({"FormCorpSeek", "KVC.DBF", {
    {"KVM05", "관리번호", 70, ColumnAlign::Right}, {"KVM01", "업체명", 140}, {"KVC08", "대표자", 70},
    {"KVM13", "대표자 휴대폰", 100}, {"KVC18", "담당자", 70}, {"KVM12", "담당자 휴대폰", 100},
    {"KVM27", "사업부(전화)", 100}, {"KVM29", "사업부(전화2)", 100}, {"KVM34", "본사(전화)", 100},
    {"KVM36", "본사(전화2)", 100}, {"KVM21", "우편번호", 60}, {"KVM22", "사업부주소", 180},
    {"KVM23", "사업부상세", 180}, {"KVM31", "우편번호", 60}, {"KVM32", "본사주소", 180}, {"KVM33", "본사상세", 180},
    {"KVC06", "구분코드", 50}, {"KVM04", "고객분류", 80}, {"KVM07", "구분일자", 80}, {"KVC09", "개업일자", 80},
    {"KVC12", "년매출액", 90}, {"KVC13", "종업원수", 70}, {"KVC14", "비고 - 2", 120}, {"KVC15", "비고 - 3", 120},
    {"KVC19", "담당직책", 70}, {"KVM28", "사업부(팩스)", 100}, {"KVM35", "본사(팩스)", 100}}});

// Positions in s.options: 0 is SORT and 1 is NEXT. They must follow the options if those are
// reordered.
enum { kNameOrder = 0, kContinuous = 1 };

QString text(const QtTable& t, const char* field)
{
    return t.text(QString::fromLatin1(field));
}

} // namespace

// self is the dialog still under construction; the hooks dereference it only when they run, after
// construction.
QuickSearchSetup FormCorpSeek::makeSetup(FormCorpSeek* self, const QString& baseFilter)
{
    QuickSearchSetup s;
    s.placeKey = kKey;
    s.top = 230;
    s.left = 30;
    s.modeKey = kKey;
    s.modes = {QStringLiteral("1.업체명+대표자+담당자+전화번호+/관리번호 ( 2,3,4번 연속검색 )"),
               QStringLiteral("2.사업부주소+본사주소"), QStringLiteral("3.기타사항")};
    s.options = {{QStringLiteral("관리번호순이 아닌 업체명순으로 정렬합니다."), QStringLiteral("SORT"), kKey,
                  [](QuickSearchDialog& d, bool) { static_cast<FormCorpSeek&>(d).ApplySortOrder(); }},
                 {QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."), QStringLiteral("NEXT"), kKey}};
    s.chooseCaption = QStringLiteral("선 택[F12]");
    s.cancelCaption = QStringLiteral("취 소[Esc]");
    s.findButton = true;
    s.gridMenu = true;
    s.columns = kColumns.columns;
    s.baseFilter = baseFilter;
    s.open = [](QtTable& t) { return OpenTableKVC(GetDataFolder(), t, false, false); };
    s.search = [self](QuickSearchDialog& d, int kind, const QString& searchText) {
        // The order is set before every search, so each result follows the option as it stands.
        self->ApplySortOrder();
        const SearchOutcome r = SearchCompanies(d.table(), static_cast<CorpSearchKind>(kind), searchText,
                                                d.setup().baseFilter, d.option(kContinuous));
        // A number sought is not a result set to bring back.
        self->lastCount_ = IsNumberSearch(static_cast<CorpSearchKind>(kind), searchText) ? 0 : r.count;
        self->lastQuery_ = d.table().filter();
        return r;
    };
    s.shown = [self](QuickSearchDialog&) { self->restoreLastSearch(); };
    s.closing = [self](QuickSearchDialog&) { self->rememberSearch(); };
    return s;
}

FormCorpSeek::FormCorpSeek(int BaseFilterOn, const QString& BaseFilter, QWidget* parent)
    : QuickSearchDialog(makeSetup(this, BaseFilterOn > 0 ? BaseFilter : QString()), parent)
{
    setObjectName(QStringLiteral("FormCorpSeek"));
}

void FormCorpSeek::ApplySortOrder()
{
    // A table that is not open is left as it is.
    if (table().isOpen())
        ShowTableError(table().setOrder(option(kNameOrder) ? person::Name : person::Number));
}

void FormCorpSeek::restoreLastSearch()
{
    ApplySortOrder();
    setSearchText(ReadStringSetting(kKey, QStringLiteral("SDATA"), QString()));
    QtTable& t = table();
    // A COUNT that is not a number converts to 0 and falls through to goBottom.
    const int count = int(ReadStringSetting(kKey, QStringLiteral("COUNT"), QStringLiteral("0")).toLongLong());
    // Number searches were stored with a count of 0, so they are not rebuilt here.
    if (count > 0 && t.isOpen()) {
        // Rebuilt inside this opening's base filter (see the header).
        const SearchOutcome r = SearchCompanies(t, static_cast<CorpSearchKind>(mode()), searchText(),
                                                setup().baseFilter, option(kContinuous));
        if (!r.status) {
            ShowTableError(r.status);
            return;
        }
        lastCount_ = r.count;
        lastQuery_ = t.filter();
        // A RECNO that is not a number converts to 0, and the position step is skipped.
        const std::uint32_t record = ReadStringSetting(kKey, QStringLiteral("RECNO"), QStringLiteral("1")).toUInt();
        if (r.count > 0 && record > 0 && t.go(record)) {
            // The record comes back only when it is one of the rebuilt set.
            const bool inSet = t.skip(1) && t.skip(-1) && !t.eof() && t.recNo() == record;
            if (!inSet)
                ShowTableError(t.goTop());
        }
        return;
    }
    // With nothing to rebuild, the table stands on its last record.
    ShowTableError(t.goBottom());
}

void FormCorpSeek::rememberSearch()
{
    QtTable& t = table();
    // A table that never opened writes nothing, so the earlier stored search stays.
    if (!t.isOpen())
        return;
    // What the next opening offers; unkept, it offers the earlier search instead.
    std::ignore = WriteStringSetting(kKey, QStringLiteral("ORDER"), QString::number(t.order()));
    std::ignore = WriteStringSetting(kKey, QStringLiteral("QUERY"), lastQuery_);
    std::ignore = WriteStringSetting(kKey, QStringLiteral("COUNT"), QString::number(lastCount_));
    std::ignore = WriteStringSetting(kKey, QStringLiteral("SDATA"), searchText());
    std::ignore = WriteStringSetting(kKey, QStringLiteral("RECNO"), QString::number(t.recNo()));
}

CorpChoice FormCorpSeek::current()
{
    QtTable& t = table();
    CorpChoice c;
    // With no row, the choice comes back with chosen false.
    if (!t.isOpen() || t.eof())
        return c;
    // Any value other than "2", blank included, selects the business site's fields.
    const bool office = t.trimmed(person::LabelChoice) == QLatin1String("2");
    c.chosen = true;
    c.RecordNo = t.recNo();
    c.CompanyNo = t.text(person::Number);
    c.CompanyName = t.trimmed(person::Name);
    c.Representative = t.trimmed(QStringLiteral("KVC08"));
    c.Contact = t.trimmed(QStringLiteral("KVC18"));
    c.ContactMobile = t.trimmed(person::Mobile);
    c.RepMobile = t.text(person::SecondMobile);
    c.Email = t.text(person::Email);
    c.Tel = text(t, office ? "KVM34" : "KVM27");
    c.Zip = text(t, office ? "KVM31" : "KVM21");
    c.Address1 = text(t, office ? "KVM32" : "KVM22").trimmed();
    c.Address2 = text(t, office ? "KVM33" : "KVM23").trimmed();
    c.Fax = text(t, office ? "KVM35" : "KVM28");
    return c;
}

CorpChoice SeekCompany(const QString& baseFilter, QWidget* parent)
{
    // A blank or whitespace-only filter opens the search over all companies.
    FormCorpSeek dialog(baseFilter.trimmed().isEmpty() ? 0 : 1, baseFilter, parent);
    // A cancel returns a default CorpChoice whose chosen is false.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.current();
}

} // namespace nq
