#include "music/QtMediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

TQtMediaPlayer::TQtMediaPlayer(QObject* parent) : QObject(parent), FStallWatch(StallLimitMs)
{
    FClock.start();
}

TQtMediaPlayer::~TQtMediaPlayer() = default;

QString TQtMediaPlayer::FileName() const
{
    return FFileName;
}

bool TQtMediaPlayer::hasMedia() const
{
    return FPlayer && !FFileName.isEmpty();
}

bool TQtMediaPlayer::stalled() const
{
    return FPlayer->playbackState() == QMediaPlayer::PlayingState &&
           FStallWatch.stalled(FClock.elapsed());
}

void TQtMediaPlayer::createPlayer()
{
    // The player is made first so that, as the first child, it is also
    // destroyed before the output it plays to.
    FPlayer = new QMediaPlayer(this);
    FAudioOutput = new QAudioOutput(this);
    FPlayer->setAudioOutput(FAudioOutput);
    connect(FPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                if (error != QMediaPlayer::NoError)
                    mediaFailed(text);
            });
    connect(FPlayer, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia)
                    mediaFailed(QStringLiteral("The media cannot be played"));
            });
    connect(FPlayer, &QMediaPlayer::positionChanged, this,
            [this](qint64 position) { FStallWatch.observe(FClock.elapsed(), position); });
    connect(FPlayer, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { FStallWatch.setDuration(duration); });
}

void TQtMediaPlayer::openSource()
{
    FFailed = false;
    FFailure.clear();
    FPlayer->setSource(FFileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(FFileName));
    raiseIfFailed();
}

void TQtMediaPlayer::reopenIfStalled()
{
    if (!FReopenPending && !stalled())
        return;
    FReopenPending = false;
    // The player ignores its own source set again, so it is emptied first.
    FPlayer->setSource(QUrl());
    openSource();
}

void TQtMediaPlayer::mediaFailed(const QString& reason)
{
    if (FFailed)
        return;
    FFailed = true;
    FFailure = reason;
    // Qt 6.4's FFmpeg backend accepts play() on media it failed to open and
    // then reports Playing forever. Stopping from inside the player's own
    // signal is not safe, so it is done once control is back in the loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FFailed)
                FPlayer->stop();
        },
        Qt::QueuedConnection);
}

void TQtMediaPlayer::raiseIfFailed()
{
    if (FFailed)
        throw EMediaError(FFailure);
}

void TQtMediaPlayer::SetFileName(const QString& fileName)
{
    if (!FPlayer && fileName.isEmpty()) {
        FFileName.clear();
        return;
    }
    if (!FPlayer)
        createPlayer();
    // The name is kept even when opening fails, as the player keeps its source.
    FFileName = fileName;
    openSource();
}

TMediaState TQtMediaPlayer::State() const
{
    if (!hasMedia() || FFailed)
        return TMediaState::Unavailable;
    if (FPlayer->playbackState() != QMediaPlayer::PlayingState)
        return TMediaState::Stopped;
    if (!stalled())
        return TMediaState::Playing;
    // Stopped for real, so that no music comes back by itself should the
    // backend recover after the music was switched off; the next start
    // reopens the file.
    FPlayer->stop();
    FReopenPending = true;
    return TMediaState::Stopped;
}

void TQtMediaPlayer::SetCurrentTime(qint64 milliseconds)
{
    if (!hasMedia())
        return;
    raiseIfFailed();
    reopenIfStalled();
    FPlayer->setPosition(milliseconds);
}

void TQtMediaPlayer::Play()
{
    if (!hasMedia())
        return;
    raiseIfFailed();
    if (FAudioOutput->device().isNull())
        throw EMediaError(QStringLiteral("No audio output device"));
    reopenIfStalled();
    FPlayer->play();
    FStallWatch.start(FClock.elapsed(), FPlayer->position());
    raiseIfFailed();
}

void TQtMediaPlayer::Stop()
{
    if (FPlayer)
        FPlayer->stop();
}
