// The caption file, Title.txt, in any bytes.

#include "fuzz/FuzzMain.h"
#include "fuzz/StoreChecks.h"

SWIRLMOND_FUZZ_TARGET(FuzzStore::CheckTitleText)
