/*
 * Tests the e-tax account in four areas: how LoadAccount and SaveAccount split the account between
 * the shared data folder's file and a per-PC secret store, how CheckAccountFields reports the
 * first failing field, and the balance and membership texts. Each test builds a Seat, so the data
 * folder, home folder and secret store are fresh and vanish with it. filled() gives an account
 * that every check accepts; the field cases then spoil one or two of its fields at a time.
 */
#include "invoices/etax_account.h"

#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace nq;

namespace {

struct Seat {
    QTemporaryDir data;        // the shared data folder
    QTemporaryDir home;        // this PC's user configuration
    // Members are built in declaration order, so home exists before the store takes a path inside
    // it, and the store exists before scoped is given it.
    FileSecretStore store{home.filePath("NQRun/secrets")};
    ScopedSecretStore scoped{store};

    QByteArray fileBytes() const
    {
        QFile f(EtaxIniPath(data.path()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString& text) const
    {
        // QFile::open does not create folders, so LOG is made first so that the file's path can be
        // opened.
        QDir(data.path()).mkpath("LOG");
        QFile f(EtaxIniPath(data.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toCp949(text));
    }
};

EtaxAccount filled()
{
    EtaxAccount a;
    a.No = "123-45-67890";
    a.Comp = "우리상사 주식회사";
    a.Name = "홍길동 대표";
    a.Post = "100-011";
    a.Addr1 = "서울 중구 세종대로";
    a.Up = "서비스업";
    a.Jong = "소프트웨어";
    a.Tel1 = "02-123-4567";
    a.Contact = "김담당자";
    a.Jumin = "800101-1234567";
    a.Mobile = "010-1111-2222";
    a.Email = "a@b.kr";
    a.Id = "myid";
    a.Pw = "s3cr3t-pw";
    return a;
}

} // namespace

TEST(EtaxAccount, SavedAccountKeepsNoSecretInTheSharedFileAndModeNeverTurnsBack)
{
    Seat seat;
    const auto fresh = LoadAccount(seat.data.path());
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh->Mode, "NO");
    EXPECT_EQ(fresh->No, "000-00-00000");
    EXPECT_EQ(fresh->Pw, "");

    // The third argument is the registration outcome. false keeps a fresh account at NO, but once
    // true has been saved, a later false still loads as OK.
    ASSERT_TRUE(SaveAccount(seat.data.path(), filled(), false).ok());   // a failed registration
    EXPECT_EQ(LoadAccount(seat.data.path())->Mode, "NO");
    ASSERT_TRUE(SaveAccount(seat.data.path(), filled(), true).ok());
    ASSERT_TRUE(SaveAccount(seat.data.path(), filled(), false).ok());
    const auto loaded = LoadAccount(seat.data.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->Mode, "OK");
    EXPECT_EQ(loaded->No, "123-45-67890");
    EXPECT_EQ(loaded->bizNo(), "1234567890");
    EXPECT_EQ(loaded->Comp, "우리상사 주식회사");
    EXPECT_EQ(loaded->Pw, "s3cr3t-pw");   // from this PC's store
    EXPECT_EQ(loaded->Jumin, "");

    // The secrets are searched for in the raw bytes rather than through IniFile, so no section or
    // key can hide them. "1234567" is the back part of the resident number filled() sets.
    const QByteArray bytes = seat.fileBytes();
    EXPECT_FALSE(bytes.contains("s3cr3t"));
    EXPECT_FALSE(bytes.contains("1234567"));
    IniFile ini(EtaxIniPath(seat.data.path()));
    EXPECT_EQ(ini.find("ETAX", "PW").value_or("-"), "");
    EXPECT_EQ(ini.find("ETAX", "JUMIN").value_or("-"), "000000-0000000");
}

TEST(EtaxAccount, AnOlderFileInClearIsMendedAtItsFirstReading)
{
    Seat pc1;
    // This older file holds the password and the resident number in clear text. The first
    // LoadAccount both returns the password and rewrites the file without either.
    pc1.writeFile("[ETAX]\r\nMODE=OK\r\nNO=123-45-67890\r\nJUMIN=800101-1234567\r\nID=myid\r\nPW=old-secret\r\n");
    const auto first = LoadAccount(pc1.data.path());
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->Pw, "old-secret");
    EXPECT_EQ(first->Jumin, "");
    EXPECT_FALSE(pc1.fileBytes().contains("old-secret"));
    EXPECT_FALSE(pc1.fileBytes().contains("1234567"));
    EXPECT_EQ(LoadAccount(pc1.data.path())->Pw, "old-secret");

