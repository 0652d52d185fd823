/*
 * Derives the keys, file names and search keys of a customer or company from its management number
 * and field values. Number keys go through ManagementNumber or a plain trim, and OwnerKind picks a
 * letter that keeps customer and company keys apart. The search keys are joined from FieldValues
 * by one rule-driven builder.
 */
#include "common/data/person_keys.h"

#include "common/data/person_fields.h"
#include "common/text/routines_numbers.h"
#include "platform/text.h"

#include <vector>

namespace nq {
namespace {

// How a search key is put together: field values and "," separators in order, then
// the characters that are dropped, then the field width it is cut to.
struct SearchKeyRule {
    std::vector<const char*> parts;   // field names; "," stands for itself
    bool dropDashes = false;
    int width = 0;
};

// Joins the parts in order and strips every space, including those inside values. When the rule
// asks, dashes are stripped too. Upper-casing comes before the result is cut to the rule's width
// in bytes by cutToBytes.
QString buildSearchKey(const SearchKeyRule& rule, const FieldValues& values, bool upperCase = false)
{
    QString key;
    for (const char* part : rule.parts)
        key += QLatin1String(part) == QLatin1String(",") ? QStringLiteral(",") : values(part);
    key.remove(QLatin1Char(' '));
    if (rule.dropDashes)
        key.remove(QLatin1Char('-'));
    if (upperCase)
        key = key.toUpper();
    return cutToBytes(key, rule.width);
}

QString trimmedNumber(const QString& number)
{
    return number.trimmed();
}

bool isCustomer(OwnerKind kind)
{
    return kind == OwnerKind::Customer;
}

} // namespace

QString ManagementNumber(const QString& number)
{
    // The number is right-justified with spaces to kManagementNumberWidth; since truncate is
    // false, a longer number is kept whole.
    return trimmedNumber(number).rightJustified(kManagementNumberWidth, QLatin1Char(' '), false);
}

QString NextManagementNumber(const QString& lastNumber)
{
    // A blank last number restarts from "0", so the first number is NextCode("0"); a non-blank one
    // is passed on untrimmed.
    const QString last = lastNumber.trimmed().isEmpty() ? QStringLiteral("0") : lastNumber;
    return ManagementNumber(NextCode(last));
}

QString OwnerKey(OwnerKind kind, const QString& number)
{
    return (isCustomer(kind) ? QStringLiteral("M") : QStringLiteral("C")) + ManagementNumber(number);
}

QString RelatedPersonsKey(OwnerKind kind, const QString& number)
{
    // Customers get the bare padded number and companies a trailing "C", the opposite end from
    // OwnerKey's prefix.
    return ManagementNumber(number) + (isCustomer(kind) ? QString() : QStringLiteral("C"));
}

QString PictureKey(OwnerKind kind, const QString& number)
{
    // The number is only trimmed, not padded: number 12 gives "P12" for a customer and "C12" for a
    // company.
    return (isCustomer(kind) ? QStringLiteral("P") : QStringLiteral("C")) + trimmedNumber(number);
}

QString PictureFile(OwnerKind kind, const QString& number)
{
    // A customer's number 12 thus maps to IMAGE\MP12.OLE.
    return QStringLiteral("IMAGE\\M") + PictureKey(kind, number) + QStringLiteral(".OLE");
}

QString MemoFile(OwnerKind kind, const QString& number)
{
    return (isCustomer(kind) ? QStringLiteral("MEMO\\NQM-") : QStringLiteral("MEMO\\KVC-")) + trimmedNumber(number) +
           QStringLiteral(".TXT");
}

QString ReceivedCallsKind(OwnerKind kind)
{
    return isCustomer(kind) ? QStringLiteral("P") : QStringLiteral("C");
}

QString CustomerKVM65(const FieldValues& values)
{
    // The "," parts keep the phone numbers apart once spaces go, and dashes are dropped from the
    // whole key.
    static const SearchKeyRule rule{{person::Name, person::Information, person::Phone1, ",", person::Phone2, ",",
                                     person::Mobile}, true, 80};
    return buildSearchKey(rule, values);
}

QString CustomerKVM66(const FieldValues& values, bool upperCase)
{
    static const SearchKeyRule rule{{person::Address, person::AddressDetail}, false, 70};
    return buildSearchKey(rule, values, upperCase);
}

QString CompanyKVM64(const FieldValues& values)
{
    static const SearchKeyRule rule{{"KVC41", "KVC42", "KVC43", "KVC44"}, false, 100};
    return buildSearchKey(rule, values);
}

QString CompanyKVM65(const FieldValues& values)
{
    static const SearchKeyRule rule{{person::Registered, person::Name, "KVC08", "KVC18", person::SecondMobile, ",",
                                     person::Mobile, ",", person::Phone1, ",",
                                     person::SiteFax, ",", person::SitePhone2, ",", person::Phone2, ",",
                                     person::OfficePhone2, ",", person::OfficeFax},
                                    true,
                                    170};
    return buildSearchKey(rule, values);
}

QString CompanyKVM66(const FieldValues& values)
{
    static const SearchKeyRule rule{{person::SiteAddress, person::SiteAddressDetail, person::Address,
                                     person::AddressDetail}, false, 100};
    return buildSearchKey(rule, values);
}

} // namespace nq
