#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// How the program was started: the screen-saver switches of the operating
// system, XScreenSaver's switches, or as an ordinary program.
enum class TRunMode
{
    Show,      // "/s": the screen saver itself
    Configure, // "/c": only the settings dialog
    Preview,   // "/p": in the system's preview window, or full screen without one
    Default,
    Root,     // "--root": in XScreenSaver's window, or on the root window
    WindowId, // "--window-id ID": in the window named
    Window,   // "--window": in an ordinary window of its own
};

// The first argument after the program name, or "" when there is none.
QString CommandArgFrom(const QStringList& arguments);

// Exact, case-sensitive tests of the first argument only.
TRunMode SelectRunMode(const QString& commandArg);

// A native window id: decimal, or hexadecimal after "0x" or "0X", as the
// preview's handle, XScreenSaver and xwininfo write them. Zero names no window.
std::optional<quint64> ParseWindowId(const QString& text);

// The run mode with the window it draws in, read from the command line and,
// for "--root", from XScreenSaver's XSCREENSAVER_WINDOW variable.
struct TRunRequest
{
    TRunMode Mode = TRunMode::Default;
    // The window the scene goes into: the system's preview window, or the
    // window of "--root" or "--window-id". Unset when none was named: the
    // preview then fills the screen like an ordinary start, and "--root"
    // draws on the root window.
    std::optional<quint64> HostWindow;
    // Set when a window had to be named and what was given is no window id;
    // says what was wrong, for the message on stderr.
    QString Error;
};

// arguments: the whole command line with the program name first;
// screensaverWindow: the value of XSCREENSAVER_WINDOW, empty when unset.
// The preview's handle follows "/p:" or comes as the second argument; one
// that is no number leaves the preview without a window.
TRunRequest RunRequestFrom(const QStringList& arguments, const QString& screensaverWindow);
