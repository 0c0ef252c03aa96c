/*
 * Defines the program-wide TAppSettings object named AppSettings.
 */
#include "app/AppSettings.h"

TAppSettings AppSettings;
