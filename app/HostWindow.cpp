/*
 * Looks up and adopts native windows of other programs, chosen per platform: on Windows through
 * the window handle and its client rectangle, on X11 through the XCB connection that Qt's GUI
 * application holds, and elsewhere every query answers nothing. NativeClientSize doubles as an
 * existence check, since each failure returns nothing. Embed wraps the foreign id in a QWindow and
 * reparents the widget's platform window under it.
 */
#include "app/HostWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(SWIRLMOND_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace HostWindow {

#if defined(Q_OS_WIN)

std::optional<QSize> NativeClientSize(quint64 id)
{
    // The id carries the HWND's bits; IsWindow rejects ids that name no live window.
    const auto window = reinterpret_cast<HWND>(static_cast<quintptr>(id));
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client))
        return std::nullopt;
    return QSize(int(client.right - client.left), int(client.bottom - client.top));
}

bool HasRootWindow()
{
    return false;
}

std::optional<quint64> RootWindowOf(QWidget&)
{
    return std::nullopt;
}

#elif defined(SWIRLMOND_HAVE_XCB)

namespace {

xcb_connection_t* connection()
{
    // Null before the GUI application exists or when the platform is not X11, which turns every
    // query below into nothing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

} // namespace

std::optional<QSize> NativeClientSize(quint64 id)
{
    xcb_connection_t* c = connection();
    // X window ids have 29 bits; a larger number would be cut to another window.
    if (!c || id > 0xFFFFFFFFULL)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    // XCB allocates the reply with malloc, so FreeDeleter releases it; any error is freed at once
    // since only success matters.
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(id)), &error));
    std::free(error);
    if (!reply)
        return std::nullopt;
    // A pixmap answers too: only a window has a parent.
    const std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(id)), &error));
    std::free(error);
    if (!tree)
        return std::nullopt;
    // Width and height come from the geometry reply, in native pixels and without the border.
    return QSize(reply->width, reply->height);
}

bool HasRootWindow()
{
    // A live X connection is taken to mean a root window exists.
    return connection() != nullptr;
}

std::optional<quint64> RootWindowOf(QWidget& widget)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    // winId() creates the widget's native window if it has none, since the tree query needs a real
    // X window id.
    const std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(xcb_query_tree_reply(
        c, xcb_query_tree(c, static_cast<xcb_window_t>(widget.winId())), &error));
    std::free(error);
    if (!tree)
        return std::nullopt;
    return tree->root;
}

#else

std::optional<QSize> NativeClientSize(quint64)
{
    return std::nullopt;
}

bool HasRootWindow()
{
    return false;
}

std::optional<quint64> RootWindowOf(QWidget&)
{
    return std::nullopt;
}

#endif

QWindow* Embed(QWidget& widget, quint64 id)
{
    // fromWinId makes a foreign QWindow standing for the id; the caller owns it.
    QWindow* host = QWindow::fromWinId(static_cast<WId>(id));
    // The widget's own platform window, created now so it can be given a parent.
    widget.winId();
    // With the host as parent, the widget's window sits inside the host's client area and its
    // position is relative to it.
    widget.windowHandle()->setParent(host);
    return host;
}

} // namespace HostWindow
