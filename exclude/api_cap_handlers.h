// The capability handlers that the capability table names, and the list
// routines they share. Every handler answers one signed 32-bit value; list
// handlers answer the number of entries without a data pointer and fill
// the data with it (see api_cap_dispatch.h).
#pragma once

#include "exclude/api_cap_dispatch.h"

// --- Option value and name lists ---------------------------------------------
// The allowed values of an item (output trays: 0 first, then the real
// trays); count, 0 or -1.
LONG ApiOptionValueList(DriverContext *context, WORD itemId, LONG *out);
// One ANSI name of slotBytes bytes per value of ApiOptionValueList.
LONG ApiOptionNameList(DriverContext *context, WORD itemId, char *out, DWORD slotBytes, ApiValueCallback values,
                       ApiNameCallback names);
// The values of the enabled options of a pick-one item; count or -1.
LONG ApiEnabledValues(DriverContext *context, WORD itemId, LONG *out);
// Names of those values: mode 1 the option's own string, mode 0 the string
// of the option-text map (an option it does not hold leaves its slot
// empty).
LONG ApiEnabledValueNames(DriverContext *context, WORD itemId, char *out, DWORD slotBytes, int mode);

LONG CapOptionValues(const ApiCapCall &call);       // 2, 4, 6, 15, 39, 40, 41
LONG CapSourceNames(const ApiCapCall &call);        // 3
LONG CapOptionNamesAll(const ApiCapCall &call);     // 5, 7, 127
LONG CapPaperValues(const ApiCapCall &call);        // 10
LONG CapPaperNames(const ApiCapCall &call);         // 11
LONG CapPaperSizes(const ApiCapCall &call);         // 12
LONG CapOutPaperNames(const ApiCapCall &call);      // 16
LONG CapPrintMethods(const ApiCapCall &call);       // 18
LONG CapEmulations(const ApiCapCall &call);         // 45
LONG CapValueOf(const ApiCapCall &call);            // 47
LONG CapResolutions(const ApiCapCall &call);        // 54
LONG CapDependentValueOf(const ApiCapCall &call);   // 66, 67, 109
LONG CapColorValues(const ApiCapCall &call);        // 107
LONG CapEnabledValues(const ApiCapCall &call);      // 266, 268
LONG CapMacroNames(const ApiCapCall &call);         // 267, 269
LONG CapMatchingValues(const ApiCapCall &call);     // 277, 278
LONG CapMatchingNames(const ApiCapCall &call);      // 279

// --- Availability flags, single values, ranges --------------------------------
LONG CapAlways(const ApiCapCall &call);             // 1, 24
LONG CapItemAvailable(const ApiCapCall &call);      // the plain flags
LONG CapColor(const ApiCapCall &call);              // 8
LONG CapLandscape(const ApiCapCall &call);          // 9
LONG CapScaleTypes(const ApiCapCall &call);         // 19
LONG CapCoverSort(const ApiCapCall &call);          // 22
LONG CapMarkPaper(const ApiCapCall &call);          // 23
LONG CapDuplexUnit(const ApiCapCall &call);         // 25
LONG CapShiftMargin(const ApiCapCall &call);        // 34
LONG CapJobBinder(const ApiCapCall &call);          // 49
LONG CapHardDisk(const ApiCapCall &call);           // 50, 51
LONG CapFeatureFlag(const ApiCapCall &call);        // 57, 118
LONG CapLevelFlag(const ApiCapCall &call);          // 74, 95
LONG CapAuthentication(const ApiCapCall &call);     // 82
LONG CapMediaTypes(const ApiCapCall &call);         // 98
LONG CapEdgeOverlap(const ApiCapCall &call);        // 110
LONG CapFolding(const ApiCapCall &call);            // 126
LONG CapTonerEconomy(const ApiCapCall &call);       // 274
LONG CapColorMatching(const ApiCapCall &call);      // 276
LONG CapSingleValue(const ApiCapCall &call);        // 17, 76, 83, 89, 90, 91, 100, 0x30000
LONG CapPaperExtent16(const ApiCapCall &call);      // 13, 14
LONG CapScaleRange(const ApiCapCall &call);         // 20, 21
LONG CapLengthBound(const ApiCapCall &call);        // 26-29, 35-38, 113-116
LONG CapPaperExtent32(const ApiCapCall &call);      // 124, 125
LONG CapQualityBound(const ApiCapCall &call);       // 258-265

// --- Composite lists -----------------------------------------------------------
LONG CapStampKinds(const ApiCapCall &call);         // 30
LONG CapStampIds(const ApiCapCall &call);           // 32
LONG CapStampNames(const ApiCapCall &call);         // 33
LONG CapStampTwoPlane(const ApiCapCall &call);      // 77
LONG CapPresetNumbers(const ApiCapCall &call);      // 85
LONG CapPresetNames(const ApiCapCall &call);        // 86
LONG CapQualityValues(const ApiCapCall &call);      // 271
LONG CapQualityNames(const ApiCapCall &call);       // 272
LONG CapMarkPaperTypes(const ApiCapCall &call);     // 56
LONG CapColorModes(const ApiCapCall &call);         // 61
LONG CapMatchingModes(const ApiCapCall &call);      // 281
LONG CapMatchingModeNames(const ApiCapCall &call);  // 282
LONG CapFoldingValues(const ApiCapCall &call);      // 75
LONG CapAuthModes(const ApiCapCall &call);          // 92
LONG CapLoadShares(const ApiCapCall &call);         // 93
LONG CapTonerLevels(const ApiCapCall &call);        // 275
LONG CapDuplexTypesOn(const ApiCapCall &call);      // 103
LONG CapDuplexTypesNow(const ApiCapCall &call);     // 104
LONG CapNupTypes(const ApiCapCall &call);           // 105
LONG CapNupTypesPerKind(const ApiCapCall &call);    // 106

// --- Special rows (shared routines) ---------------------------------------------
LONG CapUserStamps(const ApiCapCall &call);         // 0x40000
LONG CapHeaderFooterLock(const ApiCapCall &call);   // 0x50000
