// Stored numbers and colours: every reader of a value, and numbers through their writers.

#include "fuzz/FuzzMain.h"
#include "fuzz/StoreChecks.h"

SWIRLMOND_FUZZ_TARGET(FuzzStore::CheckNumbers)
