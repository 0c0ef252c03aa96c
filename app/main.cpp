/*
 * Builds the application object between the display guard's two calls, names the program, sets its
 * icon, and returns RunApplication's result as the process exit code.
 */
#include "app/DisplayGuard.h"
#include "app/Startup.h"
#include "music/MediaBackend.h"
#include "scene/ProgramIcon.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    GuardDisplayConnection(argc, argv);
    QApplication app(argc, argv);
    DisplayConnected();
    PreferFfmpegMediaBackend();
    QApplication::setApplicationName(QStringLiteral("Swirlmond"));
    QApplication::setApplicationVersion(QStringLiteral(SWIRLMOND_VERSION));
    QApplication::setWindowIcon(ProgramWindowIcon());
    return RunApplication(QApplication::arguments());
}
