/*
 * Starts a private Xvfb server and an IceWM window manager for tests that need a real desktop. It
 * reads that desktop's state through raw xcb requests and moves the pointer through the XTEST
 * extension. RealDesktop owns both processes and hands out their display through environment().
 * DesktopView and DesktopMouse each open a connection of their own to that display, and runSeatOn
 * runs a seat as a child process against it. A constructor step that fails sets whyNot_ and stops
 * whatever has been started.
 */
#include "support/real_desktop.h"

#include "support/seats.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace nq::test {

namespace {

// Both limits are in milliseconds: ten seconds for Xvfb to name its display and for IceWM to
// start, twenty seconds for the task bar to appear.
constexpr int kServerStartMs = 10000;
constexpr int kTaskBarMs = 20000;
// How often a drag's hand stirs while the window manager has not taken the drag yet.
constexpr qint64 kStirMs = 50;

// The title bars and the task bar show the programs' Korean captions: IceWM's default
// fonts have no Hangul and would show blanks, so they take the Korean font the
// programs use.
constexpr const char* kManagerPreferences = "TitleFontNameXft=\"NanumGothic:size=10:bold\"\n"
                                            "NormalTaskBarFontNameXft=\"NanumGothic:size=10\"\n"
                                            "ActiveTaskBarFontNameXft=\"NanumGothic:size=10:bold\"\n";

// xcb allocates its replies with malloc, so std::free is their deleter; a null reply becomes an
// empty pointer.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> own(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

// A connection to the display's X server and its screen's root window; null when
// there is none.
xcb_connection_t* connectTo(const QString& display, WId* root)
{
    // An empty name passes null to xcb_connect, which then falls back to the DISPLAY variable.
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb_connect returns an error connection rather than null, so even a failed one has to be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen named in the display string, so ":5.1" takes one step; running out of
    // screens counts as failure.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    *root = screens.data->root;
    return connection;
}

} // namespace

// ---- RealDesktop ----

RealDesktop::RealDesktop(QSize screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString icewm = QStandardPaths::findExecutable(QStringLiteral("icewm"));
    if (xvfb.isEmpty()) {
        whyNot_ = QStringLiteral("No X server can start here: Xvfb is not installed (./test installs the package xvfb).");
        return;
    }
    if (icewm.isEmpty()) {
        whyNot_ = QStringLiteral("No window manager can start here: IceWM is not installed (./test installs the package icewm).");
        return;
    }
    // The scratch folder has to hold an icewm subfolder before the preferences can be written into
    // it.
    if (!root_.isValid() || !QDir().mkpath(root_.filePath(QStringLiteral("icewm")))) {
        whyNot_ = QStringLiteral("No scratch folder for the desktop: ") + root_.errorString();
        return;
    }

    // The server picks a free display and writes its number.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    QByteArray number;
    const QDeadlineTimer serverUp(kServerStartMs);
    // -displayfd 1 makes Xvfb write its display number to standard output, ended by a newline. The
    // loop reads in 200 ms slices until that newline arrives, the process ends, or the deadline
    // passes.
    while (server_.state() != QProcess::NotRunning && !number.contains('\n') && !serverUp.hasExpired()) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    // Only an empty answer fails at this point.
    if (number.trimmed().isEmpty()) {
        whyNot_ = QStringLiteral("No X server can start here: Xvfb gave no display. ")
                  + QString::fromLocal8Bit(server_.readAllStandardError());
        stop();
        return;
    }
    // For example, the output "5\n" gives ":5".
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    // The window manager keeps its settings in a folder of its own, so that a user's
    // preferences on this machine cannot change the desktop under the test.
    QFile preferences(root_.filePath(QStringLiteral("icewm/preferences")));
    // A write that returns a negative count fails just as a failed open does.
    if (!preferences.open(QIODevice::WriteOnly) || preferences.write(kManagerPreferences) < 0) {
        whyNot_ = QStringLiteral("The window manager's settings cannot be written: ") + preferences.errorString();
        stop();
        return;
    }
    preferences.close();
    // IceWM inherits the test's environment, with DISPLAY pointing at the new server and
    // ICEWM_PRIVCFG at the scratch folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("ICEWM_PRIVCFG"), root_.filePath(QStringLiteral("icewm")));
    manager_.setProcessEnvironment(environment);
    // The merged channels let managerOutput read both IceWM streams in one call.
    manager_.setProcessChannelMode(QProcess::MergedChannels);
    manager_.start(icewm, {});
    // waitForStarted only shows that the process launched; whether it is ready is judged from the
    // work area below.
    if (!manager_.waitForStarted(kServerStartMs)) {
        whyNot_ = QStringLiteral("No window manager can start here: ") + manager_.errorString();
        stop();
        return;
    }

    // The task bar is up once the window manager has told the work area it leaves.
    const DesktopView view(display_);
    const QDeadlineTimer taskBarUp(kTaskBarMs);
    // As long as the work area equals the whole screen, no task bar has reserved its space yet.
    // The screen is polled every 50 ms, and a lost connection also ends the wait.
    while (view.connected() && view.workArea() == view.screen() && !taskBarUp.hasExpired())
        QThread::msleep(50);
    // The condition is tested again to tell a task bar that appeared apart from a timeout or a
    // lost connection.
    if (!view.connected() || view.workArea() == view.screen()) {
        whyNot_ = QStringLiteral("The window manager left no room for a task bar within %1 s: ").arg(kTaskBarMs / 1000)
                  + managerOutput();
        stop();
    }
}

