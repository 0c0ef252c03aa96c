/*
 * Defines the single global TAppSettings instance that the header declares extern.
 */
#include "base/AppSettings.h"

TAppSettings AppSettings;
