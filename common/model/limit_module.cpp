// The print-type and value-limit module: its commands, events and judge item.
#include "model/limit_module.h"

#include <cstdint>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/cmm_profiles.h"
#include "model/hook_modules.h"
#include "model/model_queries.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "storage/bidi_query.h"

namespace {

constexpr WORD kItemCopies = 12;                    // dmCopies
constexpr WORD kItemSeparationSheetCycle = 411;     // qdmSeparationSheetCycle
constexpr WORD kItemAjstPosVer = 701;               // qdmAjstPosVer
constexpr WORD kItemAjstPosHor = 702;               // qdmAjstPosHor
constexpr WORD kItemCutPosAdjst = 708;              // qdmCutPosAdjst
constexpr WORD kItemUICtrlCopyGuard = 541;          // qdmFunc2SelectUICtrlCopyGuard
constexpr WORD kItemUICtrlWaterMark = 542;          // qdmFunc2SelectUICtrlWaterMark
constexpr WORD kJudgeCopiesBelowCycle = 1445;
constexpr WORD kPageEdit = 1003;                    // QMD_IDD_EDIT
constexpr WORD kKeywordPickOne = 0x1;
// ORed into a control's MarkBits, so it must stay a single bit that leaves the other marks alone.
constexpr uint32_t kMarkComboChanged = 0x2;

// Controls of the edit page that the user-interface switches hide.
const WORD kCopyGuardControls[] = {2928, 2929, 2974, 0};
// The closing 0 ends the walk in Listed, so new ids go before it.
const WORD kStampControls[] = {2088, 2089, 2090, 2091, 2092, 2406, 2407, 0};

// Walks a 0-terminated list, so a control id of 0 is never found.
bool Listed(const WORD *list, WORD controlId) {
  for (; *list; ++list)
    if (*list == controlId) return true;
  return false;
}

// Replaces the two lowest state bits with 01 and keeps the rest: 0x0007 becomes 0x0005.
void HideControl(ItemControl *control) { control->CtlState = uint16_t((control->CtlState & ~0x3u) | 0x1u); }

// Acts on one control per event and only ever hides. With a switch at zero, the control keeps the
// state it came with.
void HideSwitchedControls(DriverContext *context, const HookPageControlEvent *event) {
  if (!event || !event->page || event->page->PageId != kPageEdit || !event->control) return;
  ItemControl *control = event->control;
  if (ItemGetValue(context, kItemUICtrlCopyGuard) && Listed(kCopyGuardControls, control->ControlId)) {
    HideControl(control);
  }
  if (ItemGetValue(context, kItemUICtrlWaterMark) && Listed(kStampControls, control->ControlId)) {
    HideControl(control);
  }
}

// The keyword's current value for an imported print quality: a pick-one
// keyword of an item with a value map gives the stored value of its option.
void QualityImportValue(DriverContext *context, HookQualityImportEvent *event) {
  // Without an item there is nothing to look up, and the event keeps the value it arrived with.
  if (!event || !event->item) return;
  const WORD itemId = ItemId(*event->item);
  const WORD kind = MdKeywordType(itemId, context);
  const LONG value = MdKeywordValue(itemId, context);
  // The extension is optional, so it is tested before its value map is read.
  const bool mapped = event->item->extension && event->item->extension->valueMap;
  if (mapped && (kind & kKeywordPickOne)) {
    // Going through DWORD stops sign extension where pointers are 64 bits wide: -1 is passed as
    // 0xFFFFFFFF.
    event->value = DWORD(ItemValueFromOptionId(context, event->item, ULONG_PTR(DWORD(value))));
  } else {
    event->value = DWORD(value);
  }
}

// Keeps the low 16 bits and reads them as signed, so a stored 0xFFF6 gives -10. The clamps and
// copy comparisons below rely on this for negative values.
int16_t Signed16(DriverContext *context, WORD itemId) { return int16_t(ItemGetValue(context, itemId)); }

}  // namespace

// A value inside the limits is not written back, and a null table changes nothing.
DWORD LimitClampItemOver(DriverContext *context, WORD itemId, const ValueLimitRow *table) {
  const bool mm = IsDisplayUnitMillimetre(context) != FALSE;
  for (const ValueLimitRow *row = table; row && row->item != 0; ++row) {
    // The walk goes on after a match. Each further row for the item reads the value again, so it
    // works on what an earlier row has already clamped.
    if (row->item != itemId) continue;
    // Limits are narrowed to the same signed 16 bits as the value, so both sides of the comparison
    // agree on negatives.
    const int16_t minimum = int16_t(mm ? row->mmMinimum : row->inchMinimum);
    const int16_t maximum = int16_t(mm ? row->mmMaximum : row->inchMaximum);
    const int16_t value = Signed16(context, itemId);
    if (value < minimum) {
      // The limit is widened with its sign: -30 is stored as 0xFFFFFFE2, whose low 16 bits read
      // back as -30.
      ItemSetValue(context, itemId, ULONG_PTR(DWORD(LONG(minimum))));
    } else if (value > maximum) {
      ItemSetValue(context, itemId, ULONG_PTR(DWORD(LONG(maximum))));
    }
  }
  return 0;
}