RealDesktop::~RealDesktop()
{
    stop();
}

std::map<QString, QString> RealDesktop::environment() const
{
    // A child given these two variables opens its Qt windows on this server through the xcb
    // platform plugin.
    return {{QStringLiteral("DISPLAY"), display_}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}};
}

QString RealDesktop::managerOutput()
{
    // readAll consumes the output, so each call returns only what arrived since the previous one.
    return QString::fromLocal8Bit(manager_.readAll());
}

// Stops IceWM before Xvfb: each gets terminate and up to 5 s to end, then kill and 1 s more.
// Processes that have already ended are skipped, so the destructor can call this after a
// constructor that already stopped.
void RealDesktop::stop()
{
    if (manager_.state() != QProcess::NotRunning) {
        manager_.terminate();
        if (!manager_.waitForFinished(5000))
            manager_.kill();
        manager_.waitForFinished(1000);
    }
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(1000);
    }
}

// ---- DesktopView ----

DesktopView::DesktopView(const QString& display)
{
    // connection_ stays null when the display cannot be reached, and most queries check for that
    // before sending anything.
    connection_ = connectTo(display, &root_);
}

DesktopView::~DesktopView()
{
    if (connection_)
        xcb_disconnect(connection_);
}

unsigned DesktopView::atom(const char* name) const
{
    // With only_if_exists set to 1, a name the server does not know yet comes back as NONE instead
    // of being created; a missing reply also gives NONE.
    const auto reply = own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : unsigned{XCB_ATOM_NONE};
}

QList<unsigned> DesktopView::cardinals(WId window, const char* property, unsigned type) const
{
    QList<unsigned> values;
    if (!connection_)
        return values;
    const xcb_atom_t name = atom(property);
    if (name == XCB_ATOM_NONE)
        return values;
    // Asks for up to 4096 32-bit units of the property, of the given type only; a property that is
    // missing or of another type does not arrive as format 32, so the list stays empty.
    const auto reply = own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window), name, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so a 16-byte work area gives four values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values << data[i];
    return values;
}

QRect DesktopView::screen() const
{
    if (!connection_)
        return {};
    const auto reply = own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    // The root window's size is the screen, and its origin is always 0,0.
    return reply ? QRect(0, 0, reply->width, reply->height) : QRect();
}

