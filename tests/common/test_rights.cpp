/*
 * Tests the six rights and the user name and ID, all read from the PASS section of a fresh
 * temporary program folder. While the login is off every right is granted and a default user is
 * reported. Once PassNoUse holds something other than "Y", each right depends on its PASS key, and
 * only a value that reads "N" after upper-casing denies.
 */
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {

// The six rights in a fixed order, for comparing all of them at once.
QString rights()
{
    QString out;
    // One letter per right in this fixed order, e.g. "YYNYNN". The keys ADD, REP, DEL, PRT, SUP
    // and COS follow the same order.
    for (bool r : {CanAdd(), CanChange(), CanDelete(), CanPrint(), CanAdmin(), CanUseMoneyBooks()})
        out += r ? u'Y' : u'N';
    return out;
}

void writePass(const char* key, const QString& value)
{
    ASSERT_TRUE(WriteStringSetting("PASS", key, value).ok());
}

} // namespace

TEST(Rights, APcWithoutLoginHasTheDefaultUserAndEveryRight)
{
    test::TempProgramFolder root;
    EXPECT_TRUE(IsLoginOff());
    EXPECT_EQ(GetUserName(), "사용자");
    EXPECT_EQ(GetUserID(), "ZENTUQ");
    EXPECT_EQ(rights(), "YYYYYY");
}

TEST(Rights, PassNoUseDecidesWhetherThePassKeysCount)
{
    test::TempProgramFolder root;
    for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP", "COS"})
        writePass(key, "N");
    EXPECT_EQ(rights(), "YYYYYY"); // no PassNoUse: the login is off

    ASSERT_TRUE(WritePassNoUse("y")); // only "Y" turns the login off
    EXPECT_FALSE(IsLoginOff());
    EXPECT_EQ(rights(), "NNNNNN");

    writePass("ADD", "Y");
    writePass("REP", "x");
    writePass("DEL", "n"); // read upper-cased: denies
    writePass("PRT", "");
    // Trace: ADD "Y" gives Y, REP "x" Y, DEL "n" N, PRT "" Y. SUP and COS keep "N" from above.
    EXPECT_EQ(rights(), "YYNYNN");

    ASSERT_TRUE(WritePassNoUse("Y"));
    // Writing "Y" turns the login off again, so every right is back even though the keys still
    // deny.
    EXPECT_TRUE(CanAdmin());
    EXPECT_TRUE(CanUseMoneyBooks());
}

TEST(Rights, TheUserNameIsReadUpperCased)
{
    test::TempProgramFolder root;
    writePass("NAME", "kim 홍길동");
    writePass("ID", "kim01");
    EXPECT_EQ(GetUserName(), "KIM 홍길동");
    EXPECT_EQ(GetUserID(), "KIM01");
}

TEST(Rights, RefusalMessages)
{
    MessageRecorder messages;
    // Each call returns true once its message has been recorded.
    EXPECT_TRUE(ShowNoAdminRight());
    EXPECT_TRUE(ShowNoMoneyRight());
    EXPECT_EQ(messages.texts(),
              (QStringList{"관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r확인하십시오.  "
                           "시스템에 영향을 미치는 중요한 기능에 대해서는\r관리자만이 조작이 가능합니다",
                           "금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."}));
}
