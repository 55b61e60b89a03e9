// The administrator lock module's hooks: restoring locked defaults on
// command, the locked header/footer face name, the lock-information work
// items, and the saves of locked values into the saved presets and quality
// lists when device settings are stored.
#include "model/lock_module.h"

#include "data/item_descriptor.h"
#include "model/hook_modules.h"
#include "model/md_text.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/printer_data.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kItemHFFontName = 115;  // qdmHFFontName
constexpr WORD kItemHFString = 114;    // qdmHFString
constexpr DWORD kFontValueBytes = 260;
constexpr DWORD kFaceAnsiBytes = 32;  // qdmHFFontName

// Lock-information work items and the items they copy.
struct CaptureRow {
  WORD target;
  WORD source;
};
constexpr CaptureRow kCaptureRows[] = {
    {1233, 13},     // wdmLock001Info = dmDefaultSource
    {1234, 54},     // wdmLock002Info = qdmMediaType
    {1235, 91},     // wdmLock003Info = qdmNUPPOSTKind
    {1238, 209},    // wdmLock006Info = qdmPrnMethod
    {1239, 10434},  // wdmLock007Info = qdmLockDstResolutionBoth
    {1240, 15},     // wdmLock008Info = dmColor
};

// How a guarded item goes into the saved presets.
enum GuardKind : BYTE { GUARD_NUMBER, GUARD_TEXT_KEEP, GUARD_TEXT };
struct GuardRow {
  WORD lockSwitch;
  WORD item;
  GuardKind kind;
};
// The guarded items in the order they are saved; the resolution goes
// through the quality lists instead.
constexpr GuardRow kGuardRows[] = {
    {kItemLockTray, 13, GUARD_NUMBER},            // dmDefaultSource
    {kItemLockMedia, 54, GUARD_NUMBER},           // qdmMediaType
    {kItemLockNupKind, 56, GUARD_NUMBER},         // qdmFuncSelectNup
    {kItemLockNupKind, 91, GUARD_NUMBER},         // qdmNUPPOSTKind
    {kItemLockNupKind, 92, GUARD_NUMBER},         // qdmNUPType
    {kItemLockDuplex, 58, GUARD_NUMBER},          // qdmFuncSelectDuplex
    {kItemLockDuplex, 94, GUARD_NUMBER},          // qdmDuplexType
    {kItemLockPrintType, 209, GUARD_NUMBER},      // qdmPrnMethod
    {kItemLockColor, 15, GUARD_NUMBER},           // dmColor
    {kItemLockHeaderFooter, 67, GUARD_NUMBER},    // qdmFuncSelectMargin
    {kItemLockHeaderFooter, 100, GUARD_NUMBER},   // qdmHFFuncSelectDate
    {kItemLockHeaderFooter, 108, GUARD_NUMBER},   // qdmHFDatePosi
    {kItemLockHeaderFooter, 109, GUARD_NUMBER},   // qdmHFDateForm
    {kItemLockHeaderFooter, 101, GUARD_NUMBER},   // qdmHFFuncSelectPage
    {kItemLockHeaderFooter, 111, GUARD_NUMBER},   // qdmHFPageForm
    {kItemLockHeaderFooter, 102, GUARD_NUMBER},   // qdmHFFuncSelectString
    {kItemLockHeaderFooter, 112, GUARD_NUMBER},   // qdmHFStrPosi
    {kItemLockHeaderFooter, 113, GUARD_NUMBER},   // qdmHFStrForm
    {kItemLockHeaderFooter, kItemHFString, GUARD_TEXT_KEEP},
    {kItemLockHeaderFooter, 1008, GUARD_NUMBER},  // wdmHFFont
    {kItemLockHeaderFooter, kItemHFFontName, GUARD_TEXT},
    {kItemLockHeaderFooter, 116, GUARD_NUMBER},   // qdmHFFontPoint
};

// The driver INI path, kept for one walk (the getter's buffer is shared).
bool DriverIniCopy(DriverContext *context, LPWSTR path260) {
  LPCWSTR ini = GetDriverIniPath(context);
  if (!ini || !ini[0]) return false;
  lstrcpynW(path260, ini, 260);
  return true;
}

