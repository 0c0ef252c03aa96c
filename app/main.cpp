#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Qt's FFmpeg backend plays every format the music setting offers.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Swirlmond"));
    QApplication::setApplicationVersion(QStringLiteral(SWIRLMOND_VERSION));
    return RunApplication(QApplication::arguments());
}
