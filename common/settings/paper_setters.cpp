// Input and output paper setters: the paper's size in dots, its printable
// size and offsets, and the devmode's paper fields.
#include "settings/paper_setters.h"

#include <cstring>
#include <utility>

#include "data/item_descriptor.h"
#include "model/hook_modules.h"
#include "model/paper_geometry.h"
#include "plat/spooler.h"
#include "settings/devmode_fields.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

constexpr LONG kShortFieldLimit = 154771;  // 1/1200 inch: longer sizes do not fit the 16-bit fields
constexpr DWORD kFieldPaperSize = 0x2;
constexpr DWORD kFieldLengthWidth = 0x4 | 0x8;

BYTE *Own(DriverContext *context) { return context ? context->settings : nullptr; }
// A null devmode selects the context's own settings block, so the setters below work on one
// pointer. The result is still null when both are missing, which callers must check before using
// Dm.
BYTE *Target(DriverContext *context, BYTE *devmode) { return devmode ? devmode : Own(context); }
DEVMODEW *Dm(BYTE *devmode) { return reinterpret_cast<DEVMODEW *>(devmode); }

// The value goes through DWORD so that a negative LONG is not sign-extended to 64 bits: -1 is
// handed over as 0xFFFFFFFF. Get narrows the same way, which brings the sign back.
void Set(DriverContext *context, WORD itemId, LONG value) { ItemSetValue(context, itemId, ULONG_PTR(DWORD(value))); }
LONG Get(DriverContext *context, WORD itemId) { return LONG(DWORD(ItemGetValue(context, itemId))); }

// The six dot items of a paper from its first one: length, width,
// printable length and width, left and top offsets.
void SetPaperDots(DriverContext *context, WORD first, LONG length, LONG width, LONG prnLength, LONG prnWidth,
                  const PaperRect &area) {
  // The order here is the order of the item ids from first upward. CopySrcToDst relies on the
  // source and the output runs sharing it.
  const LONG values[6] = {length, width, prnLength, prnWidth, area.left, area.top};
  for (WORD i = 0; i < 6; ++i) Set(context, WORD(first + i), values[i]);
}

// A bit named in both masks ends up cleared, because the removal is applied last. The old flags
// are read straight from the devmode bytes, but the write goes through DmPutField so that the
// context's own devmode is changed by way of the item store.
void AddFields(DriverContext *context, BYTE *dm, DWORD add, DWORD remove) {
  DWORD fields = Dm(dm)->dmFields;
  DmPutField(context, dm, 6, (fields | add) & ~remove);
}

// Option id of a paper code through an item's value map.
WORD PaperOption(DriverContext *context, WORD itemId, DWORD paperId) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  // Without a descriptor there is no value map, and the low 16 bits of the paper code serve as the
  // option id.
  return d ? WORD(ItemOptionIdFromValue(context, d, paperId)) : WORD(paperId);
}

// The fraction of a dot is dropped: 13200 units (11 inches) at 600 dots per inch make 6600 dots.
LONG DotsAt(LONG length1200, LONG resolution) { return LONG(MulDivTrunc(DWORD(length1200), 1200, DWORD(resolution))); }
LONG TenthMmUp(LONG length1200) { return LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(length1200), 1200)); }

// A slot length clamped into the free-size limits of the item, compared in
// display units.
LONG ClampToLimits(DriverContext *context, WORD limitItem, LONG length) {
  LONG low = 0, high = 0;
  if (!FreeSizeLimitsDisplay(context, limitItem, &low, &high)) return length;
  const BYTE unit = IsDisplayUnitMillimetre(context) ? UNIT_TENTH_MM : UNIT_HUNDREDTH_INCH;
  // The test uses the displayed value, but a length within the limits is returned in its original
  // 1/1200 inch form. Only an out-of-range length is replaced by a converted limit, so an accepted
  // size does not drift through rounding.
  const LONG shown = SignedToDisplay(unit, length);
  if (shown < low) return SignedFromDisplay(unit, low);
  if (shown > high) return SignedFromDisplay(unit, high);
  return length;
}

