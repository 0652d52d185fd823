// The login before the main window: off, nobody to log in, and a wrong then a right
// ID and password typed into the dialog.
#include "common/data/login_users.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "shell/form_login.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace nq;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

class LoginTest : public nq::test::DataFolderTest {
protected:
    // Shows the dialog and types an ID and a password, Enter in the password box.
    static void logIn(FormLogin& login, const char* id, const char* password)
    {
        login.show();
        nq::test::activate(&login);
        typeInto(&login, "xEditID", id);
        typeInto(&login, "xEditPass", password);
        pressKey(&login, Qt::Key_Return);
    }

    MessageRecorder messages;
};

TEST_F(LoginTest, OffOrNobodyAsksNothing)
{
    EXPECT_TRUE(LogIn());   // the login off: nothing asked
    EXPECT_EQ(messages.count(), 0);
    ASSERT_TRUE(WritePassNoUse("N"));
    nq::test::createTable(dataFile(kLoginUsersFile), loginUserFields());
    EXPECT_FALSE(LogIn());  // nobody can log in: said once, the program ends
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("로그인할 수 있는 사용자가 없습니다."));
}

TEST_F(LoginTest, AWrongPairAsksAgainARightOneFillsTheCurrentUser)
{
    LoginSlots users;
    users[1] = {"김", "kim", HashPassword("pw2"), "가능", "불가", "가능", "가능", "불가", "가능", "불가", "사용"};
    FormLogin login(users);
    logIn(login, "KIM", "wrong");
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(messages.lastText(), "아이디 또는 패스워드가 맞지 않습니다.\r확인 후 다시 입력하십시오.");
    typeInto(&login, "xEditPass", "PW2");
    pressKey(&login, Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.loggedInSlot(), 2);
    ASSERT_TRUE(WritePassNoUse("N"));
    EXPECT_EQ(GetUserID(), "KIM");
    EXPECT_FALSE(CanChange());
    EXPECT_FALSE(CanUseMoneyBooks());
    EXPECT_TRUE(CanPrint());
    EXPECT_FALSE(messages.texts().join('\n').contains("PW2", Qt::CaseInsensitive));
}

// The rights are read from what the log-in writes: a user whose rights cannot be
// written would work with the previous user's, so the log-in stops and says why.
TEST_F(LoginTest, AUserWhoseRightsCannotBeWrittenIsNotLoggedIn)
{
    ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG/KVSTRING.INI"));   // a folder where the file would go
    LoginSlots users;
    users[1] = {"김", "kim", HashPassword("pw2"), "불가", "불가", "불가", "불가", "불가", "불가", "불가", "사용"};
    FormLogin login(users);
    logIn(login, "KIM", "PW2");
    EXPECT_TRUE(login.isVisible());
    EXPECT_NE(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.loggedInSlot(), 0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("사용자 정보를 기록하지 못해 로그인하지 않았습니다.")) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("KVSTRING.INI"));
}

TEST_F(LoginTest, EscEndsWithoutAUser)
{
    LoginSlots users;
    FormLogin login(users);
    login.show();
    pressKey(&login, Qt::Key_Escape);
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_EQ(login.loggedInSlot(), 0);
}

} // namespace
