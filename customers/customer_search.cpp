#include "customers/customer_search.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "xbase/expr.h"

namespace nq {
namespace {

const char* const kNoMatch = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요";
const char* const kNoNumber = "관리번호가 없습니다. 찾을 자료를 다시 입력하세요";

QString quoted(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toUpper().toStdString()));
}

QString withCallerFilter(const QString& expression, const QString& callerFilter)
{
    if (callerFilter.trimmed().isEmpty())
        return expression;
    const QString own = expression.isEmpty() ? QString() : expression + QStringLiteral(" .and. ");
    return own + QStringLiteral("(") + callerFilter + QStringLiteral(")");
}

CustomerSearch failed(xb::Status status)
{
    CustomerSearch r;
    r.status = std::move(status);
    r.message = QString::fromStdString(r.status.message());
    return r;
}

CustomerSearch notFound(const char* message)
{
    CustomerSearch r;
    r.message = QString::fromUtf8(message);
    return r;
}

xb::Status applyFilter(QtTable& table, const QString& expression)
{
    if (expression.isEmpty()) {
        table.clearFilter();
        return {};
    }
    return table.setFilter(expression);
}

// Filters the table and counts the matches.
CustomerSearch filterAndCount(QtTable& table, const QString& expression)
{
    if (xb::Status s = applyFilter(table, expression); !s)
        return failed(s);
    CustomerSearch r;
    xb::Status s;
    for (s = table.goTop(); s && !table.eof() && r.count < 2; s = table.skip())
        ++r.count;
    if (!s)
        return failed(s);
    if (r.count > 1) {   // counted to the end only when there are several
        for (; s && !table.eof(); s = table.skip())
            ++r.count;
        if (!s)
            return failed(s);
    }
    if (xb::Status top = table.goTop(); !top)
        return failed(top);
    r.outcome = r.count == 0 ? CustomerSearch::None : r.count == 1 ? CustomerSearch::One : CustomerSearch::Many;
    if (r.count == 0)
        r.message = QString::fromUtf8(kNoMatch);
    else if (r.count > 1)
        r.message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(r.count);
    return r;
}

// A seek on a tag: the found record chosen, or the message.
CustomerSearch seekOne(QtTable& table, const QString& tag, const QStringList& keys, const QString& callerFilter,
                       const char* missing)
{
    if (xb::Status s = applyFilter(table, withCallerFilter(QString(), callerFilter)); !s)
        return failed(s);
    if (xb::Status s = table.setOrder(tag); !s)
        return failed(s);
    for (const QString& key : keys) {
        const xb::Result<bool> hit = table.seek(key);
        if (!hit)
            return failed(hit.status());
        if (*hit) {
            CustomerSearch r;
            r.outcome = CustomerSearch::One;
            r.count = 1;
            return r;
        }
    }
    return notFound(missing);
}

} // namespace

QString CustomerSearchFilter(const QString& field, const QString& text, const QString& callerFilter)
{
    QString words = text;
    words.remove(u' ');
    if (field == QLatin1String("KVM65"))
        words.remove(u'-');
    // Upper case on both sides: a name typed in small letters is stored as typed.
    return withCallerFilter(quoted(words) + QStringLiteral(" $ upper(") + field + QStringLiteral(")"), callerFilter);
}

CustomerSearch SearchCustomers(QtTable& table, CustomerSearchMode mode, const QString& text,
                               const QString& callerFilter, bool continuous)
{
    if (text.trimmed().isEmpty())
        return filterAndCount(table, withCallerFilter(QString(), callerFilter));
    switch (mode) {
    case CustomerSearchMode::Names: {
        QString words = text;
        words.remove(u' ');
        if (words.startsWith(u'/'))
            return seekOne(table, QStringLiteral("KVM05"), {ManagementNumber(words.mid(1))}, callerFilter, kNoNumber);
        CustomerSearch r = filterAndCount(table, CustomerSearchFilter(QStringLiteral("KVM65"), words, callerFilter));
        if (r.status && r.outcome == CustomerSearch::None && continuous)
            r = filterAndCount(table, CustomerSearchFilter(QStringLiteral("KVM66"), words, callerFilter));
        return r;
    }
    case CustomerSearchMode::Address:
        return filterAndCount(table, CustomerSearchFilter(QStringLiteral("KVM66"), text, callerFilter));
    case CustomerSearchMode::MemberNumber: {
        const QString number = text.trimmed();
        return seekOne(table, QStringLiteral("NQM01"), {number, number.toUpper()}, callerFilter, kNoMatch);
    }
    }
    return notFound(kNoMatch);
}

} // namespace nq
