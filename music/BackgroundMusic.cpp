#include "music/BackgroundMusic.h"

#include "base/TextHelpers.h"

#include <QFileInfo>

namespace {

constexpr qint64 TrackStart = 0;

bool MusicWanted(bool musicOn, const QString& musicFile)
{
    return musicOn && !IsBlankText(musicFile) && QFileInfo(musicFile).isFile();
}

} // namespace

void TBackgroundMusic::UpdateMusic(TMediaPlayer& player, bool musicOn, const QString& musicFile)
{
    if (!MusicWanted(musicOn, musicFile)) {
        FMusicFailedPath.clear();
        if (player.State() == TMediaState::Playing)
            player.Stop();
        return;
    }
    // Retrying a file that failed would reopen it every half second.
    if (musicFile == FMusicFailedPath)
        return;
    try {
        if (player.FileName() != musicFile)
            player.SetFileName(musicFile);
        const TMediaState state = player.State();
        if (state != TMediaState::Playing) {
            // A track that has ended stays at its end until moved back.
            if (state == TMediaState::Stopped)
                player.SetCurrentTime(TrackStart);
            player.Play();
        }
        FMusicFailedPath.clear();
    } catch (...) {
        // Music is decoration: a file that cannot be played stays silent.
        FMusicFailedPath = musicFile;
    }
}
