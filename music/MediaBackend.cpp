/*
 * Sets QT_MEDIA_BACKEND to ffmpeg only when the variable is unset or empty and the multimedia
 * folder under some library path holds a file whose name contains ffmpegmediaplugin.
 */
#include "music/MediaBackend.h"

#include <QCoreApplication>
#include <QDir>

bool FfmpegMediaPluginPresent(const QStringList& libraryPaths)
{
    for (const QString& path : libraryPaths) {
        const QDir plugins(path + QStringLiteral("/multimedia"));
        if (!plugins.entryList({QStringLiteral("*ffmpegmediaplugin*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

void PreferFfmpegMediaBackend()
{
    if (!qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        return;
    if (FfmpegMediaPluginPresent(QCoreApplication::libraryPaths()))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}
