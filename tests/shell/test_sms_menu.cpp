// The SMS entry of the main menu with each vendor code chosen: the program's own
// vendor windows, filled by the dispatcher. Surem and Namoo have no component on this
// system; MSoft logs in to its configured host (a local HTTP server).
#include "common/settings/messages.h"
#include "messaging/sms_components.h"
#include "shell/form_main_nq.h"
#include "shell/module_windows.h"
#include "support/local_http_server.h"
#include "support/temp_program_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace nq;

namespace {

QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(SmsMenu, EveryVendorCodeOpensItsOwnWindow)
{
    const QString surem = componentMissingNotice(QStringLiteral("슈어엠"));
    const struct {
        const char* code;
        const char* window;
        QString notice; // empty: the window logs in
    } cases[] = {
        {"1", "FormKVSmsSuremCall", surem},
        {"2", "FormKVSmsSuremCall", surem},
        {"3", "FormKVSmsNamooCall", componentMissingNotice(QStringLiteral("나무넷"))},
        {"4", "FormKVSmsMSoftCall", {}},
    };
    for (const auto& c : cases) {
        test::TempProgramFolder root;
        LocalHttpServer server;
        server.reply("/member/Login_proc.asp", "1");
        server.reply("/member/CashCheck_proc.asp", "10000");
        server.reply("/member/price_proc.asp", "20|50|200");
        root.writeSettings("KVUSER.INI", QStringLiteral("[SMS]\nSMS=%1\nUserSID=me\nUserSPass=pw\nUserMID=me\nUserMPass=pw\n"
                                                        "UserNID=me\nUserNPass=pw\nUser4ID=me\nUser4Pass=pw\n"
                                                        "[WEB]\nMSoftSite=%2\n")
                                             .arg(QString::fromLatin1(c.code), server.base()));
        MessageRecorder messages;
        FormMainNQ main;
        ModuleWindows modules(main);
        main.activate("MenuKVArreo");
        EXPECT_NE(shownWindow(QString::fromLatin1(c.window)), nullptr) << c.code;
        if (c.notice.isEmpty()) {
            EXPECT_EQ(server.requestsTo("/member/Login_proc.asp").size(), 1) << c.code;
            EXPECT_EQ(messages.count(), 0) << messages.texts().join("\n").toStdString();
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.notice}) << c.code;
            EXPECT_TRUE(server.requests().isEmpty()) << c.code;
        }
    }
}
