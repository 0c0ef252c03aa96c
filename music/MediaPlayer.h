#pragma once

#include "base/AppError.h"

#include <QString>
#include <QtGlobal>

// What a player holds and does: no media, media playing, or media that is not
// playing (never started, stopped, or played to its end).
enum class TMediaState
{
    Unavailable,
    Playing,
    Stopped
};

// A file the player cannot open or start, or nothing to play it on.
class EMediaError : public AppError
{
public:
    using AppError::AppError;
};

// The few player operations the background music relies on. A player that
// learns of a failure only later raises it from the next operation on that
// media, so callers see every failure as an error of some call.
class TMediaPlayer
{
public:
    virtual ~TMediaPlayer() = default;

    // The path last set, exactly as given; empty while no media is loaded.
    virtual QString FileName() const = 0;
    // Releases the current media and opens the given file (empty: none).
    // Throws EMediaError when the file cannot be opened.
    virtual void SetFileName(const QString& fileName) = 0;
    virtual TMediaState State() const = 0;
    // Moves to the given position. Without media it does nothing.
    virtual void SetCurrentTime(qint64 milliseconds) = 0;
    // Starts or resumes playback; without media it does nothing.
    virtual void Play() = 0;
    // Stops playback; without media it does nothing.
    virtual void Stop() = 0;
};
