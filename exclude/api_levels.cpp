/*
 * Decides which setting and capability ids an application may use at a given level. Two tables
 * hold the highest id per level, and the find functions apply them with the process-wide effective
 * level. Support maps add the rows' own marks and the build's masks; they are made once for all
 * levels, and ApiCapabilityBitmaps copies the current level's pair into the shared state.
 * ApiIsSupported reads that copy, so a level change shows there only after another copy, while the
 * find functions follow at once.
 */
#include "exclude/api_levels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "exclude/api_tables.h"
#include "model/hook_modules.h"

namespace {

// The maps start empty, so until ApiCapabilityBitmaps runs, ApiIsSupported knows only the special
// capabilities.
ApiLevelState gLevels = {kApiInitialRequested, kApiInitialEffective, {}, {}};

// {low block, from 257} per level 0-18.
struct LevelRow {
  SHORT low;
  SHORT high;
};
// Each number is the last visible id of its block. Level 6 shows settings 1-45 and 257-264; at
// level 5 the high value 36 lies below 257, so that block is empty.
constexpr LevelRow kSettingLevels[kApiMaxLevel + 1] = {
    {0, 0},    {35, 35},   {35, 35},   {35, 35},   {36, 36},   {36, 36},   {45, 264},
    {46, 264}, {47, 264},  {47, 264},  {54, 269},  {56, 269},  {60, 269},  {67, 269},
    {72, 269}, {78, 269},  {79, 269},  {79, 269},  {79, 269},
};
constexpr LevelRow kCapabilityLevels[kApiMaxLevel + 1] = {
    {0, 0},     {55, 55},   {56, 56},   {56, 56},   {57, 57},   {57, 57},   {69, 275},
    {70, 275},  {71, 275},  {71, 275},  {83, 282},  {86, 282},  {92, 282},  {100, 282},
    {117, 282}, {123, 282}, {127, 282}, {127, 282}, {127, 282},
};

LONG Range(const LevelRow *table, LONG level, int index) {
  // An index other than 0 or 1 answers the number of special capability rows, whichever table or
  // level was given.
  if (index != 0 && index != 1) {
    int specials = 0;
    ApiSpecialCapabilityRows(&specials);
    return specials;
  }
  if (level < 0) level = 0;
  if (level > kApiMaxLevel) level = kApiMaxLevel;
  return index == 0 ? table[level].low : table[level].high;
}

bool Visible(const LevelRow *table, LONG level, DWORD id) {
  if (id >= 1 && LONG(id) <= Range(table, level, 0)) return true;
  return id >= kApiHighBlockStart && LONG(id) <= Range(table, level, 1);
}

}  // namespace

LONG ApiGetLevel() { return gLevels.effective; }
LONG ApiGetRequestedLevel() { return gLevels.requested; }
void ApiSetLevel(LONG level) { gLevels.effective = level; }
void ApiSetRequestedLevel(LONG level) { gLevels.requested = level; }
const ApiLevelState &ApiLevels() { return gLevels; }

void ApiResetLevels() {
  gLevels = ApiLevelState{kApiInitialRequested, kApiInitialEffective, {}, {}};
}

LONG ApiSettingIdRange(LONG level, int index) { return Range(kSettingLevels, level, index); }
LONG ApiCapIdRange(LONG level, int index) { return Range(kCapabilityLevels, level, index); }
bool ApiSettingVisible(LONG level, DWORD id) { return Visible(kSettingLevels, level, id); }
bool ApiCapabilityVisible(LONG level, DWORD id) { return Visible(kCapabilityLevels, level, id); }

const ApiCapabilityRow *ApiFindSpecialCapability(DWORD id) {
  int count = 0;
  const ApiCapabilityRow *rows = ApiSpecialCapabilityRows(&count);
  for (int i = 0; i < count; ++i)
    if (id != 0 && rows[i].id == id) return &rows[i];
  return nullptr;
}