// Loads the slots, captures the current custom size into the paper's slot
// and gives the slot's record.
const FreeSizeRecord *CaptureSlot(DriverContext *context, DWORD paperId) {
  // The slots must be loaded before the capture, which would otherwise be overwritten by the load.
  // The returned pointer leads into the shared work area and is no copy. The slot index is used
  // unchecked, so callers pass only ids accepted by IsFreeSizePaperId.
  FreeSizeLoadAll(context);
  const int slot = FreeSizeSlotFromPaperId(paperId, context);
  FreeSizeCaptureCustom(context, paperId, slot);
  return &context->work->freeSizes[slot];
}

// keepExchanged: the landscape exchange stays in force for the devmode's
// length and width as well (the user interface's build).
void ApplyFreeSize(DWORD paperId, DriverContext *context, BYTE *dm, const PaperRect &area, bool oriented,
                   bool keepExchanged) {
  const LONG resolution = Get(context, dmi::DstResolutionW);
  // The capture comes before the slot is copied to the source items, so that those items receive
  // the current custom size.
  const FreeSizeRecord *record = CaptureSlot(context, paperId);
  FreeSizeSlotToSrcItems(context, FreeSizeSlotFromPaperId(paperId, context));
  // Clamping is done before the landscape exchange, since each limit item belongs to the slot's
  // own width or length, not to the turned sheet.
  LONG width = ClampToLimits(context, dmi::FreeSizeWidth, record->width);
  LONG length = ClampToLimits(context, dmi::FreeSizeLength, record->length);
  const bool swap = oriented && Dm(dm)->dmOrientation == 2;
  if (swap) std::swap(width, length);
  const bool tooLong = length > kShortFieldLimit || width > kShortFieldLimit;
  // The flag is only raised here. ApplyPaper clears it before it hands a paper over to the
  // free-size step.
  if (tooLong) Set(context, dmi::FuncSelectFreeShortOver, 1);
  const LONG lengthDots = DotsAt(length, resolution), widthDots = DotsAt(width, resolution);
  // The offset is taken off at both edges: a length of 6600 dots with a top offset of 100 has a
  // printable length of 6400.
  SetPaperDots(context, dmi::SrcPaperLengthDot, lengthDots, widthDots, lengthDots - 2 * area.top,
               widthDots - 2 * area.left, area);
  // The dots stay turned while the devmode gets the slot's own sides back. A landscape slot 10200
  // wide and 13200 long gives dots for a length of 10200, yet the devmode length comes from 13200.
  // With keepExchanged it comes from 10200 too.
  if (swap && !keepExchanged) std::swap(width, length);
  // A size too big for the 16-bit fields is withdrawn from the devmode: both fields become 0 and
  // their flag bits are cleared. The full size remains in the dot items.
  if (tooLong) {
    DmPutField(context, dm, dmi::PaperLength, 0);
    DmPutField(context, dm, dmi::PaperWidth, 0);
    AddFields(context, dm, 0, kFieldLengthWidth);
    return;
  }
  // A hook module that sets converted has taken over the length and width, so they are not written
  // again. The flag bits are added in either case.
  HookDevmodeEvent event{Dm(dm), 0};
  HookBroadcastEvent(context, 45, &event);
  if (!event.converted) {
    DmPutField(context, dm, dmi::PaperLength, DWORD(TenthMmUp(length)));
    DmPutField(context, dm, dmi::PaperWidth, DWORD(TenthMmUp(width)));
  }
  AddFields(context, dm, kFieldLengthWidth, 0);
}

