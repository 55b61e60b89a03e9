// The process-wide API levels: the level the shipped defaults INI asks for,
// the level every check uses, the two level tables and the support maps of
// capability and setting ids built from them.
#pragma once

#include "plat/base.h"

constexpr int kApiMaxLevel = 18;
constexpr int kApiInitialRequested = 18;
constexpr int kApiInitialEffective = 3;
constexpr DWORD kApiMaxCapabilityId = 282;
constexpr DWORD kApiMaxSettingId = 269;
constexpr DWORD kApiHighBlockStart = 257;
constexpr int kApiMapBytes = 64;

struct ApiLevelState {
  LONG requested;
  LONG effective;
  BYTE capabilityMap[kApiMapBytes];
  BYTE settingMap[kApiMapBytes];
};

struct ApiCapCall;

// A row of the capability table (the three special rows included): the
// item that the dispatch's gate tests for the gated ids, and the handler,
// null in unsupported rows.
struct ApiCapabilityRow {
  DWORD id;
  DWORD supported;
  DWORD kind;
  WORD item;
  LONG (*query)(const ApiCapCall &call);
};

struct DriverContext;
// Set and verify: 1 applied / held, anything else refused. Get: the size of
// the structure of that version, or -1.
using ApiSetHandler = LONG (*)(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD versionMode);
using ApiGetHandler = LONG (*)(DriverContext *context, DWORD id, void *structure, DWORD version);
constexpr int kApiSettingItems = 8;

// A row of the setting table.
struct ApiSettingRow {
  DWORD id;
  DWORD supported;
  DWORD version;     // newest structure version the driver knows
  SHORT availItem;   // the item whose rules decide whether it may change; 0 none
  uint64_t reserved;
  ApiSetHandler set;
  ApiSetHandler verify;
  ApiGetHandler get;
  SHORT items[kApiSettingItems];  // a 0 ends the list early
};

// Levels (process-wide; every handle sees the same).
LONG ApiGetLevel();
LONG ApiGetRequestedLevel();
void ApiSetLevel(LONG level);
void ApiSetRequestedLevel(LONG level);
// Back to the levels of a fresh process, maps empty (tests).
void ApiResetLevels();
const ApiLevelState &ApiLevels();

// Highest id of the low block (index 0) or of the block from 257 (index 1)
// at a level; a level above 18 reads row 18, below 0 row 0. Any other index
// answers 3, the number of special capability rows.
LONG ApiSettingIdRange(LONG level, int index);
LONG ApiCapIdRange(LONG level, int index);
// Whether an id is visible at a level under a table.
bool ApiSettingVisible(LONG level, DWORD id);
bool ApiCapabilityVisible(LONG level, DWORD id);

// The special capability rows (0x30000, 0x40000, 0x50000); none for others.
const ApiCapabilityRow *ApiFindSpecialCapability(DWORD id);
// Rows of the capability and setting tables at the effective level; none
// when the id is not visible or has no row.
const ApiCapabilityRow *ApiFindCapability(DWORD id);
const ApiSettingRow *ApiFindSetting(DWORD id);

// Bit of id n in a map or mask: 0x80 >> ((n - 1) % 8) of byte (n - 1) / 8.
inline bool ApiMaskHas(const BYTE *mask, DWORD id) { return (mask[(id - 1) / 8] & (0x80u >> ((id - 1) % 8))) != 0; }
inline void ApiMaskSet(BYTE *mask, DWORD id) { mask[(id - 1) / 8] |= BYTE(0x80u >> ((id - 1) % 8)); }

// kind 0: capability map (special rows always 1), kind 1: setting map.
int ApiIsSupported(int kind, DWORD id);
// Rebuilds both maps for the effective level.
void ApiCapabilityBitmaps();
// The mask of supported setting ids for the application: 32 bytes below
// level 6, else 64. Without a buffer answers the size only.
LONG ApiSettingSupportMask(BYTE *buffer);
