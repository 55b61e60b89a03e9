// The static hook-module table and the application-interface support masks.
#include "model/hook_modules.h"

#include <cstring>

#include "model/feature_switches.h"

namespace {

// Holds the library's hook modules as a constant table and builds the bit masks that tell which
// capability and setting ids are supported. Callers read the table directly or have
// HookModuleTableAdjusted fill a copy of their own. Rows must follow HookModuleRow, and a module
// without a hook of some kind gets a function returning 0 instead of a null pointer. Each mask is
// cleared, filled from id ranges and then corrected by feature switches.
const HookModule kHookModuleTable[HOOK_MODULE_COUNT] = {
    {0, nullptr, HookCommandNone, HookMessageNone, HookEventNone},                     // presets
    {0, nullptr, StampCommandHook, HookMessageNone, HookEventNone},                    // stamps, font names
    {0, nullptr, CmmCommandHook, HookMessageNone, CmmEventHook},                       // quality sets, profiles
    {0, nullptr, CustomSizeCommandHook, HookMessageNone, CustomSizeEventHook},         // custom paper sizes
    {CHAPTER_MODULE_STATE_SIZE, nullptr, ChapterCmdHook, HookMessageNone, ChapterEventHook},  // covers, chapters
    {0, nullptr, HookCommandNone, HookMessageNone, HookEventNone},                     // option-dialog trays
    {0, nullptr, HookCommandNone, HookMessageNone, TrueTypeEventHook},                 // TrueType substitution
    {0, nullptr, HookCommandNone, HookMessageNone, HookEventNone},                     // settings status
    {0, nullptr, LockCommandHook, HookMessageNone, LockEventHook},                     // administrator locks
    {0, nullptr, LimitCommandHook, HookMessageNone, LimitEventHook},                   // print type, limits
};

struct IdRange {
  WORD first;
  WORD last;
};

// Both ends are included, so ids 58, 59, 68, 128 to 256 and 273 stay clear.
constexpr IdRange kCapabilityIds[] = {{1, 57}, {60, 67}, {69, 127}, {257, 272}, {274, 282}};
constexpr IdRange kSettingIds[] = {{1, 36}, {38, 43}, {45, 79}, {257, 262}, {264, 269}};

// Static storage handed out by ApiBuildSupportMasks, rebuilt on each call.
BYTE gCapabilityMask[API_SUPPORT_MASK_BYTES];
BYTE gSettingMask[API_SUPPORT_MASK_BYTES];

// Ids start at 1 and must not exceed 512, the bits in a mask. Id 82 gives byte 81 / 8 = 10 and bit
// 0x80 >> 1 = 0x40. Id 0 would wrap to an index far outside the mask.
void MarkId(BYTE *mask, WORD id, bool on) {
  BYTE bit = static_cast<BYTE>(0x80u >> ((id - 1u) % 8u));
  BYTE &byte = mask[(id - 1u) / 8u];
  byte = on ? static_cast<BYTE>(byte | bit) : static_cast<BYTE>(byte & ~bit);
}

template <size_t N>
void MarkRanges(BYTE *mask, const IdRange (&ranges)[N]) {
  for (const IdRange &range : ranges)
    for (WORD id = range.first; id <= range.last; ++id) MarkId(mask, id, true);
}

}  // namespace

const HookModule *HookGetModuleTable(LONG *count) {
  if (count) *count = HOOK_MODULE_COUNT;
  return kHookModuleTable;
}

// The caller's array needs room for HOOK_MODULE_COUNT rows, and adjust must not be null, since it
// is called for each row. The static table itself stays unchanged.
void HookModuleTableAdjusted(HookModule *rows, HookModule (*adjust)(LONG row, const HookModule &library)) {
  LONG count = 0;
  const HookModule *library = HookGetModuleTable(&count);
  for (LONG row = 0; row < LONG(HOOK_MODULE_COUNT) && row < count; ++row) rows[row] = adjust(row, library[row]);
}

DWORD HookCommandNone(DriverContext *, WORD, void *) { return 0; }
DWORD HookEventNone(DriverContext *, DWORD, void *, void *) { return 0; }
LONG_PTR HookMessageNone(DriverContext *, void *, void *, UINT, ULONG_PTR, LONG_PTR, void *) { return 0; }

const BYTE *ApiBuildSupportMasks(DWORD which) {
  if (which == 0) {
    std::memset(gCapabilityMask, 0, sizeof gCapabilityMask);
    MarkRanges(gCapabilityMask, kCapabilityIds);
    // The switched ids must come after MarkRanges: 80 to 82 lie inside the range 69 to 127, so a
    // switch that is off has to clear a bit already set.
    MarkId(gCapabilityMask, 82, CfgIsFeatureOn(0));
    MarkId(gCapabilityMask, 80, CfgIsFeatureOn(1));
    MarkId(gCapabilityMask, 81, CfgIsFeatureOn(1));
    return gCapabilityMask;
  }
  std::memset(gSettingMask, 0, sizeof gSettingMask);
  MarkRanges(gSettingMask, kSettingIds);
  MarkId(gSettingMask, 54, CfgIsFeatureOn(0));
  MarkId(gSettingMask, 52, CfgIsFeatureOn(1));
  MarkId(gSettingMask, 53, CfgIsFeatureOn(1));
  return gSettingMask;
}