BOOL ApplyPaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, bool oriented) {
  BYTE *dm = Target(context, devmode);
  if (!dm || !context->work) return FALSE;
  PaperRect area{};
  PaperSize size{};
  const bool found = MdGetPaperArea(context, &area, &size, PaperOption(context, itemId, paperId)) != 0;
  // Cleared before the paper is examined, so that the mark of an earlier over-long size does not
  // outlive a change of paper. This happens even when the call then returns FALSE.
  Set(context, dmi::FuncSelectFreeShortOver, 0);
  if (IsFreeSizePaperId(paperId)) {
    // The installed variant gets no paper area from here; FreeSizePaperStep looks it up again for
    // itself.
    SettingsVariantsGet().applyFreeSizePaper(paperId, itemId, context, dm, oriented ? 1 : 0);
  } else {
    if (!DmIsValidPaperSize(LONG(paperId), context) || !found) return FALSE;
    SetPaperDots(context, dmi::SrcPaperLengthDot, size.length, size.width, area.bottom - area.top,
                 area.right - area.left, area);
    PaperSize dims{};
    if (MdPaperDims(context, &dims, itemId)) {
      DmPutField(context, dm, dmi::PaperLength, DWORD(dims.length));
      DmPutField(context, dm, dmi::PaperWidth, DWORD(dims.width));
    }
    // A fixed paper is identified by its code, so the length and width bits are dropped even
    // though the fields may just have been filled.
    AddFields(context, dm, 0, kFieldLengthWidth);
  }
  // Only the flag bit is set; this function does not itself store paperId in dmPaperSize.
  AddFields(context, dm, kFieldPaperSize, 0);
  return TRUE;
}

// How an output paper is applied. sameAsInputAlways: output paper 1024
// takes the input paper's items whatever the input paper is (and refreshes
// a free-size input's slot); else only a free-size input stops there.
enum class OutTurn { kNever, kLandscapeDevmode, kLandscapeSlot };
// The turn concerns free-size output papers only. It follows either the devmode's orientation or
// the one stored in the slot; fixed papers take the model's size as it is.
struct OutPaperRule {
  bool sameAsInputAlways;
  OutTurn turn;
};
constexpr OutPaperRule kOutPlain = {false, OutTurn::kNever};
constexpr OutPaperRule kOutOriented = {false, OutTurn::kLandscapeDevmode};
constexpr OutPaperRule kOutBySlot = {true, OutTurn::kLandscapeSlot};

void CopySrcToDst(DriverContext *context) {
  for (WORD i = 0; i < 6; ++i) Set(context, WORD(dmi::DstPaperLengthDot + i), Get(context, WORD(dmi::SrcPaperLengthDot + i)));
}