QRect DesktopView::workArea() const
{
    // _NET_WORKAREA holds x, y, width and height for each desktop, and only the first four values
    // are used. With fewer than four, the whole screen is returned, which the constructor takes to
    // mean no task bar yet.
    const QList<unsigned> area = cardinals(root_, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (area.size() < 4)
        return screen();
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
}

QList<WId> DesktopView::stacking() const
{
    QList<WId> windows;
    // EWMH lists the clients from bottom to top, so a later index means a window stacked higher.
    for (unsigned w : cardinals(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW))
        windows << w;
    return windows;
}

QRect DesktopView::frameOf(WId window) const
{
    if (!connection_)
        return {};
    // The frame is the window's ancestor right under the root.
    auto frame = static_cast<xcb_window_t>(window);
    // Climbs parent by parent until the next parent is the root, or none when the window is the
    // root itself.
    for (;;) {
        const auto tree = own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, frame), nullptr));
        if (!tree)
            return {};
        if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    const auto geometry = own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, frame), nullptr));
    if (!geometry)
        return {};
    const int border = geometry->border_width;
    // x and y are the outer corner, while width and height exclude the border, so the border
    // counts on both sides; 800 wide with a 1-pixel border gives 802.
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

QPoint DesktopView::originOf(WId window) const
{
    if (!connection_)
        return {};
    // Translates the window's own 0,0 into root coordinates, which gives the position of its
    // client area rather than of its frame.
    const auto reply = own(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(window), root_, 0, 0), nullptr));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

WId DesktopView::transientFor(WId window) const
{
    const QList<unsigned> owner = cardinals(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    // Zero when the window names no owner.
    return owner.isEmpty() ? 0 : owner.first();
}

QString DesktopView::titleOf(WId window) const
{
    if (!connection_)
        return {};
    const auto read = [&](xcb_atom_t property, xcb_atom_t type) {
        // The length is in 32-bit units, so up to 4096 bytes of 8-bit text are read.
        const auto reply = own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window), property, type, 0, 1024),
            nullptr));
        if (!reply || reply->format != 8)
            return QByteArray();
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    };
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // Prefers _NET_WM_NAME in UTF-8, and reads WM_NAME as Latin-1 when the former is missing or
    // empty.
    if (const QByteArray name = read(atom("_NET_WM_NAME"), utf8); !name.isEmpty())
        return QString::fromUtf8(name);
    return QString::fromLatin1(read(XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

bool DesktopView::staysOnTop(WId window) const
{
    return cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(atom("_NET_WM_STATE_ABOVE"));
}

bool DesktopView::shown(WId window) const
{
    const auto attributes = own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, static_cast<xcb_window_t>(window)), nullptr));
    // Viewable means the window is mapped and so is every ancestor; a failed query counts as not
    // shown.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QString DesktopView::named(WId window) const
{
    // Gives, for example, "Form" (0x1a00004), with the id in hex.
    return QStringLiteral("\"%1\" (0x%2)").arg(titleOf(window)).arg(window, 0, 16);
}

QList<WId> DesktopView::covering(WId window) const
{
    QList<WId> over;
    const QList<WId> order = stacking();
    const qsizetype at = order.indexOf(window);
    // A window that is missing from the stacking list is covered by nothing.
    if (at < 0 || !connection_)
        return over;
    const QRect frame = frameOf(window);
    // Only mapped windows stacked above this one whose frames overlap its frame are counted.
    for (qsizetype i = at + 1; i < order.size(); ++i)
        if (shown(order[i]) && frameOf(order[i]).intersects(frame))
            over << order[i];
    return over;
}

