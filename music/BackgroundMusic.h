#pragma once

#include "music/MediaPlayer.h"

#include <QString>

// Keeps one music file playing in a loop while it is wanted. Called twice a
// second and after every settings change, it looks at the player's state and
// makes the one or two calls that bring it where it should be: a track that
// has ended is rewound and started again at the next call.
class TBackgroundMusic
{
public:
    // Music is wanted when it is on, musicFile is not blank and a file exists
    // at musicFile as written. A file that failed is not tried again until
    // the path changes or the music stops being wanted. Errors of stopping
    // reach the caller; all others are remembered silently.
    void UpdateMusic(TMediaPlayer& player, bool musicOn, const QString& musicFile);

    // The path whose last attempt failed; empty after a success or while the
    // music is not wanted.
    const QString& musicFailedPath() const { return FMusicFailedPath; }

private:
    QString FMusicFailedPath;
};