// The output steps; false when they ended early.
bool ApplyOutSteps(DWORD paperId, WORD itemId, DriverContext *context, BYTE *dm, const OutPaperRule &rule) {
  PaperSize mm{};
  if (MdOutputPaperSize(context, &mm)) {
    Set(context, dmi::DstPaperLengthMM, mm.length);
    Set(context, dmi::DstPaperWidthMM, mm.width);
  }
  // The cast to WORD keeps a code above 32767 positive, since dmPaperSize is a signed 16-bit
  // field.
  const DWORD inputPaper = DWORD(WORD(Dm(dm)->dmPaperSize));
  if (IsSameAsInputPaper(paperId)) {
    if (rule.sameAsInputAlways) {
      // This copies the source items as they stand, so the input paper has to be applied before
      // the output paper.
      CopySrcToDst(context);
      if (IsFreeSizePaperId(inputPaper)) {
        CaptureSlot(context, inputPaper);
        FreeSizeSlotToItems(context, FreeSizeSlotFromPaperId(inputPaper, context));
      }
      // The result is false although items were written, so FALSE from an output setter does not
      // mean that nothing changed.
      return false;
    }
    if (IsFreeSizePaperId(inputPaper)) {
      CopySrcToDst(context);
      return false;
    }
    // A fixed input paper simply stands in for the output paper, and the ordinary steps go on with
    // its code.
    paperId = inputPaper;
  }
  // The output item's own map first; its option ids name papers of the
  // paper keyword only where the two lists agree, so the input paper's map
  // answers when the first gives no paper.
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  PaperRect area{};
  PaperSize size{};
  bool found = d && ItemHasOptionForValue(context, d, paperId) &&
               MdGetPaperArea(context, &area, &size, PaperOption(context, itemId, paperId)) != 0;
  if (!found) found = MdGetPaperArea(context, &area, &size, PaperOption(context, dmi::PaperSize, paperId)) != 0;
  if (IsFreeSizePaperId(paperId)) {
    const FreeSizeRecord *record = CaptureSlot(context, paperId);
    FreeSizeSlotToItems(context, FreeSizeSlotFromPaperId(paperId, context));
    LONG width = record->width, length = record->length;
    const bool turn = (rule.turn == OutTurn::kLandscapeDevmode && Dm(dm)->dmOrientation == 2) ||
                      (rule.turn == OutTurn::kLandscapeSlot && record->orientation == 2);
    if (turn) std::swap(width, length);
    // Each direction has its own resolution, also after a turn. With 600 for the height and 1200
    // for the width, a length of 13200 gives 6600 dots and a width of 10200 gives 10200.
    const LONG lengthDots = DotsAt(length, Get(context, dmi::DstResolutionH));
    const LONG widthDots = DotsAt(width, Get(context, dmi::DstResolutionW));
    SetPaperDots(context, dmi::DstPaperLengthDot, lengthDots, widthDots, lengthDots - 2 * area.top,
                 widthDots - 2 * area.left, area);
    return true;
  }
  if (!found) return false;
  SetPaperDots(context, dmi::DstPaperLengthDot, size.length, size.width, area.bottom - area.top,
               area.right - area.left, area);
  return true;
}

BOOL ApplyOutPaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, const OutPaperRule &rule) {
  BYTE *dm = Target(context, devmode);
  if (!dm || !context->work) return FALSE;
  const bool applied = ApplyOutSteps(paperId, itemId, context, dm, rule);
  // This runs after an early end as well, because the output items may have changed by then.
  PerfectBindSyncMmItems(context);
  return applied ? TRUE : FALSE;
}

BOOL FreeSizePaperStep(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int mode,
                       bool keepExchanged) {
  BYTE *dm = Target(context, devmode);
  // The context needs its own test: with a devmode given, Target returns a pointer even for a null
  // context.
  if (!context || !dm || !context->work || !IsFreeSizePaperId(paperId)) return FALSE;
  PaperRect area{};
  PaperSize size{};
  MdGetPaperArea(context, &area, &size, PaperOption(context, itemId, paperId));
  // Mode 1 alone follows the devmode's orientation; any other mode leaves the slot unturned.
  ApplyFreeSize(paperId, context, dm, area, mode == 1, keepExchanged);
  return TRUE;
}

}  // namespace

BOOL DmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int mode) {
  return FreeSizePaperStep(paperId, itemId, context, devmode, mode, false);
}

BOOL DmApplyFreeSizePaperKeepExchange(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode,
                                      int mode) {
  return FreeSizePaperStep(paperId, itemId, context, devmode, mode, true);
}

BOOL IsFreeSizePaperId(DWORD paperId) { return IsFreeSizePaperRange(paperId) || paperId == 256 || paperId == 448; }

int FreeSizeSlotOfPaper(DriverContext *context) {
  const DWORD paper = DWORD(Get(context, dmi::PaperSize)) & 0xFFFF;
  // Paper 386 is slot 2. Ids 256 and 448 give -1 here although IsFreeSizePaperId accepts them.
  return IsFreeSizePaperRange(paper) ? int(paper - 384) : -1;
}

int FreeSizeSlotOfOutPaper(DriverContext *context) {
  const DWORD paper = DWORD(Get(context, dmi::OutPaperSize));
  return IsFreeSizePaperRange(paper) ? int(paper - 384) : -1;
}