BOOL SwitchOn(DriverContext *context, WORD lockSwitch) { return ItemGetValue(context, lockSwitch) != 0 ? TRUE : FALSE; }

}  // namespace

WORD LockSwitchOfItem(WORD itemId) {
  for (const GuardRow &row : kGuardRows)
    if (row.item == itemId) return row.lockSwitch;
  for (WORD item : {kItemDstResolutionW, kItemDstResolutionH, kItemDstResolutionBoth})
    if (item == itemId) return kItemLockResolution;
  return 0;
}

DWORD LockRestoreItemByCommand(DriverContext *context, WORD code) {
  for (const LockCommandRow *row = LockGetCommandItemTable(); row && row->command != 0; ++row) {
    if (row->command != code) continue;
    ItemSetValue(context, row->item, ItemGetLockedValue(context, row->item));
    return 1;
  }
  return 0;
}

DWORD LockApplyHFFontName(DriverContext *context) {
  if (!context || !SwitchOn(context, kItemLockHeaderFooter)) return 0;
  // One character more than the value may hold keeps the text terminated.
  WCHAR face[kFontValueBytes / sizeof(WCHAR) + 1] = {};
  if (!PrnDataGet(context->printer, face, kFontValueBytes, kLockHFFontValueName)) return 0;
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemHFFontName);
  if (!d || ItemSize(*d) > kFaceAnsiBytes) return 0;
  // The item takes the item's size of the converted text; a name that fills
  // all of it goes in without a terminator, as the item allows.
  char ansi[kFaceAnsiBytes + 1] = {};
  StrWideToAnsi(ansi, face, int(sizeof ansi));
  ItemWriteValue(context, d, reinterpret_cast<ULONG_PTR>(ansi));
  return 1;
}

void LockInfoCapture(DriverContext *context) {
  for (const CaptureRow &row : kCaptureRows) {
    ItemSetValue(context, row.target, DWORD(ItemGetValue(context, row.source)));
  }
}

void LockSaveAll(DriverContext *context) {
  const int count = PresetGetCount(context);
  WCHAR ini[260];
  if (!DriverIniCopy(context, ini)) return;
  for (const GuardRow &row : kGuardRows) {
    const BOOL on = SwitchOn(context, row.lockSwitch);
    if (row.kind == GUARD_NUMBER) {
      LockMarkPresets(context, nullptr, row.item, on, count, ini);
    } else {
      LockMarkPresetsString(context, nullptr, row.item, on, row.kind == GUARD_TEXT_KEEP ? TRUE : FALSE);
    }
  }
}

void LockWriteResolutionToPresets(DriverContext *context) {
  const BOOL on = SwitchOn(context, kItemLockResolution);
  const int count = QualityGetCount(context);
  WCHAR ini[260];
  if (!DriverIniCopy(context, ini)) return;
  if (LockMarkQualityLists(context, nullptr, kItemDstResolutionBoth, on, count, ini)) return;
  LockMarkQualityLists(context, nullptr, kItemDstResolutionW, on, count, ini);
  LockMarkQualityLists(context, nullptr, kItemDstResolutionH, on, count, ini);
}

DWORD LockCommandHook(DriverContext *context, WORD code, void *state) {
  if (code == HOOK_CMD_LOCK_CAPTURE) {
    LockInfoCapture(context);
    return 1;
  }
  if (code == HOOK_CMD_LOCK_HF_FONT) {
    if (!SwitchOn(context, kItemLockHeaderFooter)) return 0;
    LockApplyHFFontName(context);
    return 1;
  }
  if (code >= HOOK_CMD_LOCK_FIRST && code <= HOOK_CMD_LOCK_LAST && SwitchOn(context, kItemLockDefault)) {
    return LockRestoreItemByCommand(context, code);
  }
  return 0;
}

DWORD LockEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  switch (code) {
    case HOOK_EVT_SAVE_LOCKED_PRESETS:
      LockSaveAll(context);
      return 1;
    case HOOK_EVT_SAVE_RESOLUTION_LOCK:
      LockWriteResolutionToPresets(context);
      return 1;
    default:
      return 0;
  }
}
