/*
 * Runs the customer quick search for the three modes. The names and address modes build a contains
 * filter on their search key. The management and member numbers seek one customer. Every filter is
 * combined with the caller's base filter through WithBaseFilter, and the result carries the
 * outcome and count for the dialog.
 */
#include "customers/customer_search.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"

namespace nq {
namespace {

const char* const kNoNumber = "관리번호가 없습니다. 찾을 자료를 다시 입력하세요";

} // namespace

QString CustomerSearchFilter(const QString& field, const QString& text, const QString& callerFilter)
{
    QString words = text;
    // Blanks are always removed. On the names key dashes go too, so "010-2468" is searched as
    // "0102468".
    words.remove(u' ');
    if (field == QLatin1String(person::NamesSearchKey))
        words.remove(u'-');
    return WithBaseFilter(ContainsFilter(field, words), callerFilter);
}

CustomerSearch SearchCustomers(QtTable& table, CustomerSearchMode mode, const QString& text,
                               const QString& callerFilter, bool continuous)
{
    // An empty or blank text shows every row of the caller's base filter.
    if (text.trimmed().isEmpty())
        return FilterAndCount(table, WithBaseFilter(QString(), callerFilter));
    switch (mode) {
    case CustomerSearchMode::Names: {
        QString words = text;
        words.remove(u' ');
        // A leading "/" switches to seeking the management number made from the rest of the text.
        // If no customer has it, the message above is returned.
        if (words.startsWith(u'/'))
            return SeekOne(table, person::Number, {ManagementNumber(words.mid(1))}, callerFilter,
                           QString::fromUtf8(kNoNumber));
        CustomerSearch r = FilterAndCount(table, CustomerSearchFilter(person::NamesSearchKey, words, callerFilter));
        // The address fallback runs only when the names search itself worked, found nothing, and
        // continuous searching was asked for.
        if (r.status && r.outcome == CustomerSearch::None && continuous)
            r = FilterAndCount(table, CustomerSearchFilter(person::AddressSearchKey, words, callerFilter));
        return r;
    }
    case CustomerSearchMode::Address:
        return FilterAndCount(table, CustomerSearchFilter(person::AddressSearchKey, text, callerFilter));
    case CustomerSearchMode::MemberNumber: {
        const QString number = text.trimmed();
        // The member number is sought both as typed and in upper case.
        return SeekOne(table, QStringLiteral("NQM01"), {number, number.toUpper()}, callerFilter);
    }
    }
    // A mode outside the three gets the filter ".F.", which no row satisfies.
    return FilterAndCount(table, QStringLiteral(".F."));
}

} // namespace nq
