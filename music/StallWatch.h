#pragma once

#include <QtGlobal>

// Tells a player that plays from one that only says it does. Qt 6.4's FFmpeg
// backend now and then starts a track, reports it as playing, and never moves
// its position again: the track then neither sounds nor ends, and a loop that
// waits for its end would wait forever. Rarely it also keeps reporting
// positions without ever reaching the end. The watch sees either: the
// position has not moved for longer than a limit, or, where the track's
// length is known, playback has gone on for longer than what was left of the
// track when it started, a quarter of that and the limit.
class TStallWatch
{
public:
    explicit TStallWatch(qint64 limitMs) : FLimitMs(limitMs) {}

    // Playback has just been started at the given position.
    void start(qint64 nowMs, qint64 position);
    // The player reported its position.
    void observe(qint64 nowMs, qint64 position);
    // The track's length; 0 or less while it is not known.
    void setDuration(qint64 durationMs);
    // True once, since the last start, the position has stood still for
    // longer than the limit, or playback has outlasted the rest of the track
    // by more than a quarter of it and the limit; false before any start.
    bool stalled(qint64 nowMs) const;

private:
    qint64 FLimitMs;
    bool FStarted = false;
    qint64 FStartMs = 0;
    qint64 FStartPosition = 0;
    qint64 FDurationMs = 0;
    qint64 FLastMoveMs = 0;
    qint64 FLastPosition = 0;
};
