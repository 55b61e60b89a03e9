// Device-capability answers from the model description. Lists answer in two
// calls: without a buffer the number of entries, with a buffer of that many
// entries the entries; -1 when there is no answer.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Paper sources: device codes and display names (entries of width
// characters, each cut and terminated).
LONG CapsBinCodes(DriverContext *context, WORD *codes);
LONG CapsBinNames(DriverContext *context, LPWSTR names, DWORD width);
// Options of item 8 (the papers, condition 1 applied) or of another PickOne
// item (every option): device codes, names, and for item 8 the sizes as
// {width, length} pairs in tenths of a millimetre (-1 for any other item).
LONG CapsOptionValues(DriverContext *context, WORD *values, WORD itemId);
LONG CapsOptionNames(DriverContext *context, LPWSTR names, DWORD width, WORD itemId);
LONG CapsOptionSizes(DriverContext *context, LONG *pairs, WORD itemId);
// Device codes of the allowed options of a PickOne item.
LONG CapsEnabledOptionWords(DriverContext *context, DWORD *words, WORD itemId);
LONG CapsValueOf(DriverContext *context, DWORD *words, WORD itemId);
// Resolutions: mode 1 one code each, mode 2 {x, y} pairs. Never -1: the
// model's default resolution answers when nothing else does.
constexpr DWORD CAPS_RES_CODES = 1;
constexpr DWORD CAPS_RES_PAIRS = 2;
LONG CapsListResolutions(DriverContext *context, DWORD *entries, DWORD mode);
LONG CapsListResolutions16(DriverContext *context, WORD *codes);

// Smallest (which 4) or largest paper: length << 16 | width in tenths of a
// millimetre; the outputs are optional.
constexpr DWORD CAPS_EXTENT_SMALLEST = 4;
DWORD CapsExtent(DriverContext *context, WORD *length, WORD *width, DWORD which);
DWORD CapsGetExtent16(DriverContext *context, WORD *length, WORD *width, DWORD which);
// flag non-zero: largest. 1.
int CapsGetExtent32(DriverContext *context, LONG *width, LONG *length, DWORD largest);
LONG CapsMaxCopies(DriverContext *context);
// Zoom ranges of qdmScaleH and qdmScaleV; 1 or 0.
int CapsScaleRange(DriverContext *context, WORD minimums[2], WORD maximums[2]);
// Ranges of two numeric items; every output optional; 1 or 0.
int CapsMarginRange(DriverContext *context, LONG *min1, LONG *max1, LONG *min2, LONG *max2);
int CapsShiftMarginRange(DriverContext *context, LONG *min1, LONG *max1, LONG *min2, LONG *max2);
int CapsCreepMarginRange(DriverContext *context, LONG *min1, LONG *max1, LONG *min2, LONG *max2);
int CapsHasDuplexUnit(DriverContext *context);
LONG CapsLandscapeAngle(DriverContext *context);
int CapsIsAvailable(DriverContext *context, DWORD ignored, WORD itemId);
