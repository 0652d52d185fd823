// Management numbers, owner keys and search keys of person and company records.
#include "common/data/person_keys.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace nq;

namespace {

// Wraps a record in the FieldValues callback the key builders read; a field the hash lacks reads
// as an empty QString, which is how the empty record still yields ",,".
FieldValues valuesOf(const QHash<QString, QString>& record)
{
    // The lambda owns its copy of the hash, so a temporary record passed straight in, as in the
    // byte-cut case, is enough.
    return [record](const char* field) { return record.value(QString::fromLatin1(field)); };
}

} // namespace

// Numbers are trimmed, then padded on the left with blanks to ten characters: "  17 " becomes
// eight blanks and "17", an empty number is ten blanks, and letters stay as typed.
TEST(ManagementNumber, RightAlignedInTenCharacters)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"17", "        17"},
        {"  17 ", "        17"},
        {"1234567890", "1234567890"},
        {"", "          "},
        {"A12", "       A12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManagementNumber(c.typed), c.stored) << c.typed;
}

// The digits at the end go up by one and the text keeps its width: "      0099" gives "
// 0100", and " 999999999" carries into its leading blank as "1000000000"; an empty or blank last
// number starts at 1.
TEST(ManagementNumber, TheNextIsTheLastPlusOne)
{
    const struct {
        const char* last;
        const char* next;
    } cases[] = {
        {"", "         1"},            // empty table
        {"          ", "         1"},
        {"         9", "        10"},
        {"        99", "       100"},
        {"      0099", "      0100"},   // the tail keeps its width
        {"       A09", "       A10"},
        {" 999999999", "1000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextManagementNumber(c.last), c.next) << c.last;
}

// Owner keys put the kind letter before the padded number, the related-persons key adds C after it
// only for companies, and picture and memo names use the number without its blanks, "17".
TEST(OwnerKeys, CustomersAndCompaniesByKindLetter)
{
    const QString n = QStringLiteral("17");
    EXPECT_EQ(OwnerKey(OwnerKind::Customer, n), "M        17");
    EXPECT_EQ(OwnerKey(OwnerKind::Company, n), "C        17");
    EXPECT_EQ(RelatedPersonsKey(OwnerKind::Customer, n), "        17");
    EXPECT_EQ(RelatedPersonsKey(OwnerKind::Company, n), "        17C");
    EXPECT_EQ(PictureKey(OwnerKind::Customer, "        17"), "P17");
    EXPECT_EQ(PictureFile(OwnerKind::Customer, "        17"), "IMAGE\\MP17.OLE");
    EXPECT_EQ(PictureFile(OwnerKind::Company, "        17"), "IMAGE\\MC17.OLE");
    EXPECT_EQ(MemoFile(OwnerKind::Customer, "        17"), "MEMO\\NQM-17.TXT");
    EXPECT_EQ(MemoFile(OwnerKind::Company, "        17"), "MEMO\\KVC-17.TXT");
    EXPECT_EQ(ReceivedCallsKind(OwnerKind::Customer), "P");
    EXPECT_EQ(ReceivedCallsKind(OwnerKind::Company), "C");
}

// The expected keys have three comma-separated parts: KVM01, KVM02 and KVM27 run together without
// blanks or dashes, then KVM34, then KVM12; the empty record keeps both commas.
TEST(SearchKeys, CustomerNamesAndPhones)
{
    const struct {
        QHash<QString, QString> record;
        const char* kvm65;
    } cases[] = {
        {{{"KVM01", "가 나다"}, {"KVM27", "02-555-0147"}, {"KVM12", "010-2468-0135"}}, "가나다025550147,,01024680135"},
        {{{"KVM01", "Kim Lee"}, {"KVM02", "VIP - 1"}, {"KVM34", " 031 1 "}}, "KimLeeVIP1,0311,"},
        {{}, ",,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerKVM65(valuesOf(c.record)), QString::fromUtf8(c.kvm65));
}

TEST(SearchKeys, AddressesKeepDashesAndAreUpperCasedOnlyWhenAsked)
{
    // Blanks go from KVM32 and KVM33 but the dash in "123-4" stays; true upper-cases the Latin
    // "abc" and leaves the Hangul as it is.
    const QHash<QString, QString> record = {{"KVM32", "서울 강남구 역삼동"}, {"KVM33", "123-4 abc빌딩 2층"}};
    EXPECT_EQ(CustomerKVM66(valuesOf(record), true), QStringLiteral("서울강남구역삼동123-4ABC빌딩2층"));
    EXPECT_EQ(CustomerKVM66(valuesOf(record), false), QStringLiteral("서울강남구역삼동123-4abc빌딩2층"));
}

TEST(SearchKeys, CompanyKeys)
{
    const QHash<QString, QString> record = {
        {"KVM07", "2014.03.05"}, {"KVM01", "(주) 한빛"},   {"KVC08", "대표 홍"},   {"KVC18", "A-1"},
        {"KVM13", "010-1"},      {"KVM12", "010-2"},      {"KVM27", "02-3"},     {"KVM28", "02-4"},
        {"KVM29", "02-5"},       {"KVM34", "031-6"},      {"KVM36", "031-7"},    {"KVM35", "031-8"},
        {"KVC41", "비고 1"},      {"KVC42", "비-고2"},      {"KVC44", "끝"},
        {"KVM22", "부산 해운대구"}, {"KVM23", "1-2"},         {"KVM32", "울산 남구"}, {"KVM33", "3 4"},
    };
    // Dots and parentheses stay while dashes and blanks go ("A-1" is "A1"); the first phone joins
    // the name part directly and seven more follow commas, in the order KVM13, KVM12, KVM27,
    // KVM28, KVM29, KVM34, KVM36, KVM35.
    EXPECT_EQ(CompanyKVM65(valuesOf(record)),
              QStringLiteral("2014.03.05(주)한빛대표홍A10101,0102,023,024,025,0316,0317,0318"));
    EXPECT_EQ(CompanyKVM64(valuesOf(record)), QStringLiteral("비고1비-고2끝"));
    EXPECT_EQ(CompanyKVM66(valuesOf(record)), QStringLiteral("부산해운대구1-2울산남구34"));
}

TEST(SearchKeys, LongValuesAreCutAtTheFieldWidthOnACharacterBoundary)
{
    // 40 Hangul syllables are 80 bytes: a key of "a" + 40 syllables must drop the
    // last syllable whole rather than split it.
    const QString name = QStringLiteral("a") + QString(40, QChar(0xAC00));
    const QString key = CustomerKVM65(valuesOf({{"KVM01", name}}));
    EXPECT_EQ(key, QStringLiteral("a") + QString(39, QChar(0xAC00)));
    // 똠 is an extended syllable whose second byte is an ASCII letter (8C 63).
    const QString address = QStringLiteral("x") + QString(40, QChar(0xB620));
    // One letter and 34 two-byte syllables make 69 bytes, so the address key is cut shorter than
    // the name key's 79.
    EXPECT_EQ(CustomerKVM66(valuesOf({{"KVM32", address}}), false), QStringLiteral("x") + QString(34, QChar(0xB620)));
}
