// Resolution fallback: whether the page can be printed at the current
// resolution or which resolution must replace it.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 0: the current resolution may stay; otherwise the resolution to use.
// Target 0 is dmPrintQuality, any other value qdmDstResolutionW.
SHORT ResolutionFallback(DriverContext *context, WORD target);
SHORT ResolutionFallbackMin(DriverContext *context, WORD target);
