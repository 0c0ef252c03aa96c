#include "music/StallWatch.h"

#include <algorithm>

void TStallWatch::start(qint64 nowMs, qint64 position)
{
    FStarted = true;
    FStartMs = nowMs;
    FStartPosition = position;
    FLastMoveMs = nowMs;
    FLastPosition = position;
}

void TStallWatch::observe(qint64 nowMs, qint64 position)
{
    // Any change counts, backwards too: a rewind is movement.
    if (!FStarted || position == FLastPosition)
        return;
    FLastPosition = position;
    FLastMoveMs = nowMs;
}

void TStallWatch::setDuration(qint64 durationMs)
{
    FDurationMs = durationMs;
}

bool TStallWatch::stalled(qint64 nowMs) const
{
    if (!FStarted)
        return false;
    if (nowMs - FLastMoveMs > FLimitMs)
        return true;
    if (FDurationMs <= 0)
        return false;
    // A quarter more than what was left: a player that plays, however
    // unevenly, ends well within that.
    const qint64 left = std::max<qint64>(0, FDurationMs - FStartPosition);
    return nowMs - FStartMs > left + left / 4 + FLimitMs;
}
