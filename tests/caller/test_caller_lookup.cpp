// The caller lookup over real customer and company tables: a record is taken only
// when one of its phones answers the number, an exact phone before one kept without
// its area code, customers before companies of the same rank.
#include "caller/caller_lookup.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QDir>

using namespace nq;
using namespace nq::test;

namespace {

class CallerLookup : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        // Customer 1 in Seoul, customer 2 a mobile, customer 3 in Incheon (032).
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("1")}, {"KVM01", "서울고객"}, {"KVM02", "단골"},
                              {"KVM27", "02  -555-7788"}, {"KVM32", "서울시 중구"}, {"KVM33", "1번지"},
                              {"NQM01", "M1"}, {"KVM65", "서울고객단골025557788"}});
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("2")}, {"KVM01", "휴대고객"},
                              {"KVM12", "010-5555-1234"}, {"KVM65", "휴대고객01055551234"}});
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("3")}, {"KVM01", "인천고객"},
                              {"KVM34", "032-444-1212"}, {"KVM65", "인천고객0324441212"}});
        // 가나다 comes first in name order, and its phone holds the digits of 하늘빛's.
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("4")}, {"KVM01", "가나다"}, {"KVM27", "031-5557-7881"},
                              {"KVM65", "가나다03155577881"}});
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("5")}, {"KVM01", "하늘빛"}, {"KVM27", "031-555-7788"},
                              {"KVM65", "하늘빛0315557788"}});
        // An 11-digit mobile holding a 10-digit one; a phone kept without its area code.
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("6")}, {"KVM01", "긴번호"}, {"KVM12", "010-5551-2345"},
                              {"KVM65", "긴번호01055512345"}});
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("7")}, {"KVM01", "동네"}, {"KVM27", "777-8899"},
                              {"KVM65", "동네7778899"}});
        // A company kept without its area code; one with a number a customer has too;
        // one with a quote in its key.
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber("10")}, {"KVM01", "부산상사"}, {"KVM27", "666-3344"},
                              {"KVM22", "부산시"}, {"KVM23", "사업장"}, {"KVM32", "본사주소"}, {"KVM39", "1"},
                              {"KVM65", "부산상사6663344"}});
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber("11")}, {"KVM01", "서울상사"}, {"KVM34", "02-555-7788"},
                              {"KVM32", "본사"}, {"KVM33", "2층"}, {"KVM39", "2"}, {"KVM65", "서울상사025557788"}});
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber("12")}, {"KVM01", "따옴표"}, {"KVM27", "12\"34"},
                              {"KVM65", "따옴표12\"34"}});
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber("13")}, {"KVM01", "대전상사"}, {"KVM34", "042-777-8899"},
                              {"KVM65", "대전상사0427778899"}});
        ASSERT_TRUE(OpenTableNQM(dataDir(), customers, true, false).ok());
        ASSERT_TRUE(customers.setOrder("KVM65").ok());
        ASSERT_TRUE(OpenTableKVC(dataDir(), companies, false, false).ok());
        ASSERT_TRUE(companies.setOrder("KVM65").ok());
    }

    QtTable customers, companies;
};

} // namespace

TEST(CallerShortKey, DropsTheAreaCode)
{
    const struct {
        const char* number;
        const char* key;
    } cases[] = {{"0225557788", "25557788"}, {"0315557788", "5557788"}, {"01055557788", "01055557788"},
                 {"5557788", "5557788"},     {" 0325551212 ", "5551212"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShortCallerKey(c.number), c.key) << c.number;
}

TEST_F(CallerLookup, FindsTheOwnerOfTheNumberOnly)
{
    const struct {
        const char* number;
        const char* seri;    // "" nobody
        const char* mode;
        const char* name;
        const char* addr1;
    } cases[] = {
        // the whole number names the Seoul customer (the company holding it too loses)
        {"025557788", "1", "P", "서울고객/단골", "서울시 중구"},
        {"01055551234", "2", "P", "휴대고객/", ""},
        // without the area code: 032 444 1212 is found by 4441212, its phone is the number
        {"0324441212", "3", "P", "인천고객/", ""},
        // 가나다's 031-5557-7881 contains the number and comes first; 하늘빛's phone is it
        // (and Seoul's 02-555-7788 shares 5557788 without being it)
        {"0315557788", "5", "P", "하늘빛/", ""},
        {"0325557788", "", "P", "", ""},
        // a 10-digit mobile inside an 11-digit one is nobody's
        {"0105551234", "", "P", "", ""},
        {"01055512345", "6", "P", "긴번호/", ""},
        // the company's exact phone wins over the customer's kept without an area code;
        // in another area the customer's is the only answer
        {"0427778899", "13", "C", "대전상사", ""},
        {"027778899", "7", "P", "동네/", ""},
        // a number without an area code is nobody's but a phone's that is it
        {"5557788", "", "P", "", ""},
        // a company kept without its area code; site address (KVM39 not "2")
        {"0516663344", "10", "C", "부산상사", "부산시"},
        // a number holding a quote finds nothing and breaks no filter
        {"0212\"34\" .or. .T.", "", "P", "", ""},
        {"12\"34", "12", "C", "따옴표", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CallerData d;
        ASSERT_TRUE(LookupCaller(customers, companies, c.number, d).ok());
        EXPECT_EQ(d.Seri.trimmed(), c.seri);
        EXPECT_EQ(d.Mode, c.mode);
        EXPECT_EQ(d.Name.trimmed(), c.name);
        EXPECT_EQ(d.Addr1.trimmed(), c.addr1);
        EXPECT_EQ(d.Memo.isEmpty(), QString(c.seri).isEmpty());
        // The filter never stays set: the record test's seek must see every record.
        EXPECT_TRUE(customers.filter().isEmpty());
        EXPECT_TRUE(companies.filter().isEmpty());
    }
}

TEST_F(CallerLookup, ReportsTheMemoLinesAndTheCompanysChosenAddress)
{
    CallerData d;
    ASSERT_TRUE(LookupCaller(customers, companies, "025557788", d).ok());
    EXPECT_EQ(d.Memo.split("\r\n").value(0), " 관리번호: 1");
    EXPECT_EQ(d.Memo.split("\r\n").value(2).trimmed(), "고객성명: 서울고객");
    EXPECT_EQ(d.Memo.split("\r\n").size(), 7);
    // With the customers closed the company holding the number answers, with the
    // head-office address of KVM39 "2".
    customers.close();
    ASSERT_TRUE(LookupCaller(customers, companies, "025557788", d).ok());
    EXPECT_EQ(d.Seri.trimmed(), "11");
    EXPECT_EQ(d.Mode, "C");
    EXPECT_EQ(d.Addr1.trimmed(), "본사");
    EXPECT_EQ(d.Addr2.trimmed(), "2층");
    EXPECT_TRUE(d.Memo.split("\r\n").value(1).startsWith(" 업 체 명 : 서울상사"));
}