DWORD LimitClampItem(DriverContext *context, WORD itemId) {
  return LimitClampItemOver(context, itemId, CfgGetValueLimitTable());
}

void LimitSyncSeparationCycle(DriverContext *context) {
  const int16_t copies = Signed16(context, kItemCopies);
  // Zero or negative copies leave the cycle untouched. A stored 40000 reads as -25536 and so
  // counts as negative.
  if (copies > 0) ItemSetValue(context, kItemSeparationSheetCycle, ULONG_PTR(DWORD(LONG(copies))));
}

DWORD LimitCopiesBelowCycle(DriverContext *context) {
  // Equal values give 0: 3 copies with a cycle of 5 give 1, 5 with 5 give 0.
  return Signed16(context, kItemCopies) < Signed16(context, kItemSeparationSheetCycle) ? 1 : 0;
}

DWORD LimitJudgeValue(DriverContext *context, WORD itemId) {
  return itemId == kJudgeCopiesBelowCycle ? LimitCopiesBelowCycle(context) : 0;
}

// The result tells whether the command belongs to this module, not whether a value changed: a
// clamp that finds the item within its limits still returns 1.
DWORD LimitCommandHook(DriverContext *context, WORD code, void *state) {
  switch (code) {
    case HOOK_CMD_CLAMP_AJST_POS_VER:
      LimitClampItem(context, kItemAjstPosVer);
      return 1;
    case HOOK_CMD_CLAMP_AJST_POS_HOR:
      LimitClampItem(context, kItemAjstPosHor);
      return 1;
    case HOOK_CMD_CLAMP_CUT_POS:
      LimitClampItem(context, kItemCutPosAdjst);
      return 1;
    case HOOK_CMD_COPIES_TO_SEPARATION:
      LimitSyncSeparationCycle(context);
      return 1;
    default:
      return 0;
  }
}

// The event code alone decides which type the record is cast to, so a caller must pass the record
// that fits the code. A handled event returns 1 even when a null record leaves nothing to fill in;
// answers travel in the record.
DWORD LimitEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  switch (code) {
    case HOOK_EVT_DEVICE_REFRESH:
      if (record) {
        auto *event = static_cast<HookDeviceRefreshEvent *>(record);
        // The outcome of the refresh goes into the record, since the return value only says that
        // the event was handled.
        event->result = BidiRefreshWithUi(context, event->uiState);
      }
      return 1;
    case HOOK_EVT_OPTION_ANSWER:  // fetch the extended tray answers too
      if (record) static_cast<HookWordEvent *>(record)->word = 1;
      return 1;
    case HOOK_EVT_LIST_RESOLUTIONS:  // list only the resolutions the rules allow
      // Here the field called word is a pointer, and null is itself the answer.
      if (record) static_cast<HookPointerEvent *>(record)->word = nullptr;
      return 1;
    case HOOK_EVT_QUALITY_IMPORT:
      // The record may be null here, as QualityImportValue checks it.
      QualityImportValue(context, static_cast<HookQualityImportEvent *>(record));
      return 1;
    case HOOK_EVT_SUBDIALOG_CANCEL:  // the record is the dialog's page
      CmmRestoreSnapshot(context, static_cast<const PageRecord *>(record));
      return 1;
    // Counterpart of the cancel case: accepting the dialog clears the page's snapshot instead of
    // restoring it.
    case HOOK_EVT_SUBDIALOG_OK:
      CmmClearSnapshot(context, static_cast<const PageRecord *>(record));
      return 1;
    case HOOK_EVT_STANDARD_PAPER_CLASS:  // this model's standard size class
      if (record) static_cast<HookWordEvent *>(record)->word = 1;
      return 1;
    case HOOK_EVT_PAGE_REFRESH:
      HideSwitchedControls(context, static_cast<const HookPageControlEvent *>(record));
      return 1;
    case HOOK_EVT_COMBO_CHANGED:
      if (record && static_cast<HookControlEvent *>(record)->control) {
        static_cast<HookControlEvent *>(record)->control->MarkBits |= kMarkComboChanged;
      }
      return 1;
    default:
      return 0;
  }
}
