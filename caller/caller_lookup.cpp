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

// Whether one of the record's phones is the whole number or the short key.
bool holdsPhone(const QtTable& table, const QString& whole, const QString& shortKey)
{
    for (const char* field : kPhoneFields) {
        if (table.engine().fieldIndex(field) < 0)
            continue;
        const QString phone = bareDigits(table.text(QString::fromLatin1(field)));
        if (!phone.isEmpty() && (phone == whole || phone == shortKey))
            return true;
    }
    return false;
}

// Stands on the first record (in the table's order) whose KVM65 contains `key`
// and, when `check` is set, that passes it. True when one was found.
xb::Result<bool> findContaining(QtTable& table, const QString& key, bool verify, const QString& whole,
                                const QString& shortKey)
{
    const std::string filter = xb::quoteLiteral(key.toStdString()) + " $ KVM65";
    if (xb::Status s = table.setFilter(QString::fromStdString(filter)); !s)
        return s;
    xb::Status s = table.goTop();
    for (; s && !table.eof(); s = table.skip())
        if (!verify || holdsPhone(table, whole, shortKey))
            return true;
    if (!s)
        return s;
    return false;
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
    if (n.isEmpty())
        return {};
    if (customers.isOpen()) {
        FilterGuard guard{customers};
        xb::Result<bool> hit = findContaining(customers, n, false, n, k);
        if (hit && !*hit && !k.isEmpty() && k != n)
            hit = findContaining(customers, k, true, n, k);
        if (!hit)
            return hit.status();
        if (*hit) {
            const QtTable& c = customers;
            out.Seri = c.text(person::Number);
            out.Name = c.trimmed(person::Name) + "/" + c.trimmed(person::Information);
            out.Addr1 = c.text(person::Address);
            out.Addr2 = c.text(person::AddressDetail);
            out.Memo = joinLines({QStringLiteral(" 관리번호: ") + c.trimmed(person::Number), " 회원번호: " + c.text("NQM01"),
                                   " 고객성명: " + c.text(person::Name), " 고객정보: " + c.text(person::Information),
                                   " 전화번호: " + c.text(person::Phone1), " 전화번호: " + c.text(person::Phone2),
                                   " 휴 대 폰: " + c.text(person::Mobile)});
        }
    }
    if (out.Memo.isEmpty() && companies.isOpen() && !k.isEmpty()) {
        FilterGuard guard{companies};
        const xb::Result<bool> hit = findContaining(companies, k, true, n, k);
        if (!hit)
            return hit.status();
        if (*hit) {
            const QtTable& c = companies;
            out.Mode = QStringLiteral("C");
            out.Seri = c.text(person::Number);
            out.Name = c.text(person::Name);
            const bool office = c.text(person::LabelChoice) == QLatin1String("2");
            out.Addr1 = c.text(office ? person::Address : person::SiteAddress);
            out.Addr2 = c.text(office ? person::AddressDetail : person::SiteAddressDetail);
            out.Memo = joinLines({QStringLiteral(" 관리번호 : ") + out.Seri.trimmed(), " 업 체 명 : " + out.Name,
                                   " 사 업 부 : " + c.text(person::Phone1), " 본사전화 : " + c.text(person::Phone2),
                                   " 휴 대 폰 : " + c.text(person::Mobile)});
        }
    }
    return {};
}

} // namespace nq
