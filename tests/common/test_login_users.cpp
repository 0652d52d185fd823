// The login users: who may log in and with which rights, how passwords are kept
// (never in clear, in any case), and the editor's saves and refusals.
#include "common/data/login_users.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_kv_pass21.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nq;
using nq::test::click;
using nq::test::control;

namespace {

class LoginUsersTest : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Each test starts from an empty login users table in the fixture's data folder, so the
        // editor test below sees only what the editor itself writes.
        nq::test::createTable(dataFile(kLoginUsersFile), loginUserFields());
    }
    // Every slot built here gets the same fixed pattern of rights and is in use ("사용") unless a
    // state is passed, so rights checks only tell slots apart through slot 1's own rules.
    UserRec user(const QString& name, const QString& id, const QString& pass, const QString& state = "사용")
    {
        return {name, id, pass, "가능", "불가", "가능", "불가", "가능", "가능", "불가", state};
    }
    // Reads the table's bytes straight from disk, so the password checks see what is stored rather
    // than what ReadLoginUsers hands back.
    QByteArray rawTable() const
    {
        QFile f(dataFile(kLoginUsersFile));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Opens a fresh handle on each call so it sees what earlier writers committed; on failure it
    // records the error and returns empty slots, so later checks fail instead of reading garbage.
    LoginSlots read()
    {
        QtTable table;
        xb::Result<LoginSlots> users = ReadLoginUsers(table);
        EXPECT_TRUE(users.ok()) << users.message();
        return users.ok() ? *users : LoginSlots{};
    }
    MessageRecorder messages;
};

TEST_F(LoginUsersTest, WhoLogsIn)
{
    LoginSlots users;
    users[0] = user("", "admin", HashPassword("Secret1"));
    users[1] = user("김", "kim", HashPassword("pw2"));
    users[2] = user("이", "lee", HashPassword("pw3"), "중지");
    users[3] = user("박", "old", "Clear9");   // an old table's clear text
    users[4] = user("최", "nopass", "");
    {
        QtTable table;
        ASSERT_TRUE(OpenLoginUsers(table).ok());
        ASSERT_TRUE(WriteLoginUsers(table, users).ok());
    }
    users = read();
    // A CheckLogin slot counts from 1 while LoginSlots is indexed from 0: "OLD" sits in users[3]
    // and logs in as slot 4. Every refusal reports slot 0.
    struct Case { QString id, password; LoginOutcome outcome; int slot; };
    const Case cases[] = {
        {"ADMIN", "secret1", LoginOutcome::LoggedIn, 1},  // either case, both boxes
        {"admin", "SECRET1", LoginOutcome::LoggedIn, 1},
        {"kim", "pw3", LoginOutcome::Refused, 0},         // a wrong password
        {"lee", "pw3", LoginOutcome::Refused, 0},         // a stopped slot
        {"park", "Clear9", LoginOutcome::Refused, 0},     // an unknown ID
        {"kim", "", LoginOutcome::Refused, 0},            // no password
        {"nopass", "", LoginOutcome::Refused, 0},         // nor a slot without one
        {"OLD", "clear9", LoginOutcome::LoggedIn, 4},     // an old clear password
        {"", "", LoginOutcome::Refused, 0},
    };
    for (const Case& c : cases) {
        const LoginCheck check = CheckLogin(users, c.id, c.password);
        EXPECT_EQ(check.outcome, c.outcome) << c.id.toStdString() << "/" << c.password.toStdString();
        EXPECT_EQ(check.slot, c.slot) << c.id.toStdString();
    }
    // Nobody at all: said as such, not asked for ever.
    LoginSlots stopped = users;
    for (UserRec& u : stopped)
        u.UserEna = "중지";
    EXPECT_EQ(CheckLogin(stopped, "admin", "secret1").outcome, LoginOutcome::NobodyCanLogIn);

    // What the login leaves for the rights routines; slot 1 always has every right.
    ASSERT_TRUE(WritePassNoUse("N"));
    // Slot 2 is users[1]; the ID is read back upper-cased as "KIM" though it was stored as "kim".
    ASSERT_TRUE(WriteCurrentUser(users, 2));
    EXPECT_EQ(GetUserName(), "김");
    EXPECT_EQ(GetUserID(), "KIM");
    EXPECT_EQ((std::vector<bool>{CanAdd(), CanChange(), CanDelete(), CanPrint(), CanAdmin(), CanUseMoneyBooks()}),
              (std::vector<bool>{true, false, true, false, false, true}));
    // Slot 1 is read back as "전산관리자" although users[0] was written with an empty name.
    ASSERT_TRUE(WriteCurrentUser(users, 1));
    EXPECT_EQ(GetUserName(), "전산관리자");
    EXPECT_TRUE(CanChange() && CanAdmin() && CanPrint());
    // Neither the settings nor the raw table may hold a typed password; upper-casing the raw bytes
    // catches it in any case.
    EXPECT_FALSE(ReadStringSetting("PASS", "PASSWORD", "").contains("SECRET"));
    EXPECT_FALSE(rawTable().toUpper().contains("SECRET1"));
    EXPECT_FALSE(rawTable().toUpper().contains("PW2"));
}

