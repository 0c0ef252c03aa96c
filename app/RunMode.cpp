#include "app/RunMode.h"

QString CommandArgFrom(const QStringList& arguments)
{
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

TRunMode SelectRunMode(const QString& commandArg)
{
    const auto is = [&](const char* text) { return commandArg == QLatin1String(text); };
    const auto startsWith = [&](const char* prefix) {
        return commandArg.startsWith(QLatin1String(prefix), Qt::CaseSensitive);
    };
    if (is("/s") || is("-s"))
        return TRunMode::Show;
    if (is("/c") || is("-c") || startsWith("/c:") || startsWith("-c:"))
        return TRunMode::Configure;
    if (is("/p") || is("-p") || startsWith("/p:") || startsWith("-p:"))
        return TRunMode::Preview;
    return TRunMode::Default;
}
