// Custom-size limits, the item-page-control rows and the tables that this
// model leaves empty.
#include <array>

#include "settings/fixed_tables.h"

namespace {

// Constant lookup tables behind plain getters, all in static storage, so callers share the rows
// and never free them. The tables scanned without a count end with a zero row, while the
// item-page-control rows have no such end and are bounded by a separate count.
constexpr WORD kPortrait = 1;
constexpr WORD kLandscape = 2;

// Lengths and widths run maximum before minimum, first for millimetre display, then for inches.
// Both sets are in 1/1200 inch but rounded to their own unit: portrait source 1 allows 20408
// (about 432 mm) or 20400 (exactly 17 inches). Source 0 in the last row stops a scan, so new rows
// go above it.
const CustomSizeLimitRow kCustomSizeLimits[] = {
    {CSL_PLATFORM_BOTH, 1, kLandscape, 0, 14408, 9920, 14032, 9920, 14400, 9924, 14028, 9924},
    {CSL_PLATFORM_BOTH, 1, kPortrait, 0, 20408, 9920, 14032, 8593, 20400, 9924, 14028, 8604},
    {CSL_PLATFORM_BOTH, 3, kLandscape, 0, 14408, 9920, 14032, 9920, 14400, 9924, 14028, 9924},
    {CSL_PLATFORM_BOTH, 3, kPortrait, 0, 20408, 9920, 14032, 8593, 20400, 9924, 14028, 8604},
    {CSL_PLATFORM_BOTH, 2, kLandscape, 0, 14408, 9920, 14032, 9920, 14400, 9924, 14028, 9924},
    {CSL_PLATFORM_BOTH, 2, kPortrait, 0, 20408, 9920, 14032, 8593, 20400, 9924, 14028, 8604},
    {CSL_PLATFORM_BOTH, 256, kLandscape, 0, 14408, 9920, 14032, 9920, 14400, 9924, 14028, 9924},
    {CSL_PLATFORM_BOTH, 256, kPortrait, 0, 20408, 9920, 14032, 8593, 20400, 9924, 14028, 8604},
    {CSL_PLATFORM_BOTH, 4, kLandscape, 0, 14408, 6992, 14408, 6992, 14400, 6992, 14400, 6992},
    {CSL_PLATFORM_BOTH, 4, kPortrait, 0, 28346, 6992, 14408, 4250, 28346, 6992, 14400, 4258},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// An empty table still needs its end row: the getters return a non-null pointer, and a scan stops
// at the first entry.
const ModelCustomSizeRow kModelCustomSizeTables[] = {{0, nullptr}};
const ValueLimitRow kValueLimits[] = {{0, 0, 0, 0, 0}};
const SourceOptionSwapRow kSourceOptionSwaps[] = {{0, 0, 0}};
const DWORD kStandardPapers[] = {0};

const ItemPageControlRow kItemPageControls[] = {
    {13, 1002, 2007},   // dmDefaultSource
    {54, 1002, 2064},   // qdmMediaType
    {53, 1002, 2066},   // qdmOutputTrayID
    {8, 1002, 2017},    // dmPaperSize
    {46, 1002, 2053},   // qdmOutPaperSize
    {209, 1002, 2041},  // qdmPrnMethod
    {65, 1042, 2071},   // qdmFuncSelectCover
    {64, 1042, 2073},   // qdmFuncSelectMark
    {128, 1038, 2633},  // qdmAdjustMode
    {129, 1038, 2635},  // qdmAdjustObject
    {37, 1001, 2001},   // qdmPresetNo
};
// Must change together with the rows, or the assertion below stops the build.
constexpr DWORD kItemPageControlCount = 11;
static_assert(std::size(kItemPageControls) == kItemPageControlCount);

}  // namespace

const CustomSizeLimitRow *CfgGetCustomSizeLimitTable() { return kCustomSizeLimits; }
const ModelCustomSizeRow *CfgGetModelCustomSizeTables() { return kModelCustomSizeTables; }
const ValueLimitRow *CfgGetValueLimitTable() { return kValueLimits; }
const SourceOptionSwapRow *CfgGetSourceOptionSwapTable() { return kSourceOptionSwaps; }
const DWORD *CfgGetStandardPaperList() { return kStandardPapers; }

const ItemPageControlRow *CfgGetItemGroupOptionTable() { return kItemPageControls; }
DWORD CfgItemGroupOptionCount() { return kItemPageControlCount; }

// Linear search where the first match wins: item 8 gives page 1002, control 2017. Unlisted items,
// 0 included, give null, so test the result before use.
const ItemPageControlRow *ItemPageControlFind(WORD itemId) {
  for (const ItemPageControlRow &row : kItemPageControls)
    if (row.item == itemId) return &row;
  return nullptr;
}
