#include "music/StallWatch.h"

void TStallWatch::start(qint64 nowMs, qint64 position)
{
    FStarted = true;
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

bool TStallWatch::stalled(qint64 nowMs) const
{
    return FStarted && nowMs - FLastMoveMs > FLimitMs;
}
