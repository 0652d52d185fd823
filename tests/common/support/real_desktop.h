// A desktop as a shop's PC shows it, for tests that look at windows on a real screen:
// an X server (Xvfb, 1366 x 768 by default) with the IceWM window manager, its title
// bars and task bar in a font with Hangul, and what the window manager says of the
// windows on it (the work area the task bar leaves, the frames it draws, the order in
// which it stacks them), asked of the X server itself.
//
// RealDesktop owns the two server processes and a scratch folder; it never touches
// the user's own display or window-manager settings. DesktopView only reads: it
// moves, raises or closes nothing. DesktopMouse clicks where a user would.
//
// The test starts the desktop and runs its windows in a child process on it (this
// process stays on the offscreen platform); the child looks through a DesktopView:
//
//     test::RealDesktop desktop;                   // up, with its task bar, or why not
//     if (!desktop.whyNot().isEmpty())
//         GTEST_SKIP() << desktop.whyNot().toStdString();
//     auto seat = test::startSeat("MyScreenSeat.*", desktop.environment());
//     ASSERT_TRUE(seat->waitForFinished(60000)) << desktop.managerOutput().toStdString();
//
//     // in the child, on the desktop's display ($DISPLAY):
//     test::DesktopView view;
//     EXPECT_TRUE(view.workArea().contains(view.frameOf(window.winId())));
//     EXPECT_EQ(view.inFrontFault(dialog->winId(), caller.winId()), QString());
#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <map>

struct xcb_connection_t;

namespace nq::test {

class RealDesktop {
public:
    static constexpr QSize kShopScreen{1366, 768};

    // Starts the server and the window manager and waits until the task bar is up.
    explicit RealDesktop(QSize screen = kShopScreen);
    ~RealDesktop();   // stops both
    RealDesktop(const RealDesktop&) = delete;
    RealDesktop& operator=(const RealDesktop&) = delete;

    // Empty once the desktop is up; otherwise why it is not (nothing installed, the
    // server gave no display, the window manager left no task bar), for GTEST_SKIP.
    QString whyNot() const { return whyNot_; }
    // ":N"
    QString display() const { return display_; }
    // The environment of a process with windows on this desktop, for startSeat:
    // DISPLAY and the platform xcb.
    std::map<QString, QString> environment() const;
    // A folder that lives as long as the desktop (the window manager's settings are in
    // its subfolder "icewm").
    QString folder() const { return root_.path(); }
    // What the window manager printed so far, for a failure's message.
    QString managerOutput();

private:
    void stop();

    QTemporaryDir root_;
    QProcess server_;
    QProcess manager_;
    QString display_;
    QString whyNot_;
};

// Runs the test `seat` ("Suite.*") of this test program in a child process on the
// desktop, the extra variables added to the desktop's environment; fails the calling
// test unless it ends within `ms` having passed its one test (its output told).
void runSeatOn(RealDesktop& desktop, const QString& seat, const std::map<QString, QString>& extra, int ms = 120000);

// The window manager's view of the windows on a display. Windows are named by their
// X window (QWidget::winId() of a shown top-level window).
class DesktopView {
public:
    // $DISPLAY when no display is named.
    explicit DesktopView(const QString& display = {});
    ~DesktopView();
    DesktopView(const DesktopView&) = delete;
    DesktopView& operator=(const DesktopView&) = delete;

    bool connected() const { return connection_ != nullptr; }
    QRect screen() const;
    // The part of the screen the task bar leaves (_NET_WORKAREA); the screen while the
    // window manager has not said.
    QRect workArea() const;
    // The windows the window manager keeps, bottom first (_NET_CLIENT_LIST_STACKING).
    QList<WId> stacking() const;
    // The frame the window manager drew around the window, title bar included, on the
    // screen; the window's own rectangle when it has no frame. Empty for an unknown
    // window.
    QRect frameOf(WId window) const;
    // Where the window's own top left corner (its client area, inside the frame) lies
    // on the screen, as the X server has it; what Qt says of it may lag behind.
    QPoint originOf(WId window) const;
    // The window the window manager holds this one to (WM_TRANSIENT_FOR); 0 for none.
    WId transientFor(WId window) const;
    // Its title (_NET_WM_NAME, else WM_NAME).
    QString titleOf(WId window) const;
    // Whether the window asks to stay on top (_NET_WM_STATE_ABOVE).
    bool staysOnTop(WId window) const;
    // Whether the window is on the screen: mapped and viewable (a minimised or closed
    // one is not).
    bool shown(WId window) const;
    // The shown windows stacked above this one whose frames overlap its frame.
    QList<WId> covering(WId window) const;
    // What keeps `dialog` from being seen in front of `caller`, in one line: not kept by
    // the window manager, stacked under the caller, or covered by another window.
    // Empty when it is in front.
    QString inFrontFault(WId dialog, WId caller) const;

private:
    unsigned atom(const char* name) const;
    QList<unsigned> cardinals(WId window, const char* property, unsigned type) const;
    QString named(WId window) const;

    xcb_connection_t* connection_ = nullptr;
    WId root_ = 0;
};

// The desktop's own mouse, as a user's hand moves it: the X server's pointer is moved and
// its button pressed (the XTEST extension), so that a click lands in whatever window
// is at that point of the screen, as the window manager stacked them, and goes the
// whole way through the window manager and the program's event loop.
class DesktopMouse {
public:
    // $DISPLAY when no display is named.
    explicit DesktopMouse(const QString& display = {});
    ~DesktopMouse();
    DesktopMouse(const DesktopMouse&) = delete;
    DesktopMouse& operator=(const DesktopMouse&) = delete;

    // False when there is no X server or it has no XTEST.
    bool connected() const { return xtest_; }
    // Moves the pointer to `at` on the screen and clicks a button there (1 left, 2
    // middle, 3 right).
    void click(QPoint at, unsigned char button = 1);
    // Drags the window by its title bar as a hand does: presses the left button at
    // `from` (on the title bar), moves the pointer in steps to `to` and lets go there.
    // It is paced by what the X server shows of the frame, however busy the machine:
    // the pointer goes on once the window manager has begun to move the frame, and
    // lets go once the frame stands where the pointer took it, its top-left corner
    // moved by to - from (a drag of some length, to a place where the window manager
    // snaps the frame to no edge). Waits `ms` at the most, the program's events
    // processed meanwhile. Empty when the frame followed; otherwise what went wrong
    // and each place the frame stood at meanwhile (the button is let go then too).
    QString drag(const DesktopView& view, WId window, QPoint from, QPoint to, int ms);

private:
    void fake(unsigned char type, unsigned char detail, QPoint at);
    // One event, taken in by the server before this returns.
    void send(unsigned char type, unsigned char detail, QPoint at);

    xcb_connection_t* connection_ = nullptr;
    WId root_ = 0;
    bool xtest_ = false;
};

} // namespace nq::test
