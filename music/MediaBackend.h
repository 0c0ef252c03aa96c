#pragma once

#include <QStringList>

// Whether Qt's FFmpeg media plugin is in one of these plugin folders.
bool FfmpegMediaPluginPresent(const QStringList& libraryPaths);

// Chooses Qt's FFmpeg media backend, which plays every format the music
// setting offers, unless the user chose a backend or the plugin is missing:
// Qt ends the process when the backend it is told to use cannot load. Call
// after the application object exists and before any player is created.
void PreferFfmpegMediaBackend();
