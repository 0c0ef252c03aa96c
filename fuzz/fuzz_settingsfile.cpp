// The settings file: read whole in any encoding, every key read, values saved over it read back.

#include "fuzz/FuzzMain.h"
#include "fuzz/StoreChecks.h"

SWIRLMOND_FUZZ_TARGET(FuzzStore::CheckSettingsFile)