// Returns empty when the dialog is in front, and otherwise one sentence for the first fault found,
// in this order: no connection, not shown, under its caller, covered.
QString DesktopView::inFrontFault(WId dialog, WId caller) const
{
    if (!connected())
        return QStringLiteral("no connection to the X server");
    const QList<WId> order = stacking();
    const qsizetype dialogAt = order.indexOf(dialog), callerAt = order.indexOf(caller);
    if (dialogAt < 0 || !shown(dialog))
        return named(dialog) + QStringLiteral(" is not shown by the window manager");
    // The check is skipped when the caller is not in the list; the message adds the dialog's
    // transient owner to help tell the windows apart.
    if (callerAt >= 0 && dialogAt < callerAt)
        return named(dialog) + QStringLiteral(" is stacked under its caller ") + named(caller)
               + QStringLiteral(" (held to %1)").arg(named(transientFor(dialog)));
    QStringList over;
    for (WId w : covering(dialog))
        over << named(w);
    if (!over.isEmpty())
        return named(dialog) + QStringLiteral(" is covered by ") + over.join(QStringLiteral(", "));
    return {};
}

// ---- DesktopMouse ----

DesktopMouse::DesktopMouse(const QString& display)
{
    // A failed connection leaves xtest_ at its initial value and skips the extension query.
    connection_ = connectTo(display, &root_);
    if (!connection_)
        return;
    constexpr char kName[] = "XTEST";
    const auto extension = own(xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, sizeof kName - 1, kName), nullptr));
    xtest_ = extension && extension->present;
}

DesktopMouse::~DesktopMouse()
{
    if (connection_)
        xcb_disconnect(connection_);
}

// XTEST's FakeInput request, written out here: its own client library is no
// dependency of the tests. xcb fills in the first four bytes (the extension's opcode,
// the request's and its length).
void DesktopMouse::fake(unsigned char type, unsigned char detail, QPoint at)
{
    // The field layout of the 36-byte request; the zero initialisation leaves time 0 and device 0.
    struct FakeInput {
        uint8_t major, minor;
        uint16_t length;
        uint8_t type, detail;
        uint8_t pad0[2];
        uint32_t time;
        uint32_t root;
        uint8_t pad1[8];
        int16_t x, y;
        uint8_t pad2[7];
        uint8_t device;
    } request{};
    static_assert(sizeof(FakeInput) == 36);
    request.type = type;
    request.detail = detail;
    request.root = static_cast<uint32_t>(root_);
    request.x = static_cast<int16_t>(at.x());
    request.y = static_cast<int16_t>(at.y());
    // Static, because xcb keeps the extension's opcode in a cache keyed on this object.
    static xcb_extension_t extension{"XTEST", 0};
    // Fields in order: one iovec, the XTEST extension, opcode 2, and a request with no reply.
    static const xcb_protocol_request_t kind{1, &extension, 2 /* FakeInput */, 1};
    // xcb_send_request may write into the two iovecs before the one it receives, which is why
    // parts + 2 is passed.
    iovec parts[3];   // xcb's own use takes the two before the request
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    // Flags 0 send the request unchecked and unflushed; the input-focus round trip in click and
    // send pushes it out.
    xcb_send_request(connection_, 0, parts + 2, &kind);
}

