// Checks of the devmode's public fields against the model: single-field
// checks with fixed fallbacks for items the model does not describe, and
// the validation of the whole public part of a context's devmode.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Each check answers from the model's simple value test of the field's
// item; where the item is internal or has no keyword, the fixed fallback
// answers. 16-bit fields are compared as signed 16-bit numbers.
BOOL DmIsValidOrientation(LONG value, DriverContext *context);
BOOL DmIsValidPaperSize(LONG value, DriverContext *context);
BOOL DmIsValidDefaultSource(LONG value, DriverContext *context);
BOOL DmPrintQualityIsValid(LONG value, DriverContext *context);
BOOL DmIsDmresValue(LONG value, DriverContext *context);
BOOL DmIsValidColor(LONG value, DriverContext *context);
BOOL DmIsValidDuplex(LONG value, DriverContext *context);
BOOL DmIsValidTTOption(LONG value, DriverContext *context);
BOOL DmIsValidFormName(LPCWSTR name, DriverContext *context);
BOOL DmIsValidICMMethod(LONG value, DriverContext *context);
BOOL DmIsValidICMIntent(LONG value, DriverContext *context);
BOOL DmIsValidMediaType(LONG value, DriverContext *context);
BOOL DmIsValidDitherType(LONG value, DriverContext *context);

// Fixed fallbacks: paper ids 1-118 or the paper size's valid values; trays
// 1-15 or the default source's valid values.
BOOL DmIsValidPaperFallback(LONG value, DriverContext *context);
BOOL DmIsValidSourceFallback(LONG value, DriverContext *context);

// Checks every public field of the context's devmode in devmode order and
// replaces what the model cannot print by the model's default, keeping
// dmFields consistent. FALSE without a devmode.
BOOL DmPublicValidate(DriverContext *context);
// After a public-part import, the fields the import takes as they stand
// when their dmFields bits are clear (a damaged settings file can leave
// them anywhere): a paper size that is no paper id (1-118, 256 and above)
// and a TrueType option of 0 or less take the defaults the validation
// above gives them; other values stay. FALSE without a devmode.
BOOL DmPublicValidateImported(DriverContext *context);
