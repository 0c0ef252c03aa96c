#pragma once

#include <QSize>
#include <QtGlobal>

#include <optional>

class QWidget;
class QWindow;

// Native windows of other programs that the scene is drawn in: the system's
// preview window on Windows, XScreenSaver's window or any X window by id on
// X11. Elsewhere there are none, and every id names no window.
namespace HostWindow {

// The size of the window's client area in native pixels, or nothing when no
// such window exists (any more).
std::optional<QSize> NativeClientSize(quint64 id);

// Whether the window system has a root window to draw on: X11's.
bool HasRootWindow();

// The X root window of the screen that widget's window is on; nothing where
// there is none.
std::optional<quint64> RootWindowOf(QWidget& widget);

// Makes widget, a top-level window, a child window of the native window id.
// Returns the platform window that stands for the host, which the widget's
// window is a child of; it must live until the widget has been destroyed.
QWindow* Embed(QWidget& widget, quint64 id);

} // namespace HostWindow
