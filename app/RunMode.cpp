/*
 * Turns the command line into a run mode and, for modes that draw into another program's window,
 * the window id to use. SelectRunMode looks only at the first argument. RunRequestFrom then reads
 * the id from the rest of the line or, for the root mode, from the XScreenSaver variable, and
 * records an error only when a required id is missing or unreadable. ParseWindowId is the one
 * parser shared by all three sources.
 */
#include "app/RunMode.h"

QString CommandArgFrom(const QStringList& arguments)
{
    // With only the program name this is empty, which SelectRunMode maps to Default.
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

TRunMode SelectRunMode(const QString& commandArg)
{
    const auto is = [&](const char* text) { return commandArg == QLatin1String(text); };
    const auto startsWith = [&](const char* prefix) {
        // The prefix test catches switches with a handle attached, such as "/p:1234" or "-c:5678".
        return commandArg.startsWith(QLatin1String(prefix), Qt::CaseSensitive);
    };
    if (is("/s") || is("-s"))
        return TRunMode::Show;
    if (is("/c") || is("-c") || startsWith("/c:") || startsWith("-c:"))
        return TRunMode::Configure;
    if (is("/p") || is("-p") || startsWith("/p:") || startsWith("-p:"))
        return TRunMode::Preview;
    // XScreenSaver's switches, and the single-dash forms its older versions pass.
    if (is("--root") || is("-root"))
        return TRunMode::Root;
    if (is("--window-id") || is("-window-id"))
        return TRunMode::WindowId;
    if (is("--window") || is("-window"))
        return TRunMode::Window;
    return TRunMode::Default;
}

std::optional<quint64> ParseWindowId(const QString& text)
{
    bool ok = false;
    quint64 id = 0;
    // "0x1a" drops the prefix and reads 1a in base 16, giving 26; "26" is read as decimal.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        id = text.mid(2).toULongLong(&ok, 16);
    else
        id = text.toULongLong(&ok, 10);
    // toULongLong takes a sign and surrounding blanks, which no id has.
    const bool plain = !text.isEmpty() && !text.at(0).isSpace() && !text.back().isSpace() &&
                       !text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char('-'));
    // Zero is rejected even though it parses; "0x" alone also fails, because the empty remainder
    // does not parse.
    if (!ok || !plain || id == 0)
        return std::nullopt;
    return id;
}

namespace {

// The preview's handle: after the colon of "/p:" or as the next argument.
std::optional<quint64> previewHandle(const QStringList& arguments)
{
    const QString& arg = arguments.at(1);
    // "/p:1234" is longer than three characters, so 1234 is read from index 3; a bare "/p" or
    // "/p:" looks at the next argument instead.
    if (arg.size() > 3)
        return ParseWindowId(arg.mid(3));
    if (arguments.size() > 2)
        return ParseWindowId(arguments.at(2));
    return std::nullopt;
}

QString describe(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TRunRequest RunRequestFrom(const QStringList& arguments, const QString& screensaverWindow)
{
    TRunRequest request;
    request.Mode = SelectRunMode(CommandArgFrom(arguments));
    const QString expected = QStringLiteral("a window id (decimal, or hexadecimal after 0x)");
    switch (request.Mode) {
    case TRunMode::Preview:
        request.HostWindow = previewHandle(arguments);
        break;
    case TRunMode::Root:
        // An unset variable leaves HostWindow empty without an error, so the root window or full
        // screen is used.
        if (!screensaverWindow.isEmpty()) {
            request.HostWindow = ParseWindowId(screensaverWindow);
            if (!request.HostWindow)
                request.Error = QStringLiteral("XSCREENSAVER_WINDOW is %1, not %2")
                                    .arg(describe(screensaverWindow), expected);
        }
        break;
    case TRunMode::WindowId:
        // A missing value after --window-id is an error, unlike a preview without a handle.
        if (arguments.size() < 3) {
            request.Error = QStringLiteral("%1 needs %2").arg(arguments.at(1), expected);
            break;
        }
        request.HostWindow = ParseWindowId(arguments.at(2));
        if (!request.HostWindow)
            request.Error = QStringLiteral("%1 %2: not %3")
                                .arg(arguments.at(1), describe(arguments.at(2)), expected);
        break;
    case TRunMode::Show:
    case TRunMode::Configure:
    case TRunMode::Default:
    case TRunMode::Window:
        break;
    }
    return request;
}