    // Another PC of the same data folder has no password until it is given there.
    QTemporaryDir otherHome;
    // A second store in another home acts as another PC; the ID still comes from the shared file.
    FileSecretStore otherStore(otherHome.filePath("NQRun/secrets"));
    ScopedSecretStore onPc2(otherStore);
    const auto second = LoadAccount(pc1.data.path());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->Id, "myid");
    EXPECT_EQ(second->Pw, "");
}

TEST(EtaxAccount, CheckAccountFieldsStopsAtTheFirstBoxThatFails)
{
    struct Case {
        const char* name;
        std::function<void(EtaxAccount&)> change;
        const char* message;
    } cases[] = {
        {"all good", [](EtaxAccount&) {}, ""},
        {"empty masked business number", [](EtaxAccount& a) { a.No = "   -  -     "; }, "오류: 사업자등록번호"},
        {"short business number", [](EtaxAccount& a) { a.No = "123-45-6789 "; }, "오류: 사업자등록번호"},
        {"company of 3", [](EtaxAccount& a) { a.Comp = " 우리상 "; }, "오류: 업체명"},
        {"company and name fail: company first", [](EtaxAccount& a) { a.Comp = ""; a.Name = ""; }, "오류: 업체명"},
        {"representative", [](EtaxAccount& a) { a.Name = "홍"; }, "오류: 대표자명"},
        {"post code of 6", [](EtaxAccount& a) { a.Post = "100011"; }, "오류: 우편번호"},
        {"address", [](EtaxAccount& a) { a.Addr1 = ""; }, "오류: 사업장주소1"},
        {"type", [](EtaxAccount& a) { a.Up = ""; }, "오류: 업태"},
        {"item", [](EtaxAccount& a) { a.Jong = ""; }, "오류: 종목"},
        {"telephone", [](EtaxAccount& a) { a.Tel1 = "02"; }, "오류: 전화번호1"},
        {"contact", [](EtaxAccount& a) { a.Contact = ""; }, "오류: 담당자명"},
        {"resident number of 12 digits", [](EtaxAccount& a) { a.Jumin = "800101-123456 "; }, "오류: 담당자주민번호"},
        {"mobile", [](EtaxAccount& a) { a.Mobile = ""; }, "오류: 담당자휴대폰"},
        {"e-mail", [](EtaxAccount& a) { a.Email = "a@b"; }, "오류: 담당자이메일"},
        {"ID", [](EtaxAccount& a) { a.Id = "abc"; }, "오류: 아이다"},
        {"password of 3", [](EtaxAccount& a) { a.Pw = "abc"; }, "오류: 패스워드"},
        {"password of 4", [](EtaxAccount& a) { a.Pw = "abcd"; }, ""},
    };
    // Every case starts from a fresh filled() account, so one case's change cannot leak into the
    // next; the case name is printed on failure.
    for (const Case& c : cases) {
        EtaxAccount a = filled();
        c.change(a);
        EXPECT_EQ(CheckAccountFields(a), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(EtaxAccount, BalanceTextsShowTheWholeGroupedNumber)
{
    EXPECT_EQ(EtaxAmountText(12000000), "12,000,000");
    EXPECT_EQ(EtaxAmountText(10000).trimmed(), "10,000");
    // With a balance of 10000, an invoice price of 100 and a message price of 20: 10000/100 = 100
    // invoices, 10000/20 = 500 messages, and 10000/(100+20) = 83 of both.
    const AffordableCounts counts = CountAffordable(10000, 100, 20);
    EXPECT_EQ(counts.invoices.trimmed(), "100 ( 세금계산서만 전송시 )");
    EXPECT_EQ(counts.messages.trimmed(), "500 ( 문자메시지만 전송시 )");
    EXPECT_EQ(counts.both.trimmed(), "83 ( 세금계산서+문자메시지 동시전송시 )");
    // A negative message price empties the message and combined texts; a zero balance empties the
    // invoice text.
    const AffordableCounts noSms = CountAffordable(10000, 100, -10001);
    EXPECT_EQ(noSms.messages, "");
    EXPECT_EQ(noSms.both, "");
    EXPECT_EQ(CountAffordable(0, 100, 20).invoices, "");
    // The balance is beyond 32 bits; the LL literal keeps it whole, and the text groups every
    // digit.
    EXPECT_EQ(CountAffordable(12000000000LL, 1, 1).invoices.trimmed(), "12,000,000,000 ( 세금계산서만 전송시 )");
}

TEST(EtaxAccount, MembershipTexts)
{
    EXPECT_EQ(MembershipText(-2), "가입하셨다가 탈퇴하셨습니다");
    EXPECT_EQ(MembershipText(-1), "휴/폐업 상태입니다");
    EXPECT_EQ(MembershipText(1), "이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다");
    EXPECT_EQ(MembershipText(0), "가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(0)");
}
