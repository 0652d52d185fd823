#include "platform/shown_window.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef NQ_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <type_traits>
#endif

namespace nq {

std::optional<QPoint> ShownClientOrigin(const QWindow* window)
{
    // A scaled screen counts device pixels, not Qt's: Qt's place stands there.
    if (!window || !window->handle() || !window->isVisible() || window->devicePixelRatio() != 1.0)
        return std::nullopt;
#ifdef NQ_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto own = [](auto* reply) { return std::unique_ptr<std::remove_pointer_t<decltype(reply)>, decltype(&std::free)>(reply, &std::free); };
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The window's own root: the screen it is on.
    const auto geometry = own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return std::nullopt;
    const auto origin = own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return QPoint(origin->dst_x, origin->dst_y);
#else
    return std::nullopt;
#endif
}

void HoldShownWindowTo(const QWindow* window, const QWindow* owner)
{
    if (!window || !window->handle() || !owner || !owner->handle())
        return;
#ifdef NQ_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto to = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &to);
    xcb_flush(connection);
#endif
}

} // namespace nq