namespace {

const ApiCapabilityRow *CapabilityAt(LONG level, DWORD id) {
  // Special rows are found first and at every level, so the level table cannot hide them.
  if (const ApiCapabilityRow *special = ApiFindSpecialCapability(id)) return special;
  if (!ApiCapabilityVisible(level, id)) return nullptr;
  return ApiCapabilityRowFor(id);
}

const ApiSettingRow *SettingAt(LONG level, DWORD id) {
  if (!ApiSettingVisible(level, id)) return nullptr;
  return ApiSettingRowFor(id);
}

struct LevelMaps {
  BYTE capability[kApiMapBytes];
  BYTE setting[kApiMapBytes];
};

// The support maps of one level: its rows that are supported and that the
// build marks.
LevelMaps BuildMaps(LONG level) {
  // An id is marked only when it is visible at the level, its row is supported and the build's
  // mask has it. Without a build mask the whole map stays zero.
  LevelMaps maps{};
  if (const BYTE *build = ApiBuildSupportMasks(0)) {
    for (DWORD id = 1; id <= kApiMaxCapabilityId; ++id) {
      const ApiCapabilityRow *row = CapabilityAt(level, id);
      if (row && row->supported && ApiMaskHas(build, id)) ApiMaskSet(maps.capability, id);
    }
  }
  if (const BYTE *build = ApiBuildSupportMasks(1)) {
    for (DWORD id = 1; id <= kApiMaxSettingId; ++id) {
      const ApiSettingRow *row = SettingAt(level, id);
      if (row && row->supported && ApiMaskHas(build, id)) ApiMaskSet(maps.setting, id);
    }
  }
  return maps;
}

// The maps follow from the level alone (the tables and the build's marks
// are fixed): made once for every level, levels beyond taking the nearest.
const LevelMaps &MapsOf(LONG level) {
  // A function-local static is initialised once, even with several threads, so the first call pays
  // for all levels.
  static const auto kMaps = [] {
    std::array<LevelMaps, kApiMaxLevel + 1> all{};
    for (LONG l = 0; l <= kApiMaxLevel; ++l) all[size_t(l)] = BuildMaps(l);
    return all;
  }();
  // Level -2 takes the maps of 0, and 25 those of 18.
  return kMaps[size_t(std::clamp<LONG>(level, 0, kApiMaxLevel))];
}

}  // namespace

const ApiCapabilityRow *ApiFindCapability(DWORD id) { return CapabilityAt(gLevels.effective, id); }

const ApiSettingRow *ApiFindSetting(DWORD id) { return SettingAt(gLevels.effective, id); }

// Kind 0 asks about capabilities, any other kind about settings. The range tests keep the id
// inside the map's bits.
int ApiIsSupported(int kind, DWORD id) {
  if (kind == 0) {
    if (ApiFindSpecialCapability(id)) return 1;
    if (id < 1 || id > kApiMaxCapabilityId) return 0;
    return ApiMaskHas(gLevels.capabilityMap, id) ? 1 : 0;
  }
  if (id < 1 || id > kApiMaxSettingId) return 0;
  return ApiMaskHas(gLevels.settingMap, id) ? 1 : 0;
}

// Call it after the effective level is set; ApiEnable does so while the requested level is lent.
void ApiCapabilityBitmaps() {
  const LevelMaps &maps = MapsOf(gLevels.effective);
  std::memcpy(gLevels.capabilityMap, maps.capability, kApiMapBytes);
  std::memcpy(gLevels.settingMap, maps.setting, kApiMapBytes);
}

// Answers 32 bytes below level 6 and 64 from there on; a null buffer asks for the size alone, and
// any other must hold that many bytes.
LONG ApiSettingSupportMask(BYTE *buffer) {
  const LONG level = gLevels.effective;
  const LONG size = level < 6 ? 32 : 64;
  if (!buffer) return size;
  std::memset(buffer, 0, size_t(size));
  // Ids beyond the mask's bytes cannot be told to the application.
  auto mark = [&](DWORD id) {
    // Id 256 falls in byte 31, the last of a short mask. Id 257 falls in byte 32, which only the
    // 64-byte mask has.
    if ((id - 1) / 8 < DWORD(size) && ApiIsSupported(1, id)) ApiMaskSet(buffer, id);
  };
  // The ids walked follow the present effective level, while the bits come from the maps copied
  // last, so maps made at a higher level do not show ids beyond the present one.
  for (LONG id = 1; id <= ApiSettingIdRange(level, 0); ++id) mark(DWORD(id));
  for (LONG id = kApiHighBlockStart; id <= ApiSettingIdRange(level, 1); ++id) mark(DWORD(id));
  return size;
}
