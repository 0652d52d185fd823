// A send window brought up over a list that stays on top (the e-mail window over the
// company list) is in front of it when the shop brings it back from the task bar,
// also after the list was closed and opened again over it: the keys it takes then go
// to a window the shop sees. On a real X desktop with IceWM (skipped where none can
// be started); the task bar's button is played as task bars ask the window manager
// (_NET_ACTIVE_WINDOW).
#include "common/settings/owner_window.h"
#include "support/real_desktop.h"
#include "support/seats.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using namespace nq;

namespace {

// Asks the window manager to activate the window, as a task bar's button does.
void activateFromTaskBar(WId window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    constexpr char kName[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom->atom;
    event.data.data32[0] = 2;   // from a pager or task bar
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    std::free(atom);
    xcb_disconnect(c);
}

// The task-bar button pressed until the window is the active one (the window manager
// may still be busy with a window just closed): false when it never was within 10 s.
bool bringBack(QWidget& window)
{
    for (int tries = 0; tries < 20; ++tries) {
        activateFromTaskBar(window.winId());
        if (QTest::qWaitFor([&] { return window.isActiveWindow(); }, 500))
            return true;
    }
    return false;
}

} // namespace

TEST(ShownOver, AWindowBroughtBackFromTheTaskBarComesInFrontOfAListThatStaysOnTop)
{
    test::RealDesktop desktop;
    if (!desktop.whyNot().isEmpty())
        GTEST_SKIP() << desktop.whyNot().toStdString();
    test::runSeatOn(desktop, QStringLiteral("ShownOverSeat.*"), {{QStringLiteral("NQ_SHOWN_OVER"), QStringLiteral("1")}});
}

TEST(ShownOverSeat, ComesInFrontWhenActivated)
{
    if (!qEnvironmentVariableIsSet("NQ_SHOWN_OVER"))
        GTEST_SKIP() << "started by ShownOver.AWindowBroughtBackFromTheTaskBarComesInFrontOfAListThatStaysOnTop";
    const test::DesktopView view;
    ASSERT_TRUE(view.connected());
    QWidget main;   // the main window the menu opens the list from
    main.setWindowTitle(QStringLiteral("NQRun"));
    main.setGeometry(0, 30, 1300, 680);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog list;   // as the company list: a window of its own that stays on top
    list.setWindowFlag(Qt::WindowStaysOnTopHint);
    list.setWindowTitle(QStringLiteral("업체 목록"));
    list.setGeometry(40, 60, 1000, 560);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));

    QDialog mail;   // as the e-mail window, shown without blocking the list
    mail.setWindowTitle(QStringLiteral("e-메일전송"));
    auto* address = new QLineEdit(&mail);
    (new QVBoxLayout(&mail))->addWidget(address);
    mail.setGeometry(200, 160, 500, 300);
    showOver(&mail, &list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mail));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.inFrontFault(mail.winId(), list.winId()).isEmpty(); }, 5000))
        << view.inFrontFault(mail.winId(), list.winId()).toStdString();

    // The list closed and opened again comes over it.
    list.close();
    ASSERT_TRUE(bringBack(main));
    list.show();
    list.raise();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.covering(mail.winId()).contains(list.winId()); }, 5000))
        << "the list opened again does not cover the window";

    // Its task-bar button: the window comes in front as it takes the keys.
    ASSERT_TRUE(bringBack(mail));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.inFrontFault(mail.winId(), list.winId()).isEmpty(); }, 5000))
        << view.inFrontFault(mail.winId(), list.winId()).toStdString();
    address->setFocus();
    QTest::keyClicks(address, QStringLiteral("a@b.kr"));
    EXPECT_EQ(address->text(), QStringLiteral("a@b.kr"));
    EXPECT_TRUE(view.covering(mail.winId()).isEmpty());
}
