// The caption mirrored for the left-to-right marquee, on any UTF-16 text.

#include "fuzz/BannerChecks.h"
#include "fuzz/FuzzMain.h"

SWIRLMOND_FUZZ_TARGET(FuzzBanner::CheckMirrorTitle)
