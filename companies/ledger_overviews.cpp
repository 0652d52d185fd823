/*
 * Builds two read-only overviews of the ledger as string rows. One lists the companies whose
 * latest ledger row of a kind has a non-zero balance. The other lists the kind "C" rows between
 * two dates, with each row's company details. Both open private copies of the company and ledger
 * tables through openCopies, walk them in index order, and stop at kOverviewRowLimit, setting cut.
 * OverviewCutNotice, OverviewWorkbookProposal and SaveOverviewWorkbook turn a finished list into
 * the grid's notice, a proposed file path and an xlsx sheet.
 */
#include "companies/ledger_overviews.h"

#include "common/data/excel_export.h"
#include "common/data/ledger_tables.h"
#include "common/data/person_fields.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/text/routines_numbers.h"

#include <QDir>
#include <QLocale>

namespace nq {
namespace {

// The 18 headings match the row built in ListCompanyBalances: 5 ledger columns, 12 company
// details, then the record number.
const char* const kCompanyHeaders[] = {"순번",     "고객번호",     "업체명",         "최근거래일",     "미수잔액",
                                       "고객분류", "대표자명",     "대표자휴대폰",   "담당자명",       "담당자휴대폰",
                                       "담당직책", "우편번호",     "주소(행정구역)", "주소(상세주소)", "전화번호1",
                                       "전화번호2", "팩스번호",    "자료위치"};

// The 26 headings match ListPeriodDealings: 12 ledger columns, the company name, 12 details and
// the ledger record number.
const char* const kPeriodHeaders[] = {"순번",     "적요일자", "거래내용", "비고사항",       "거래단가",       "부가세",
                                      "수량",     "거래금액", "입금금액", "미수금액",       "미수잔액",       "고객번호",
                                      "업체명",   "고객분류", "대표자명", "대표자휴대폰",   "담당자명",       "담당자휴대폰",
                                      "담당직책", "우편번호", "주소(행정구역)", "주소(상세주소)", "전화번호1", "전화번호2",
                                      "팩스번호", "자료위치"};

// N is deduced from the array, so adding a heading needs no count to be kept in step. The names
// are read as UTF-8.
template <std::size_t N>
QStringList headers(const char* const (&names)[N])
{
    QStringList out;
    for (const char* name : names)
        out << QString::fromUtf8(name);
    return out;
}

// The mask pads its output; trimming leaves only the grouped digits, for example 1234567 becomes
// "1,234,567".
QString number(std::int64_t value, const char* mask)
{
    // The whole value, however wide: the grid cell is right-aligned.
    return FormatNumberMask(QString::number(value), QString::fromLatin1(mask)).trimmed();
}

QString seq(int n)
{
    // 7 becomes "   7". Longer numbers are not cut, because rightJustified does not truncate by
    // default.
    return QString::number(n).rightJustified(4);
}

// The company's details of both grids, in the receivables' order from 고객분류 on.
QStringList companyDetails(const QtTable& c)
{
    // Twelve values make up columns 5 to 16 of the receivables grid and 13 to 24 of the period
    // grid. KVM21 alone is left untrimmed.
    return {c.trimmed(person::Category),      c.trimmed("KVC08"),         c.trimmed(person::SecondMobile),
            c.trimmed("KVC18"),               c.trimmed(person::Mobile),  c.trimmed("KVC19"),
            c.text("KVM21"),                  c.trimmed(person::SiteAddress), c.trimmed(person::SiteAddressDetail),
            c.trimmed(person::Phone1),        c.trimmed(person::SitePhone2), c.trimmed(person::SiteFax)};
}

// Private data sets of both tables: the companies in KVM05 order, the ledger in
// the given order.
xb::Status openCopies(const QString& dataFolder, QtTable& companies, QtTable& ledger, const char* ledgerOrder)
{
    // Each step returns the first failure it meets. The companies are ordered by their number, so
    // the period list can seek a company by it.
    if (xb::Status s = OpenTableKVC(dataFolder, companies, false, false); !s)
        return s;
    if (xb::Status s = companies.setOrder(QString::fromLatin1(person::Number)); !s)
        return s;
    if (xb::Status s = OpenTableKVLST(dataFolder, ledger, false, false); !s)
        return s;
    return ledger.setOrder(QString::fromLatin1(ledgerOrder));
}

} // namespace

xb::Result<OverviewList> ListCompanyBalances(const QString& dataFolder, const QString& kind)
{
    OverviewList list;
    list.headers = headers(kCompanyHeaders);
    // Columns 0, 1, 4 and 17 are the running number, company number, balance and record number.
    list.numericColumns = {0, 1, 4, 17};
    QtTable companies;
    QtTable ledger;
    if (xb::Status s = openCopies(dataFolder, companies, ledger, ledger::Owner); !s)
        return s;
    if (xb::Status s = companies.goTop(); !s)
        return s;
    for (; !companies.eof(); ) {
        // The key is the stored company number followed by the kind. Scoping the ledger to exactly
        // that key and going to the bottom lands on the latest row of that company and kind in
        // owner order.
        const QString key = companies.text(person::Number) + kind;
        // The company's last row: the bottom of its keys in the KVLST01 order.
        if (xb::Status s = ledger.setScope(key, key); !s)
            return s;
        if (xb::Status s = ledger.goBottom(); !s)
            return s;
        // At end of file the company has no row of this kind, and it is left out.
        if (!ledger.eof()) {
            const std::int64_t balance = ledger.integer(QString::fromLatin1(ledger::Balance));
            if (balance != 0) {
                // The check comes before a row is added, so cut is set only when a 1001st
                // qualifying company exists, not when exactly 1000 were found.
                if (list.rows.size() == kOverviewRowLimit) {
                    list.cut = true;
                    break;
                }
                QStringList row = {seq(int(list.rows.size()) + 1), companies.text(person::Number),
                                   companies.trimmed(person::Name), ledger.text(QString::fromLatin1(ledger::Date)),
                                   number(balance, "99,999,999,999")};
                row += companyDetails(companies);
                // The company's record number is the last column.
                row << QString::number(companies.recNo());
                list.rows.push_back(row);
            }
        }
        if (xb::Status s = companies.skip(1); !s)
            return s;
    }
    return list;
}

xb::Result<OverviewList> ListPeriodDealings(const QString& dataFolder, const QString& from, const QString& to)
{
    OverviewList list;
    list.headers = headers(kPeriodHeaders);
    list.numericColumns = {0, 4, 5, 6, 7, 8, 9, 10, 25};
    QtTable companies;
    QtTable ledger;
    if (xb::Status s = openCopies(dataFolder, companies, ledger, ledger::Date); !s)
        return s;
    // The seek is used only to position the ledger and to catch errors. Whether from itself was
    // found is not checked; the walk starts wherever the seek left the table.
    if (const xb::Result<bool> sought = ledger.seek(from); !sought)
        return sought.status();
    const auto text = [&](const char* f) { return ledger.text(QString::fromLatin1(f)); };
    const auto integer = [&](const char* f) { return ledger.integer(QString::fromLatin1(f)); };
    for (; !ledger.eof(); ) {
        // Dates are compared as text, so rows dated exactly `to` are included and the walk stops
        // at the first later date.
        if (text(ledger::Date) > to)
            break;
        // Only rows of kind "C" are listed, but every row is skipped through on the way.
        if (text(ledger::Kind) == QLatin1String("C")) {
            if (list.rows.size() == kOverviewRowLimit) {
                list.cut = true;
                break;
            }
            const QString owner = text(ledger::Owner);
            QStringList row = {seq(int(list.rows.size()) + 1),
                               text(ledger::Date),
                               ledger.trimmed(QString::fromLatin1(ledger::Content)),
                               ledger.trimmed(QString::fromLatin1(ledger::Note)),
                               number(integer(ledger::Price), "999,999,999"),
                               number(integer(ledger::Vat), "99,999,999"),
                               number(integer(ledger::Quantity), "99,999,999"),
                               number(integer(ledger::Amount), "99,999,999,999"),
                               number(integer(ledger::Paid), "99,999,999,999"),
                               number(integer(ledger::Receivable), "99,999,999,999"),
                               number(integer(ledger::Balance), "99,999,999,999"),
                               owner};
            // The company by its number: the key's first ten characters, the width
            // of the KVM05 order (the kind letter is no part of that key).
            const xb::Result<bool> found = companies.seek(owner.left(10));
            if (!found)
                return found.status();
            // The company number is checked again after the seek, so a seek that stops on a
            // different company is not taken as a match.
            if (*found && !companies.eof() && companies.text(person::Number) == owner.left(10)) {
                row << companies.trimmed(person::Name);
                row += companyDetails(companies);
            } else {
                // Thirteen blanks (the name and the 12 details) keep the row at 26 columns, so the
                // record number stays in column 25.
                for (int i = 12; i <= 24; ++i)
                    row << QString();
            }
            row << QString::number(ledger.recNo());
            list.rows.push_back(row);
        }
        if (xb::Status s = ledger.skip(1); !s)
            return s;
    }
    return list;
}

QString OverviewCutNotice(const OverviewList& list)
{
    if (!list.cut)
        return {};
    // The limit is formatted with Korean grouping, giving "1,000".
    return QStringLiteral("목록은 %1건까지만 보여 줍니다. 나머지 자료는 이 목록에 없습니다.")
        .arg(QLocale(QLocale::Korean).toString(kOverviewRowLimit));
}

QString OverviewWorkbookProposal(const QString& topic, const QDateTime& now)
{
    // The time part is two-digit year, month, day and hour, so a second save in the same hour
    // proposes the same name.
    return programFolder() + QStringLiteral("DOC/ZENTUQ-") + topic + now.toString(QStringLiteral("-yy-MM-dd-HH")) +
           QStringLiteral(".xlsx");
}

bool SaveOverviewWorkbook(const OverviewList& list, const QString& path, QString& error)
{
    QList<QStringList> rows = {list.headers};
    for (const QStringList& row : list.rows)
        rows << row;
    // Every column starts as text. Numeric indices past the header count are ignored.
    QList<CellKind> kinds(list.headers.size(), CellKind::Text);
    for (const int c : list.numericColumns)
        if (c < kinds.size())
            kinds[c] = CellKind::Number;
    const ExportWritten written = WriteExportWorkbook(path, rows, {}, kinds);
    // error is set from the writer's reason even when the write succeeds.
    error = written.reason;
    return written.ok;
}

} // namespace nq