TEST_F(LoginUsersTest, TheEditorOnAnEmptyTableAndItsSaves)
{
    {
        // On an empty table the editor starts with slot 1 in use with the administration right,
        // the other slots stopped with adding refused, and the login-off box checked.
        FormKVPass21 editor;
        EXPECT_EQ(control<TxEdit>(&editor, "xEditUserName01")->text(), "전산관리자");
        EXPECT_EQ(control<QPushButton>(&editor, "UserSup01")->text(), "가능");
        EXPECT_EQ(control<QPushButton>(&editor, "UserEna01")->text(), "사용");
        EXPECT_EQ(control<QPushButton>(&editor, "UserAdd02")->text(), "불가");
        EXPECT_EQ(control<QPushButton>(&editor, "UserEna30")->text(), "중지");
        EXPECT_TRUE(control<QCheckBox>(&editor, "CheckBoxPassNoUse")->isChecked());
        control<TxEdit>(&editor, "xEditUserID01")->setText("Admin");
        control<TxEdit>(&editor, "xEditUserPass01")->setText("TopSecret");
        control<TxEdit>(&editor, "xEditUserName02")->setText("홍길동");   // a name without an ID
        ASSERT_TRUE(click(&editor, "UserEna02"));
        EXPECT_EQ(control<QPushButton>(&editor, "UserEna02")->text(), "사용");
        ASSERT_TRUE(click(&editor, "UserAdd02"));
        // The click succeeds but slot 1's administration button keeps "가능".
        ASSERT_TRUE(click(&editor, "UserSup01"));   // slot 1 does not react
        EXPECT_EQ(control<QPushButton>(&editor, "UserSup01")->text(), "가능");
        control<TxEdit>(&editor, "xEditUserID03")->setText("lee");
        control<TxEdit>(&editor, "xEditUserPass03")->setText("pw3");
        ASSERT_TRUE(click(&editor, "UserEna03"));
        editor.show();
        ASSERT_TRUE(click(&editor, "확인[F12]"));
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    QtTable table;
    ASSERT_TRUE(OpenLoginUsers(table).ok());
    // The save writes all 30 slots even though the table started empty.
    EXPECT_EQ(table.recordCount(), 30u);
    table.close();
    LoginSlots users = read();
    EXPECT_EQ(users[1].UserName, "홍길동");
    // A slot with a name but no ID is saved stopped, though its "UserEna02" button was clicked to
    // "사용".
    EXPECT_EQ(users[1].UserEna, "중지");   // no ID: stopped whatever was clicked
    EXPECT_EQ(users[1].UserAdd, "가능");
    EXPECT_TRUE(IsPasswordHash(users[0].UserPass));
    for (const QByteArray typed : {"TopSecret", "TOPSECRET", "topsecret", "pw3", "PW3"})
        EXPECT_FALSE(rawTable().contains(typed)) << typed.constData();
    // Typed ID "Admin" and password "TopSecret" log in as "admin"/"topsecret": both boxes ignore
    // case.
    EXPECT_EQ(CheckLogin(users, "admin", "topsecret").slot, 1);

    // An empty box keeps the stored password; an old clear one becomes a hash.
    users[3] = user("박", "old", "Clear9");
    ASSERT_TRUE(OpenLoginUsers(table).ok());
    // Written through WriteLoginUsers, the old clear password stays as typed (checked next), so
    // only the editor's save below converts it.
    ASSERT_TRUE(WriteLoginUsers(table, users).ok());
    table.close();
    ASSERT_TRUE(rawTable().contains("Clear9"));
    {
        FormKVPass21 editor;
        // The stored password is never shown; saving with the box empty keeps slot 1's hash, so
        // "TopSecret" still logs in afterwards.
        EXPECT_TRUE(control<TxEdit>(&editor, "xEditUserPass01")->text().isEmpty());   // never shown
        editor.show();
        ASSERT_TRUE(click(&editor, "확인[F12]"));
    }
    // After the save "Clear9" is gone in any case, yet "clear9" still logs in as slot 4, so it was
    // turned into a hash.
    EXPECT_FALSE(rawTable().toUpper().contains("CLEAR9"));
    users = read();
    EXPECT_EQ(CheckLogin(users, "admin", "TopSecret").slot, 1);
    EXPECT_EQ(CheckLogin(users, "old", "clear9").slot, 4);
}

TEST_F(LoginUsersTest, TheEditorRefusesSavesThatBreakTheLogin)
{
    // The IDs of slots 1 to 3, slot 1's password, the login-off box, and the first line of the
    // expected refusal ("" means the save is accepted).
    struct Case { QString id1, pass1, id2, id3; bool loginOff; QString refusal; };
    const Case cases[] = {
        {"", "", "", "", false, "1번 전산관리자의 아이디와 패스워드를 입력하십시오."},
        {"admin", "", "", "", false, "1번 전산관리자의 아이디와 패스워드를 입력하십시오."},
        {"", "", "", "", true, ""},   // the login off: slot 1 may stay empty
        {"admin", "x", "kim", "KIM", true, "2번과 3번 사용자의 아이디가 같습니다."},
        {"admin", "x", "kim", "lee", false, ""},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case so lastText belongs to this save alone.
        messages.clear();
        FormKVPass21 editor;
        control<QCheckBox>(&editor, "CheckBoxPassNoUse")->setChecked(c.loginOff);
        control<TxEdit>(&editor, "xEditUserID01")->setText(c.id1);
        control<TxEdit>(&editor, "xEditUserPass01")->setText(c.pass1);
        control<TxEdit>(&editor, "xEditUserID02")->setText(c.id2);
        control<TxEdit>(&editor, "xEditUserID03")->setText(c.id3);
        editor.show();
        ASSERT_TRUE(click(&editor, "확인[F12]"));
        // A refused save leaves the editor open; an accepted one closes it.
        EXPECT_EQ(editor.isVisible(), !c.refusal.isEmpty()) << c.id2.toStdString();
        // Only the text before the first '\r' is compared, the first line of the message.
        EXPECT_EQ(messages.lastText().section('\r', 0, 0), c.refusal) << c.id2.toStdString();
        if (!c.refusal.isEmpty())
            editor.reject();
    }
    // The last case saved with the login on, so "N" is what stays stored.
    EXPECT_EQ(ReadPassNoUse(), "N");
}

TEST_F(LoginUsersTest, StoredEmptyRightsReadAsGrantedButAdministration)
{
    QtTable table;
    ASSERT_TRUE(OpenLoginUsers(table).ok());
    // Two records are appended and only the second gets an ID, so slot 2 is a stored record with
    // empty rights and slot 3 lies beyond the table.
    ASSERT_TRUE(table.append().ok());
    ASSERT_TRUE(table.append().ok());
    ASSERT_TRUE(table.setText("UserID", "kim").ok());
    ASSERT_TRUE(table.commit().ok());
    table.close();
    const LoginSlots users = read();
    EXPECT_EQ(users[1].UserAdd, "가능");
    EXPECT_EQ(users[1].UserCMS, "가능");
    // Empty stored rights read as granted, but the administration right reads as refused.
    EXPECT_EQ(users[1].UserSup, "불가");
    EXPECT_EQ(users[1].UserEna, "");   // the state as stored
    // A slot past the stored records reads as refused and stopped, unlike a stored one with empty
    // fields.
    EXPECT_EQ(users[2].UserAdd, "불가");
    EXPECT_EQ(users[2].UserEna, "중지");
}

} // namespace
