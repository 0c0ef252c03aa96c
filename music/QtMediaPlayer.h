#pragma once

#include "music/MediaPlayer.h"
#include "music/StallWatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

// The music player on Qt Multimedia: a QMediaPlayer with a QAudioOutput on the
// default audio device.
//
// Qt reports failures through signals, some while setSource() runs and some
// later from the decoder. Both mark the loaded media as failed: a failure
// during a call makes that call throw, a later one makes the next call on the
// same media throw, and a failed media never reports Playing. Playing with no
// audio device throws too, because Qt's FFmpeg backend crashes when it starts
// a track without one; the music then stays silent.
//
// A track whose playback has stalled (see TStallWatch) is reported as
// Stopped, and the next rewind or start reopens the file, which is the one
// thing that reliably gets Qt 6.4's FFmpeg backend going again.
//
// The Qt objects are made when the first file is opened, so a window whose
// music is off never loads the media backend or connects to an audio server.
class TQtMediaPlayer : public QObject, public TMediaPlayer
{
    Q_OBJECT

public:
    // Far longer than the backend ever takes to start a local file, even on
    // a loaded machine, and short enough that a stalled loop is soon heard
    // again.
    static constexpr qint64 StallLimitMs = 4000;

    explicit TQtMediaPlayer(QObject* parent = nullptr);
    ~TQtMediaPlayer() override;

    QString FileName() const override;
    void SetFileName(const QString& fileName) override;
    TMediaState State() const override;
    void SetCurrentTime(qint64 milliseconds) override;
    void Play() override;
    void Stop() override;

    // The Qt player behind it, for tests; null until a file has been opened.
    QMediaPlayer* mediaPlayer() const { return FPlayer; }

private:
    bool hasMedia() const;
    bool stalled() const;
    void createPlayer();
    void openSource();
    void reopenIfStalled();
    void mediaFailed(const QString& reason);
    void raiseIfFailed();

    QMediaPlayer* FPlayer = nullptr;
    QAudioOutput* FAudioOutput = nullptr;
    QString FFileName;
    bool FFailed = false;
    QString FFailure;
    QElapsedTimer FClock;
    TStallWatch FStallWatch;
    // A stall was found and the player stopped; the next start reopens.
    mutable bool FReopenPending = false;
};
