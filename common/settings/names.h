// Names of the printer, its driver and the settings language.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The driver name, read once from the printer information, else the
// model's fallback name; kept in the work area.
LPCWSTR GetDriverNameCached(DriverContext *context);
// The settings language code taken from the printer's help-file name
// ("us" when missing or not listed), kept in the work area.
LPCWSTR GetLanguageCodeFromHelpFile(DriverContext *context);
