#include "app/DisplayGuard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The pause before the one retry: long enough for an X server reset.
constexpr auto RetryPause = std::chrono::seconds(2);
constexpr const char* RetriedVariable = "SWIRLMOND_DISPLAY_RETRIED";

char** savedArgv = nullptr;
QtMessageHandler previousHandler = nullptr;
// The platform's own words about the connection, shown with ours.
QList<QString> platformMessages;

void forward(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

[[noreturn]] void giveUp()
{
    const QByteArray display = qgetenv("DISPLAY");
    QString detail;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        detail = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    else if (!platformMessages.isEmpty())
        detail = platformMessages.constFirst();
    else
        detail = QStringLiteral("the window system refused the connection");
    std::fprintf(stderr, "Swirlmond: %s \"%s\": %s\n", NoDisplayMessage, display.constData(),
                 qPrintable(detail));
    std::fflush(stderr);
    std::_Exit(1);
}

[[noreturn]] void retryOrGiveUp()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet(RetriedVariable) &&
        savedArgv) {
        std::this_thread::sleep_for(RetryPause);
        qputenv(RetriedVariable, "1");
        std::fflush(nullptr);
        execv("/proc/self/exe", savedArgv);
        execvp(savedArgv[0], savedArgv);
    }
#endif
    giveUp();
}

void startupHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "");
    if (type == QtFatalMsg)
        retryOrGiveUp();
    // The platform plugin's complaints while it connects are kept for the
    // one line that explains them; everything else is shown as usual.
    if (category.startsWith(QLatin1String("qt.qpa"))) {
        platformMessages << message;
        return;
    }
    forward(type, context, message);
}

} // namespace

void GuardDisplayConnection(int /*argc*/, char* argv[])
{
    savedArgv = argv;
    previousHandler = qInstallMessageHandler(startupHandler);
}

void DisplayConnected()
{
    qInstallMessageHandler(previousHandler);
    qunsetenv(RetriedVariable);
    // Connected after all: what the platform said may still matter.
    for (const QString& message : std::as_const(platformMessages))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    platformMessages.clear();
}
