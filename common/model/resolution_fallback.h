// Resolution fallback: whether the page can be printed at the current
// resolution or which resolution must replace it.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 0: the current resolution may stay; otherwise the resolution to use.
// Target 0 is dmPrintQuality, any other value qdmDstResolutionW.
SHORT ResolutionFallback(DriverContext *context, WORD target);
SHORT ResolutionFallbackMin(DriverContext *context, WORD target);
// minimum 0: plain lock comparison; 1: minimum comparison.
SHORT ResolutionFallbackCore(DriverContext *context, WORD target, int minimum);

// Page-size limits above 600 dpi: destination paper within the narrow
// (30708) or wide (32124) range, source paper within the wide range, and
// the scaled or postered source paper within the narrow range.
BOOL ResolutionDstPaperFits(DriverContext *context);
BOOL ResolutionDstPaperFitsWide(DriverContext *context);
BOOL ResolutionSrcPaperFitsWide(DriverContext *context);
BOOL ResolutionScaledPaperFits(DriverContext *context);
