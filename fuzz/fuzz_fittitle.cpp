// The caption cut to the banner, with widths the input chooses.

#include "fuzz/BannerChecks.h"
#include "fuzz/FuzzMain.h"

SWIRLMOND_FUZZ_TARGET(FuzzBanner::CheckFitTitleToWidth)
