// The administrator lock module (row 8 of the hook table): while a lock is
// on, its locked value must hold in the saved presets and quality lists as
// well as in the current settings. Each overridden value is kept beside its
// key in the saved file under "<key name>Lock", so that it can be given back
// when the lock is lifted.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// Lock switches (items; on = non-zero).
constexpr WORD kItemLockDefault = 10418;       // qdmLock000InfoBitDefault
constexpr WORD kItemLockTray = 10419;          // qdmLock000InfoBitTray
constexpr WORD kItemLockMedia = 10420;         // qdmLock000InfoBitMedia
constexpr WORD kItemLockNupKind = 10421;       // qdmLock000InfoBitNupKind
constexpr WORD kItemLockDuplex = 10423;        // qdmLock000InfoBitDuplex
constexpr WORD kItemLockPrintType = 10424;     // qdmLock000InfoBitPrintType
constexpr WORD kItemLockResolution = 10425;    // qdmLock000InfoBitResolution
constexpr WORD kItemLockColor = 10426;         // qdmLock001InfoBitColor
constexpr WORD kItemLockHeaderFooter = 10427;  // qdmLock001InfoBitHeaderFooter

// The resolution items of the quality lists.
constexpr WORD kItemDstResolutionW = 38;       // qdmDstResolutionW
constexpr WORD kItemDstResolutionH = 39;       // qdmDstResolutionH
constexpr WORD kItemDstResolutionBoth = 152;   // qdmDstResolutionBoth

// Printer data value holding the locked header/footer face name.
constexpr const char16_t *kLockHFFontValueName = u"LockHFChoiceFontDataName";

// The lock switch that guards an item (the resolution lock guards the
// resolution items of the quality lists), 0 for an item no lock guards.
WORD LockSwitchOfItem(WORD itemId);

// Restores the locked default of the command's item; 1 when the command is
// in the lock command table, else 0.
DWORD LockRestoreItemByCommand(DriverContext *context, WORD code);
// Copies the locked header/footer face name from printer data into
// qdmHFFontName; 1 when done, 0 when the lock is off or the value cannot be
// read.
DWORD LockApplyHFFontName(DriverContext *context);
// Copies the locked values into the lock-information work items.
void LockInfoCapture(DriverContext *context);

// Event 59: every guarded item but the resolution through the saved presets.
void LockSaveAll(DriverContext *context);
// Event 60: the resolution lock through the saved quality lists.
void LockWriteResolutionToPresets(DriverContext *context);

// The walks over the saved files. A null descriptor is looked up by id.
// Presets: 1. Quality lists: 1, or 0 when a list has no key for
// qdmDstResolutionBoth (the walk stops there).
int LockMarkPresets(DriverContext *context, ItemRuntimeDescriptor *descriptor, WORD itemId, BOOL lockOn, int presetCount,
                    LPCWSTR driverIni);
int LockMarkPresetsString(DriverContext *context, ItemRuntimeDescriptor *descriptor, WORD itemId, BOOL lockOn,
                          BOOL keepText);
int LockMarkQualityLists(DriverContext *context, ItemRuntimeDescriptor *descriptor, WORD itemId, BOOL lockOn,
                         int listCount, LPCWSTR driverIni);
