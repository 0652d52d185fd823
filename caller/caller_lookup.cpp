#include "caller/caller_lookup.h"

#include "common/data/person_fields.h"
#include "common/data/qt_table.h"
#include "xbase/expr.h"

namespace nq {

namespace {

const char* const kPhoneFields[] = {"KVM12", "KVM13", "KVM27", "KVM28", "KVM29", "KVM34", "KVM35", "KVM36"};

QString bareDigits(const QString& phone)
{
    QString s = phone;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    return s;
}

// How well a record's phones answer the number: 0 none of them is it.
int matchRank(const QtTable& table, const QString& whole, const QString& shortKey)
{
    int best = 0;
    for (const char* field : kPhoneFields) {
        if (table.engine().fieldIndex(field) < 0)
            continue;
        const QString phone = bareDigits(table.text(QString::fromLatin1(field)));
        if (phone.isEmpty())
            continue;
        if (phone == whole)
            return kExactPhone;
        if (shortKey != whole && phone == shortKey)
            best = kPhoneWithoutAreaCode;
    }
    return best;
}

// Walks the records whose KVM65 contains `key` (in the table's order) and stands
// on the first of those with the best rank; that rank, 0 when none has one.
xb::Result<int> findBest(QtTable& table, const QString& key, const QString& whole, const QString& shortKey)
{
    const std::string filter = xb::quoteLiteral(key.toStdString()) + " $ KVM65";
    if (xb::Status s = table.setFilter(QString::fromStdString(filter)); !s)
        return s;
    int bestRank = 0;
    std::uint32_t bestRecord = 0;
    xb::Status s = table.goTop();
    for (; s && !table.eof(); s = table.skip()) {
        const int rank = matchRank(table, whole, shortKey);
        if (rank > bestRank) {
            bestRank = rank;
            bestRecord = table.recNo();
            if (rank == kExactPhone)
                break;
        }
    }
    if (!s)
        return s;
    if (bestRank > 0)
        if (xb::Status at = table.go(bestRecord); !at)
            return at;
    return bestRank;
}

QString joinLines(std::initializer_list<QString> lines)
{
    QString text;
    for (const QString& line : lines)
        text += (text.isEmpty() && &line == lines.begin() ? QString() : QStringLiteral("\r\n")) + line;
    return text;
}

// The filter goes whatever happens: a filter left set would hide records from the
// next seek of the same table (the record test, the windows' jumps).
struct FilterGuard {
    QtTable& table;
    ~FilterGuard()
    {
        if (table.isOpen())
            table.clearFilter();
    }
};

CallerData customerData(const QtTable& c)
{
    CallerData out;
    out.Seri = c.text(person::Number);
    out.Row = c.recNo();
    out.Name = c.trimmed(person::Name) + "/" + c.trimmed(person::Information);
    out.Addr1 = c.text(person::Address);
    out.Addr2 = c.text(person::AddressDetail);
    out.Memo = joinLines({QStringLiteral(" 관리번호: ") + c.trimmed(person::Number), " 회원번호: " + c.text("NQM01"),
                           " 고객성명: " + c.text(person::Name), " 고객정보: " + c.text(person::Information),
                           " 전화번호: " + c.text(person::Phone1), " 전화번호: " + c.text(person::Phone2),
                           " 휴 대 폰: " + c.text(person::Mobile)});
    return out;
}

CallerData companyData(const QtTable& c)
{
    CallerData out;
    out.Mode = QStringLiteral("C");
    out.Seri = c.text(person::Number);
    out.Row = c.recNo();
    out.Name = c.text(person::Name);
    const bool office = c.text(person::LabelChoice) == QLatin1String("2");
    out.Addr1 = c.text(office ? person::Address : person::SiteAddress);
    out.Addr2 = c.text(office ? person::AddressDetail : person::SiteAddressDetail);
    out.Memo = joinLines({QStringLiteral(" 관리번호 : ") + out.Seri.trimmed(), " 업 체 명 : " + out.Name,
                           " 사 업 부 : " + c.text(person::Phone1), " 본사전화 : " + c.text(person::Phone2),
                           " 휴 대 폰 : " + c.text(person::Mobile)});
    return out;
}

} // namespace

QString ShortCallerKey(const QString& number)
{
    const QString n = number.trimmed();
    if (n.startsWith(QLatin1String("02")))
        return n.mid(2);
    if (n.startsWith(QLatin1String("01")))
        return n;
    if (n.startsWith(QLatin1Char('0')))
        return n.mid(3);
    return n;
}

xb::Status LookupCaller(QtTable& customers, QtTable& companies, const QString& number, CallerData& out)
{
    out = CallerData{};
    const QString n = number.trimmed();
    const QString k = ShortCallerKey(n);
    // Every phone that can answer the number holds the short key (the whole number
    // ends with it), so one filter per table finds all candidates.
    if (n.isEmpty() || k.isEmpty())
        return {};
    int customerRank = 0;
    if (customers.isOpen()) {
        FilterGuard guard{customers};
        const xb::Result<int> rank = findBest(customers, k, n, k);
        if (!rank)
            return rank.status();
        customerRank = *rank;
        if (customerRank > 0)
            out = customerData(customers);
    }
    // A customer wins over a company whose phone answers no better.
    if (customerRank == kExactPhone || !companies.isOpen())
        return {};
    FilterGuard guard{companies};
    const xb::Result<int> rank = findBest(companies, k, n, k);
    if (!rank)
        return rank.status();
    if (*rank > customerRank)
        out = companyData(companies);
    return {};
}

} // namespace nq
