#pragma once

#include <QtGlobal>

// Tells a player that plays from one that only says it does. Qt 6.4's FFmpeg
// backend now and then starts a track, reports it as playing, and never moves
// its position again: the track then neither sounds nor ends, and a loop that
// waits for its end would wait forever. The watch sees that the position has
// not moved for longer than a limit since playback was started.
class TStallWatch
{
public:
    explicit TStallWatch(qint64 limitMs) : FLimitMs(limitMs) {}

    // Playback has just been started at the given position.
    void start(qint64 nowMs, qint64 position);
    // The player reported its position.
    void observe(qint64 nowMs, qint64 position);
    // True once the position has stood still for longer than the limit
    // since the last start; false before any start.
    bool stalled(qint64 nowMs) const;

private:
    qint64 FLimitMs;
    bool FStarted = false;
    qint64 FLastMoveMs = 0;
    qint64 FLastPosition = 0;
};
