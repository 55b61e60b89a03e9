/*
 * Reads single bytes of a devmode at fixed offsets, sets one-byte items to a fixed 0 or 1, and
 * handles the tray of a custom paper's free-size record. The getters that take a context go
 * through one guarded read of its settings buffer; those that take a devmode index the given block
 * directly. Each setter hands a constant to its matching Dm setter. A getter given null answers 0,
 * which a caller can't tell from a stored zero.
 */
#include "ui/framework/state_items.h"

#include <cstddef>

#include "model/paper_geometry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

constexpr size_t kPrivateStart = 220;
// This offset and the next count from the start of the whole devmode, not of its private part:
// byte 810 is byte 590 of what StateBufferOf answers.
constexpr size_t kMachineTypeBits = 810;  // items 234-241
constexpr size_t kNupPostKind = 446;      // item 91
constexpr WORD kItemDefaultSource = 13;

BYTE StateByte(DriverContext *context, size_t offset) {
  return context && context->settings ? context->settings[offset] : 0;
}

}  // namespace

BYTE StateGetFlagA(DriverContext *context) { return StateByte(context, DM_OFS_PRINT_LOG); }
BYTE StateGetFlagB(DriverContext *context) { return StateByte(context, DM_OFS_BI_DIRECT); }
BYTE StateGetFlagC(DriverContext *context) { return StateByte(context, DM_OFS_NO_PERMISSION); }
BYTE StateGetFlagD(DriverContext *context) { return StateByte(context, DM_OFS_PRESENT_UI_MODE); }
BYTE StateGetFlagE(DriverContext *context) { return StateByte(context, DM_OFS_USER_CODE_GET); }

void DmSetEnvFlagAOff(DriverContext *context) { DmSetCallSrc(context, 0); }
void DmSetBatchRstOkOff(DriverContext *context) { DmSetBatchInst(context, 0); }
void DmSetBatchUserCodeOn(DriverContext *context) { DmSetPrintLog(context, 1); }
void DmSetNoPermissionOn(DriverContext *context) { DmSetNoPermission(context, 1); }
void DmSetEnvFlagBOn(DriverContext *context) { DmSetUserCodeGet(context, 1); }
void DmSetEnvFlagEOn(DriverContext *context) { DmSetPropertyType(context, 1); }
void DmSetEnvFlagFOn(DriverContext *context) { DmSetUserCodeDLL(context, 1); }

BYTE *StateBufferOf(void *devmode) { return devmode ? static_cast<BYTE *>(devmode) + kPrivateStart : nullptr; }

BYTE StateGetWordA(const void *devmode) {
  return devmode ? static_cast<const BYTE *>(devmode)[kMachineTypeBits] : 0;
}

BYTE StateGetWordB(const void *devmode) { return devmode ? static_cast<const BYTE *>(devmode)[kNupPostKind] : 0; }

SHORT StateGetWordC(const void *devmode) {
  return devmode ? static_cast<const DEVMODEW *>(devmode)->dmColor : 0;
}

LONG FreeSizeSlotTray(DriverContext *context, DWORD paperId, DWORD mode) {
  if (!context || !context->work || !IsCustomPaperCode(paperId)) return 0;
  const int slot = FreeSizeSlotFromPaperId(paperId, context);
  if (slot < 0 || slot >= kFreeSizeRecordCount) return 0;
  FreeSizeCaptureCustom(context, paperId, slot);
  const SHORT tray = context->work->freeSizes[slot].tray;
  // Only the low byte of the mode counts, so 0x100 acts as mode 0.
  switch (mode & 0xFF) {
    case 0:
      // The cast to WORD keeps a negative SHORT from being sign-extended: -1 answers 65535.
      return WORD(tray);
    case 1:
      ItemSetValue(context, kItemDefaultSource, ULONG_PTR(WORD(tray)));
      return 1;
    default:
      return 0;
  }
}
