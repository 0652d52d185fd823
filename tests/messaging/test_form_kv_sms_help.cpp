// The SMS account dialog: defaults, saving on Esc, the usage notice, sign-up pages.
#include "messaging/form_kv_sms_help.h"

#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/shell_service.h"
#include "support/local_http_server.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace nq;
using nq::test::control;
using nq::test::pressKey;

namespace {

// Builds a KVUSER.INI that has only a [WEB] section with CRLF line endings. MakerSite points the
// dialog's notice at the given base, which is a test server, a refused port or empty. The partner
// value "0 7" later shows up in the Namoo sign-up link as "0+7".
QByteArray webOnly(const QString& maker)
{
    return "[WEB]\r\nMakerSite=" + maker.toLatin1() + "\r\nMunjaneSite=http://m.example\r\n"
           "NamooSite=http://n.example\r\nNamooPartner=0 7\r\n";
}

} // namespace

TEST(FormKVSmsHelp, EscWritesTheDefaultsAndPostsTheNotice)
{
    test::TempProgramFolder root;
    LocalHttpServer server;
    // The notice endpoint answers OK, so the post succeeds and shows nothing.
    server.reply("/call/csprogram/csMemCall.asp", "OK");
    root.writeFile("LOG/KVUSER.INI", webOnly(server.base()));
    MessageRecorder messages;
    FormKVSmsHelp dialog;
    dialog.show();
    // Without an [SMS] section the dialog falls back to row 5 and the ID "_".
    EXPECT_TRUE(control<QRadioButton>(&dialog, "5. 문자네2012 ")->isChecked()); // one default everywhere: "5"
    EXPECT_EQ(control<TxEdit>(&dialog, "xEditSMS_5ID")->text(), "_");
    // Esc accepts the dialog rather than rejecting it, and that accept both writes the file and
    // posts the notice.
    pressKey(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QString ini = QString::fromLatin1(root.readFile("LOG/KVUSER.INI"));
    // The passwords go to the user's secret store; the file keeps their keys empty.
    for (const char* line : {"SMS=5", "UserSID=_", "User5PASS=\r\n", "UserTele=0", "OKTele=N", "Answ=N", "Dupe=Y",
                             "UserCash=N"})
        EXPECT_TRUE(ini.contains(QString::fromLatin1(line))) << line;
    ASSERT_EQ(server.requests().size(), 1);
    // Exactly one guest notice is sent, carrying the chosen row's code 5 and the default ID.
    EXPECT_EQ(server.requests().at(0).body, "MODE=GUEST&MSMSIS=5&MSMSID=_");
    EXPECT_EQ(messages.count(), 0);
}

TEST(FormKVSmsHelp, RowsStoreTheirCodesAndAServerDownShowsNothing)
{
    test::TempProgramFolder root;
    // Nothing listens on refusedPort, so every notice post fails. The message count at the end
    // shows that the failure stays silent.
    root.writeFile("LOG/KVUSER.INI", webOnly(QStringLiteral("http://127.0.0.1:%1").arg(refusedPort())));
    MessageRecorder messages;
    // The captions do not map to their own numbers: row 2 stores 4, row 3 stores 2 and row 1
    // stores 1. Each pass builds a fresh dialog and presses Esc, and the file is checked after
    // each pass.
    for (const auto& [caption, code] : {std::pair{"2. 엠소프트 ", "4"}, {"3. 슈어엠2", "2"}, {"1. 슈어엠 ", "1"}}) {
        FormKVSmsHelp dialog;
        dialog.show();
        control<QRadioButton>(&dialog, QString::fromUtf8(caption))->setChecked(true);
        pressKey(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(QString::fromLatin1(root.readFile("LOG/KVUSER.INI")).contains(QStringLiteral("SMS=") + code));
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST(FormKVSmsHelp, F3OpensTheSecondSuremSignUpAndTheNamooPageCarriesThePartner)
{
    test::TempProgramFolder root;
    // An empty MakerSite is enough here because this test posts no notice.
    root.writeFile("LOG/KVUSER.INI", webOnly(QString()));
    MessageRecorder messages;
    RecordingShellService shell;
    FormKVSmsHelp dialog;
    dialog.show();
    QList<QPushButton*> signUps;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("회원가입"))
            signUps << b;
    // The five sign-up buttons are indexed in findChildren order. The third one starts disabled
    // and only F3 enables it.
    ASSERT_EQ(signUps.size(), 5);
    EXPECT_FALSE(signUps[2]->isEnabled());
    pressKey(&dialog, Qt::Key_F3);
    EXPECT_TRUE(signUps[2]->isEnabled());
    signUps[3]->click();
    signUps[4]->click();
    // The two clicks give two shell requests, in click order: the Namoo join page first, then the
    // Munjane agreement page.
    ASSERT_EQ(shell.requests.size(), 2);
    // The space in NamooPartner becomes '+', and M=JOIN selects the join page.
    EXPECT_EQ(shell.requests[0].target, "http://n.example/gotoRedirect.asp?IDX=0+7&M=JOIN");
    EXPECT_EQ(shell.requests[1].target, "http://m.example/member/n_Agree.asp");
}
