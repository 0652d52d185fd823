// The customer quick search: management numbers, phones with and without dashes,
// addresses by continuous search, names in small letters, texts holding either
// quote, the caller's filter, and the none / one / many outcomes.
#include "customers/customer_search.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "support/table_fixture.h"

using namespace nq;

namespace {

// Fixture that fills a fresh NQM table with four customers chosen to exercise the search: numbers
// 17 and 170 share a prefix, two mobiles share "010-2468", the member numbers differ in letter
// case, one name holds both quote marks, and two customers are VIP.
class CustomerSearchTest : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The table file is created with the nqmFields layout before OpenTableNQM opens it on the
        // shared table member.
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), table, true, false).ok());
        struct Customer {
            const char *number, *name, *mobile, *address, *member, *category;
        } customers[] = {
            {"17", "홍길동", "010-2468-0135", "서울시 종로구", "A100", "VIP"},
            {"170", "홍길순", "010-2468-9999", "부산시 해운대구", "a200", "일반"},
            {"3", "kim minsu", "011-555-0147", "대전시", "B300", "VIP"},
            {"4", "O'Brien \"Bob\"", "016-123-4567", "서울시 마포구", "C400", "일반"},
        };
        for (const Customer& c : customers) {
            ASSERT_TRUE(table.append().ok());
            for (auto [field, value] : {std::pair{"KVM05", ManagementNumber(c.number)}, {"KVM01", QString(c.name)},
                                        {"KVM12", QString(c.mobile)}, {"KVM32", QString(c.address)},
                                        {"NQM01", QString(c.member)}, {"KVM04", QString(c.category)}})
                ASSERT_TRUE(table.setText(field, value).ok());
            // KVM65 and KVM66 are built from the record's current field values, so they must be
            // set after the six fields above are written.
            const FieldValues values = [&](const char* f) { return table.text(QString::fromLatin1(f)); };
            ASSERT_TRUE(table.setText("KVM65", CustomerKVM65(values)).ok());
            ASSERT_TRUE(table.setText("KVM66", CustomerKVM66(values, false)).ok());
            ASSERT_TRUE(table.unlockRecord().ok());
        }
    }

    // Shared with the tests: SearchCustomers moves this table's record, and the tests read KVM01
    // from it to see which customer the search stood on.
    QtTable table;
};

} // namespace

TEST_F(CustomerSearchTest, OutcomesOfTypedTexts)
{
    // One row per typed text. The name is checked only when the outcome is One, and the message is
    // expected empty in that case.
    struct Case {
        CustomerSearchMode mode;
        const char* text;
        const char* filter;
        bool continuous;
        CustomerSearch::Outcome outcome;
        int count;
        const char* name;      // the customer stood on
        const char* message;
    } cases[] = {
        {CustomerSearchMode::Names, "/17", "", false, CustomerSearch::One, 1, "홍길동", ""},
        {CustomerSearchMode::Names, "/ 17", "", false, CustomerSearch::One, 1, "홍길동", ""},
        {CustomerSearchMode::Names, "/18", "", false, CustomerSearch::None, 0, "", "관리번호가 없습니다. 찾을 자료를 다시 입력하세요"},
        {CustomerSearchMode::Names, "010-2468", "", false, CustomerSearch::Many, 2, "", "해당자료가 2개 존재합니다."},
        {CustomerSearchMode::Names, "2468 0135", "", false, CustomerSearch::One, 1, "홍길동", ""},
        {CustomerSearchMode::Names, "KIM", "", false, CustomerSearch::One, 1, "kim minsu", ""},
        {CustomerSearchMode::Names, "minsu", "", false, CustomerSearch::One, 1, "kim minsu", ""},
        {CustomerSearchMode::Names, "o'brien\"bob", "", false, CustomerSearch::One, 1, "O'Brien \"Bob\"", ""},
        {CustomerSearchMode::Names, "해운대", "", false, CustomerSearch::None, 0, "", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
        {CustomerSearchMode::Names, "해운대", "", true, CustomerSearch::One, 1, "홍길순", ""},
        {CustomerSearchMode::Names, "홍길", "KVM04 = \"VIP\"", false, CustomerSearch::One, 1, "홍길동", ""},
        {CustomerSearchMode::Names, "\" .or. .t. .or. \"", "", false, CustomerSearch::None, 0, "", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
        {CustomerSearchMode::Address, "서울시", "", false, CustomerSearch::Many, 2, "", "해당자료가 2개 존재합니다."},
        {CustomerSearchMode::Address, "서울시", "KVM04 = \"VIP\" .or. KVM04 = \"일반\"", false, CustomerSearch::Many, 2, "", "해당자료가 2개 존재합니다."},
        {CustomerSearchMode::MemberNumber, "a200", "", false, CustomerSearch::One, 1, "홍길순", ""},
        {CustomerSearchMode::MemberNumber, "b300", "", false, CustomerSearch::One, 1, "kim minsu", ""},
        {CustomerSearchMode::MemberNumber, "Z9", "", false, CustomerSearch::None, 0, "", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
        {CustomerSearchMode::Names, "  ", "KVM04 = \"VIP\"", false, CustomerSearch::Many, 2, "", "해당자료가 2개 존재합니다."},
    };
    // Worked cases: "/17" finds customer 17 but not 170, while "/18" gives the management-number
    // message. "010-2468" matches 17 and 170, so Many with a count of 2. "홍길" with the VIP filter
    // narrows those two to 17. Blank text with the VIP filter yields customers 17 and 3.
    for (const Case& c : cases) {
        const CustomerSearch r = SearchCustomers(table, c.mode, QString::fromUtf8(c.text), QString::fromUtf8(c.filter),
                                                 c.continuous);
        // Labels any failure below with the typed text, since all cases run in one test.
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(r.status.ok()) << r.status.message();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // Only a single match leaves a defined customer current, so the name is compared just
        // then.
        if (c.outcome == CustomerSearch::One) {
            EXPECT_EQ(table.trimmed("KVM01"), QString::fromUtf8(c.name));
        }
    }
}

// The filter "KVM04 = " lacks its operand. It must come back as a failed status with a message and
// the None outcome, rather than matching every customer.
TEST_F(CustomerSearchTest, ACallerFilterThatDoesNotCompileIsAnErrorNotEveryone)
{
    const CustomerSearch r = SearchCustomers(table, CustomerSearchMode::Names, "홍", "KVM04 = ", false);
    EXPECT_FALSE(r.status.ok());
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(r.outcome, CustomerSearch::None);
}