void runSeatOn(RealDesktop& desktop, const QString& seat, const std::map<QString, QString>& extra, int ms)
{
    std::map<QString, QString> environment = desktop.environment();
    // Values in extra override the desktop's DISPLAY and QT_QPA_PLATFORM.
    for (const auto& [name, value] : extra)
        environment[name] = value;
    auto child = startSeat(seat, environment);
    const bool finished = child->waitForFinished(ms);
    // The output is read before a possible kill, so the failure message can still show what the
    // seat printed.
    const QString output = QString::fromUtf8(child->readAll());
    if (!finished)
        child->kill();
    ASSERT_TRUE(finished) << output.toStdString() << "\nwindow manager: " << desktop.managerOutput().toStdString();
    EXPECT_EQ(child->exitCode(), 0) << output.toStdString();
    // The seat counts as passing only when its gtest summary reports exactly one test passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

void DesktopMouse::click(QPoint at, unsigned char button)
{
    if (!connected())
        return;
    // Moving to the point first makes the press and release land where they are aimed.
    fake(XCB_MOTION_NOTIFY, 0, at);
    fake(XCB_BUTTON_PRESS, button, at);
    fake(XCB_BUTTON_RELEASE, button, at);
    // Done once the server has taken them in.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void DesktopMouse::send(unsigned char type, unsigned char detail, QPoint at)
{
    // Like click, but one event at a time, so drag can watch the frame between events.
    fake(type, detail, at);
    // Taken in by the server before anything else is sent: the window manager gets the
    // events in this order.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

QString DesktopMouse::drag(const DesktopView& view, WId window, QPoint from, QPoint to, int ms)
{
    if (!connected() || !view.connected())
        return QStringLiteral("no X server, or one without XTEST");
    // One deadline covers the whole drag, including the stirring and the final wait.
    const QDeadlineTimer deadline(ms);
    const QPoint start = view.frameOf(window).topLeft();
    // seen collects each distinct frame position for the failure message, starting with the
    // original one.
    QStringList seen{QStringLiteral("%1,%2").arg(start.x()).arg(start.y())};
    // Waits, until the deadline, for the frame's top-left corner to pass `done`, noting
    // each place the X server shows it at.
    const auto frameUntil = [&](const std::function<bool(QPoint)>& done, qint64 most = -1) {
        // The remaining time is clamped at zero, and most caps a single wait, as the stir loop
        // does with kStirMs.
        const qint64 left = std::max<qint64>(deadline.remainingTime(), 0);
        return QTest::qWaitFor(
            [&] {
                const QPoint at = view.frameOf(window).topLeft();
                if (const QString place = QStringLiteral("%1,%2").arg(at.x()).arg(at.y()); seen.last() != place)
                    seen << place;
                return done(at);
            },
            int(most < 0 ? left : std::min(most, left)));
    };
    // Releases the button before reporting, so no failure leaves the pointer held down on the
    // desktop.
    const auto failed = [&](const QString& what) {
        send(XCB_BUTTON_RELEASE, 1, to);
        return what + QStringLiteral(" within %1 s; the frame stood at ").arg(ms / 1000) + seen.join(QStringLiteral(" -> "));
    };
    send(XCB_MOTION_NOTIFY, 0, from);
    send(XCB_BUTTON_PRESS, 1, from);
    // The window manager takes the first move for the start of a drag, then takes the
    // pointer and moves the frame with the moves that come after that; a move that
    // comes before is lost on the title bar, and the button let go before would end
    // the drag unseen. So the hand stirs by a pixel until the X server shows the frame
    // moving (snapped to an edge near it, maybe), and only then goes on.
    constexpr int kSteps = 12;
    // One twelfth of the way: from 100,10 to 340,130 gives 120,20 as the first move.
    const QPoint first = from + (to - from) / kSteps;
    send(XCB_MOTION_NOTIFY, 0, first);
    for (int stir = 1; view.frameOf(window).topLeft() == start; ++stir) {
        if (deadline.hasExpired())
            return failed(QStringLiteral("the window manager began no move"));
        // Alternates the y offset between 1 and 0, so each stir is a real move of one pixel.
        send(XCB_MOTION_NOTIFY, 0, first + QPoint(0, stir % 2));
        frameUntil([&](QPoint at) { return at != start || deadline.hasExpired(); }, kStirMs);
    }
    // Multiplying before dividing makes step 12 land exactly on `to`.
    for (int i = 2; i <= kSteps; ++i)
        send(XCB_MOTION_NOTIFY, 0, from + (to - from) * i / kSteps);
    // Let go once the frame has followed the pointer all the way.
    const QPoint end = start + to - from;
    // With the frame starting at 50,40 and a drag from 100,10 to 340,130, end is 290,160; a frame
    // that snaps elsewhere counts as a failure.
    if (!frameUntil([&](QPoint at) { return at == end; }))
        return failed(QStringLiteral("the frame did not follow the pointer to %1,%2").arg(end.x()).arg(end.y()));
    send(XCB_BUTTON_RELEASE, 1, to);
    return {};
}

} // namespace nq::test
