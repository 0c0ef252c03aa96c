// Line breaks taken out of any UTF-16 text.

#include "fuzz/FuzzMain.h"
#include "fuzz/TextChecks.h"

SWIRLMOND_FUZZ_TARGET(FuzzText::CheckStripLineBreaks)