BOOL DmApplyPaperSize(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return context ? ApplyPaper(paperId, itemId, context, devmode, false) : FALSE;
}
BOOL DmApplyPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return context ? ApplyPaper(paperId, itemId, context, devmode, true) : FALSE;
}
BOOL DmApplyOutPaperSize(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return SettingsVariantsGet().applyOutPaper(paperId, itemId, context, devmode);
}
BOOL DmApplyOutPaperSizeLibrary(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return context ? ApplyOutPaper(paperId, itemId, context, devmode, kOutPlain) : FALSE;
}
BOOL DmApplyOutPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return context ? ApplyOutPaper(paperId, itemId, context, devmode, kOutOriented) : FALSE;
}
BOOL DmApplyOutPaperSizeBySlot(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return context ? ApplyOutPaper(paperId, itemId, context, devmode, kOutBySlot) : FALSE;
}

void DmSetPaperDotSizes(BYTE *devmode, DriverContext *context) {
  BYTE *dm = Target(context, devmode);
  if (!dm) return;
  // dmPrintQuality must already hold a number of dots per inch; it serves for both directions.
  const DWORD resolution = DWORD(LONG(Dm(dm)->dmPrintQuality));
  PaperRect area{};
  // The offsets are those of paper 256, whatever paper code the devmode holds.
  MdGetPaperArea(context, &area, nullptr, PaperOption(context, dmi::PaperSize, 256));
  const LONG length = LONG(LengthFromDisplayUnits(UNIT_TENTH_MM, WORD(Dm(dm)->dmPaperLength), resolution));
  const LONG width = LONG(LengthFromDisplayUnits(UNIT_TENTH_MM, WORD(Dm(dm)->dmPaperWidth), resolution));
  SetPaperDots(context, dmi::SrcPaperLengthDot, length, width, length - 2 * area.top, width - 2 * area.left, area);
}

void PerfectBindSyncMmItems(DriverContext *context) {
  PaperSize size{};
  // When the model gives no size, the two items keep their previous values; the same goes for the
  // pair below.
  if (MdBodyPrintFreeSize(context, &size)) {
    Set(context, 1248, size.length);
    Set(context, 1249, size.width);
  }
  if (MdPerfectBindFinFreeSize(context, &size)) {
    Set(context, 1250, size.length);
    Set(context, 1251, size.width);
  }
  // The seven adjustment values go to items 1252 to 1258, directly behind the four size items.
  for (int n = 1; n <= 7; ++n) Set(context, WORD(1251 + n), PerfectBindAdjustValue(context, n));
}

void DmPutField(DriverContext *context, BYTE *devmode, WORD itemId, DWORD value) {
  if (!context) return;
  // The own devmode takes the item store's path whether it is passed as null or by its address.
  if (!devmode || devmode == Own(context)) {
    ItemSetValue(context, itemId, value);
    return;
  }
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  // For a foreign devmode, an item that is unknown, lies outside the devmode or is not an integer
  // is passed over without any report to the caller.
  if (!d || ItemArea(*d) != kItemAreaDevmode || !ItemTypeIsInteger(ItemType(*d))) return;
  const uint32_t size = ItemSize(*d);
  if (size > 4) return;
  // The low bytes are copied, so a 2-byte field given 0x00010064 receives 0x0064. The byte copy
  // needs no alignment of the field.
  std::memcpy(devmode + d->offset, &value, size);
}

DWORD DmGetField(DriverContext *context, const BYTE *devmode, WORD itemId) {
  if (!context) return 0;
  if (!devmode || devmode == Own(context)) return DWORD(ItemGetValue(context, itemId));
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  if (!d || ItemArea(*d) != kItemAreaDevmode || !ItemTypeIsInteger(ItemType(*d))) return 0;
  // Starting from zero leaves the upper bytes of a shorter field clear. A 2-byte -4 in a foreign
  // devmode therefore reads as 65532, and a caller wanting the sign must narrow it to SHORT.
  DWORD value = 0;
  const uint32_t size = ItemSize(*d);
  if (size > 4) return 0;
  std::memcpy(&value, devmode + d->offset, size);
  return value;
}
