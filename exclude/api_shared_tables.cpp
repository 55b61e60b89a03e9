/*
 * Holds small constant tables and the lookups over them. A lookup scans from the top and the first
 * matching row wins. Whole tables are handed out as a pointer to static data, with the length
 * written through count unless that is null; callers must not free them.
 */
#include "exclude/api_shared.h"

namespace {

// The item is the one the setting table gives for the same id, except for 262, which has 0 there
// and 176 here.
constexpr ApiFunctionSwitchRow kFunctionSwitches[] = {
    {11, 55, 0, 0},   {12, 65, 0, 3},   {13, 64, 0, 2},   {14, 56, 0, 0},  {15, 58, 0, 0},  {17, 60, 0, 0},
    {18, 67, 0, 0},   {19, 61, 0, 0},   {20, 63, 0, 0},   {21, 62, 0, 0},  {262, 176, 0, 0}, {264, 68, 0, 0},
    {51, 78, 0, 0},   {55, 79, 0, 0},   {58, 386, 0, 0},  {79, 543, 0, 0},
};
static_assert(sizeof kFunctionSwitches / sizeof kFunctionSwitches[0] == 16);

constexpr DWORD kCapability30Values[] = {1, 2, 3, 128};

constexpr ApiStampColorRow kStampColors[] = {
    {0, 0, 0, 0}, {1, 255, 0, 0}, {2, 0, 255, 0}, {3, 0, 0, 255}, {4, 0, 255, 255}, {5, 255, 0, 255}, {6, 255, 255, 0},
};

// One paper-source value per tray slot n (items 10175 + n, 10143 + n,
// 10207 + n, 10239 + n).
constexpr LONG kTraySources[32] = {
    1, 3, 2, 256, 261, 262, 263, 0, 0, 0, 0, 0, 0, 298, 295, 296,
    287, 288, 289, 290, 0, 0, 0, 0, 0, 11, 0, 4, 4, 286, 0, 0,
};

// {page, control, item, companions for text, line art, images}. The page
// and control of a row are the colour page's own; the routines read only
// the item and its companions, the first row of an item winning.
constexpr QualityCompanionRow kCompanions[] = {
    {0, 0, 137, 987, 988, 989},   {0, 0, 133, 981, 982, 983},   {0, 0, 134, 984, 985, 986},
    {0, 0, 132, 978, 979, 980},   {0, 0, 163, 1072, 1088, 1104}, {0, 0, 138, 990, 991, 992},
    {0, 0, 139, 993, 994, 995},   {0, 0, 140, 996, 997, 998},   {0, 0, 141, 999, 1000, 1001},
    {0, 0, 142, 1002, 1003, 1004}, {0, 0, 143, 1005, 1006, 1007}, {0, 1, 138, 990, 991, 992},
    {0, 1, 139, 993, 994, 995},   {0, 1, 140, 996, 997, 998},   {0, 1, 141, 999, 1000, 1001},
    {0, 1, 142, 1002, 1003, 1004}, {0, 1, 143, 1005, 1006, 1007},
};
static_assert(sizeof kCompanions / sizeof kCompanions[0] == 17);

// Accepts real arrays only; a pointer does not compile, so a wrong length cannot slip in that way.
template <typename T, int N>
constexpr int Count(const T (&)[N]) {
  return N;
}

}  // namespace

// On a miss *row is left untouched, so the returned 0 is what tells a caller that nothing was
// found.
DWORD ApiFunctionSwitchFind(DWORD settingId, const ApiFunctionSwitchRow **row) {
  for (const ApiFunctionSwitchRow &r : kFunctionSwitches) {
    if (r.settingId != settingId) continue;
    if (row) *row = &r;
    return r.itemId;
  }
  return 0;
}

const ApiFunctionSwitchRow *ApiFunctionSwitchTable(int *count) {
  if (count) *count = Count(kFunctionSwitches);
  return kFunctionSwitches;
}

const DWORD *ApiCapability30Values(int *count) {
  if (count) *count = Count(kCapability30Values);
  return kCapability30Values;
}

// Indexes run from 0 to 6; a larger one gives null.
const ApiStampColorRow *ApiStampColorFind(BYTE index) {
  for (const ApiStampColorRow &r : kStampColors)
    if (r.index == index) return &r;
  return nullptr;
}

// The array index is the tray slot, 0 to 31: slot 3 gives 256.
const LONG *ApiTraySourceTable(int *count) {
  if (count) *count = Count(kTraySources);
  return kTraySources;
}

const QualityCompanionRow *QualityCompanionTable(int *count) {
  if (count) *count = Count(kCompanions);
  return kCompanions;
}

int ApiIsTypeOneToThree(LONG value) { return value >= 1 && value <= 3 ? 1 : 0; }
