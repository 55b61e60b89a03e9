// Public-part import: the public fields a caller's devmode selects are taken
// into the context's devmode one by one, each checked against the model.
#include <algorithm>
#include <cstring>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "model/caps_resolutions.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/paper_geometry.h"
#include "model/resolution_fallback.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/devmode_fields.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"
#include "settings/settings_history.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

const DEVMODEW *Dm(const BYTE *devmode) { return reinterpret_cast<const DEVMODEW *>(devmode); }
DEVMODEW *Dm(BYTE *devmode) { return reinterpret_cast<DEVMODEW *>(devmode); }
DWORD Get(DriverContext *context, WORD itemId) { return DWORD(ItemGetValue(context, itemId)); }
// A context without a work area counts as having no merge flags. The user macro step is then
// skipped, while the resolution fallback, which a set flag would turn off, still runs.
DWORD Flags(DriverContext *context) { return context->work ? context->work->mergeFlags : 0; }
LONG Slot(DriverContext *context, int slot) { return LONG(context->constants->slot[slot].value); }

// The fields step 1 copies raw, with the dmFields bit that selects each.
struct RawField {
  DWORD bit;
  size_t offset;
  size_t size;
};
// dmFormName is left out on purpose: ImportFormName has to see the target's old name, which a raw
// copy would already have overwritten.
constexpr RawField kRawFields[] = {
    {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation), 2}, {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize), 2},
    {DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength), 2}, {DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth), 2},
    {DM_SCALE, offsetof(DEVMODEW, dmScale), 2},             {DM_COPIES, offsetof(DEVMODEW, dmCopies), 2},
    {DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource), 2},
    {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality), 2},
    {DM_COLOR, offsetof(DEVMODEW, dmColor), 2},             {DM_DUPLEX, offsetof(DEVMODEW, dmDuplex), 2},
    {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution), 2}, {DM_TTOPTION, offsetof(DEVMODEW, dmTTOption), 2},
    {DM_COLLATE, offsetof(DEVMODEW, dmCollate), 2},         {DM_ICMMETHOD, offsetof(DEVMODEW, dmICMMethod), 4},
    {DM_ICMINTENT, offsetof(DEVMODEW, dmICMIntent), 4},     {DM_MEDIATYPE, offsetof(DEVMODEW, dmMediaType), 4},
    {DM_DITHERTYPE, offsetof(DEVMODEW, dmDitherType), 4},
};

// A field the model does not accept: reset through the model's keyword of
// its item when there is one, else the model constant's default.
void ResetField(DriverContext *context, WORD itemId, int slot) {
  // The model constant goes into context->settings, not through a target pointer, so a caller's
  // target shows it when both are the same buffer.
  if (MdFindKeyword(itemId, context)) {
    DmResetItem(context, ItemFindDescriptor(context, itemId));
  } else {
    DmPutField(context, context->settings, itemId, DWORD(Slot(context, slot)));
  }
}

void SetBit(DEVMODEW *dm, DWORD bit, bool on) { dm->dmFields = on ? (dm->dmFields | bit) : (dm->dmFields & ~bit); }

// The range of a numeric public field: its keyword's, else two constants.
bool InFieldRange(DriverContext *context, WORD itemId, LONG value, int minSlot, int maxSlot) {
  // A keyword with a numeric range decides alone; the two constants, both ends included, count
  // only when there is no such range.
  if (const MdImNumeric *range = MdNumericOfNode(MdFindKeyword(itemId, context))) return MdNumericInRange(range, value);
  return value >= Slot(context, minSlot) && value <= Slot(context, maxSlot);
}

void TakeModelDims(DriverContext *context, DEVMODEW *target) {
  PaperSize dims{};
  if (MdPaperDims(context, &dims, 0)) {
    target->dmPaperLength = SHORT(dims.length);
    target->dmPaperWidth = SHORT(dims.width);
  }
}

// Swaps length and width in place: a sheet 2970 long and 2100 wide becomes 2100 long and 2970
// wide. A second call would undo the first, so each path through the import may turn the size only
// once.
void TurnForLandscape(DEVMODEW *target) {
  constexpr SHORT kLandscape = 2;
  if (target->dmOrientation == kLandscape) std::swap(target->dmPaperLength, target->dmPaperWidth);
}

// The custom size items follow the devmode's length and width.
void StoreCustomSize(DriverContext *context, const DEVMODEW *dm) {
  ItemSetValue(context, dmi::PaperFreeSizeLength, DWORD(SignedFromDisplay(UNIT_TENTH_MM, WORD(dm->dmPaperLength))));
  ItemSetValue(context, dmi::PaperFreeSizeWidth, DWORD(SignedFromDisplay(UNIT_TENTH_MM, WORD(dm->dmPaperWidth))));
}

// Oriented: the size arrives turned to the page, and a custom paper code
// of the caller's is kept (any other becomes 256).
void ImportCustomSize(DriverContext *context, DEVMODEW *target, const DEVMODEW *source, bool oriented) {
  target->dmPaperSize = source->dmPaperSize;
  // Without orientedPaper the caller's paper code is copied as it is, even though its DM_PAPERSIZE
  // bit was clear, since HasCustomDims lets only that case through.
  if (oriented && !IsCustomPaperCode(DWORD(WORD(source->dmPaperSize)))) target->dmPaperSize = 256;
  target->dmPaperLength = source->dmPaperLength;
  target->dmPaperWidth = source->dmPaperWidth;
  SetBit(target, DM_PAPERLENGTH | DM_PAPERWIDTH, true);
  // Length and width are always announced, but the paper code only when Hidden2Func24 is on;
  // otherwise dmPaperSize holds a value whose bit is clear.
  SetBit(target, DM_PAPERSIZE, Get(context, dmi::Hidden2Func24) != 0);
  if (oriented) TurnForLandscape(target);
  HookDevmodeEvent event{target, 0};
  // Sent once the target holds the final size and bits. In the oriented case the items are then
  // filled from the target, so a change a module makes to it reaches them as well; otherwise they
  // take the source's own numbers.
  HookBroadcastEvent(context, HOOK_EVT_CUSTOM_SIZE_FIRST + 6, &event);
  StoreCustomSize(context, oriented ? target : source);
}

bool HasCustomDims(const DEVMODEW *dm, DWORD f, bool oriented) {
  const DWORD both = DM_PAPERLENGTH | DM_PAPERWIDTH;
  // Both bits and both lengths are needed. The fields are signed, so a length stored above 32767
  // reads as negative and fails here too.
  if ((f & both) != both || dm->dmPaperLength < 1 || dm->dmPaperWidth < 1) return false;
  // A selected paper size normally wins over the lengths: 2000 by 1000 counts as custom with
  // DM_PAPERSIZE clear, but not with it set. Only the oriented import lets the lengths win, and
  // then only for a custom paper code.
  if (!(f & DM_PAPERSIZE)) return true;
  return oriented && IsCustomPaperCode(DWORD(WORD(dm->dmPaperSize)));
}

void ImportPaperSize(DriverContext *context, DEVMODEW *target, const DEVMODEW *source, bool oriented) {
  const DWORD paper = DWORD(WORD(source->dmPaperSize));
  const bool shortOver = Get(context, dmi::FuncSelectFreeShortOver) != 0;
  if (IsFreeSizePaperId(paper)) {
    target->dmPaperSize = source->dmPaperSize;
    if (shortOver) {
      SetBit(target, DM_PAPERLENGTH | DM_PAPERWIDTH, false);
    } else {
      // The order matters: the list is loaded, the id is turned into a slot, the custom entry is
      // captured into that slot, and only then is the record read for its size.
      FreeSizeLoadAll(context);
      const int slot = FreeSizeSlotFromPaperId(paper, context);
      FreeSizeCaptureCustom(context, paper, slot);
      const FreeSizeRecord &record = context->work->freeSizes[slot];
      target->dmPaperWidth = SHORT(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(record.width), 1200));
      target->dmPaperLength = SHORT(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(record.length), 1200));
      SetBit(target, DM_PAPERLENGTH | DM_PAPERWIDTH, true);
      if (oriented) TurnForLandscape(target);
    }
  } else if (DmIsValidPaperSize(LONG(paper), context)) {
    target->dmPaperSize = source->dmPaperSize;
    // For a paper the model knows, the id alone is announced. The model's lengths may still be
    // written into the fields, but with their bits clear.
    SetBit(target, DM_PAPERLENGTH | DM_PAPERWIDTH, false);
    if (!shortOver) TakeModelDims(context, target);
  } else {
    // A refused paper falls back to the default id, which is still announced by the DM_PAPERSIZE
    // bit set at the end.
    ResetField(context, dmi::PaperSize, kMcDefaultPaperSize);
    SetBit(target, DM_PAPERLENGTH | DM_PAPERWIDTH, false);
  }
  SetBit(target, DM_PAPERSIZE, true);
}

// A form name is taken only where the target already names a form, so that
// the name and its dmFields bit always agree.
void ImportFormName(DEVMODEW *target, const DEVMODEW *source) {
  constexpr size_t kChars = sizeof target->dmFormName / sizeof target->dmFormName[0];
  if (source->dmFormName[0] == 0) {
    std::fill(target->dmFormName, target->dmFormName + kChars, u'\0');
    SetBit(target, DM_FORMNAME, false);
    return;
  }
  if (target->dmFormName[0] == 0) {
    SetBit(target, DM_FORMNAME, false);
    return;
  }
  std::memcpy(target->dmFormName, source->dmFormName, sizeof target->dmFormName);
  // The copy takes the whole array, so a source name that fills it without a terminator is cut by
  // one character here.
  target->dmFormName[kChars - 1] = 0;
  SetBit(target, DM_FORMNAME, true);
}

void ImportOrientationOnly(DriverContext *context, DEVMODEW *target, bool oriented) {
  const bool freeSize = IsFreeSizePaperId(DWORD(WORD(target->dmPaperSize)));
  // Looks at the target's own lengths and bits rather than the source's, because only the
  // orientation arrives and the paper is the one the target already has.
  if (oriented && HasCustomDims(target, target->dmFields, true)) {
    TurnForLandscape(target);
    StoreCustomSize(context, target);
  } else if (target->dmFields & DM_PAPERSIZE) {
    // A fixed paper gets its lengths from the model again. A free size has none there, so its
    // stored lengths are kept, and turned only in the oriented import.
    if (!freeSize)
      TakeModelDims(context, target);
    else if (oriented)
      TurnForLandscape(target);
  }
}

void ImportPaper(DriverContext *context, DEVMODEW *target, const DEVMODEW *source, DWORD f, bool oriented) {
  // 256 is the user-defined paper code. It is read here even if DM_PAPERSIZE is clear, and turns
  // the request into one for length and width; with FuncSelectFreeShortOver at 1 it becomes a
  // request for the paper id instead. Only this function's copy of the bits changes.
  if (source->dmPaperSize == 256) {
    f = (f & ~DWORD(DM_PAPERSIZE)) | DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (Get(context, dmi::FuncSelectFreeShortOver) == 1) f = (f & ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE;
  }
  // The first matching branch wins and the rest are skipped, so a form name is looked at only when
  // the caller selects no usable custom size, no paper size and no orientation.
  if (HasCustomDims(source, f, oriented)) {
    ImportCustomSize(context, target, source, oriented);
  } else if (f & DM_PAPERSIZE) {
    ImportPaperSize(context, target, source, oriented);
  } else if (f & DM_ORIENTATION) {
    ImportOrientationOnly(context, target, oriented);
  } else if (f & DM_FORMNAME) {
    ImportFormName(target, source);
  }
}

void ImportCounts(DriverContext *context, DEVMODEW *target) {
  if (!InFieldRange(context, dmi::Scale, target->dmScale, kMcScaleMin, kMcScaleMax)) {
    target->dmScale = SHORT(Slot(context, kMcDefaultScale));
  }
  // The scale is kept within its range but never announced, while the number of copies is always
  // announced, whatever the source's bits said.
  SetBit(target, DM_SCALE, false);
  if (!InFieldRange(context, dmi::Copies, target->dmCopies, kMcCopiesMin, kMcCopiesMax)) {
    target->dmCopies = SHORT(Slot(context, kMcDefaultCopies));
  }
  SetBit(target, DM_COPIES, true);
}

void ImportCollate(DriverContext *context, DEVMODEW *target, const DEVMODEW *source, DWORD f) {
  target->dmCollate = 0;
  SetBit(target, DM_COLLATE, false);
  if (!CollateIsAvailable(context)) return;
  SetBit(target, DM_COLLATE, true);
  // A caller that selects collation decides it, and only the value 1 means on; otherwise the sort
  // function's item decides.
  const bool on = (f & DM_COLLATE) ? source->dmCollate == 1 : Get(context, dmi::FuncSelectSort) != 0;
  target->dmCollate = on ? 1 : 0;
}

// The checks of step 11 and 13: a checked field keeps its value and gains
// its bit, a rejected one takes the model constant.
struct CheckedField {
  WORD itemId;
  DWORD bit;
  int slot;
  BOOL (*check)(LONG, DriverContext *);
};

void ImportChecked(DriverContext *context, DEVMODEW *target, const CheckedField &row) {
  // The value is read from, and a default written to, context->settings, while the bit is set in
  // the target. A rejected field keeps whatever bit it had.
  const LONG value = LONG(DmGetField(context, context->settings, row.itemId));
  // Items up to 18 are 16-bit fields, so a stored 65535 has to be read as -1; the later ones are
  // 32-bit and are checked whole.
  if (row.check(row.itemId <= 18 ? LONG(SHORT(value)) : value, context)) {
    SetBit(target, row.bit, true);
  } else {
    DmPutField(context, context->settings, row.itemId, DWORD(Slot(context, row.slot)));
  }
}

}  // namespace

void DmPublicToItems(BYTE *targetBytes, const BYTE *sourceBytes, DriverContext *context) {
  DmPublicToItemsWith(targetBytes, sourceBytes, context, false);
}

// The raw copy comes first, and the later steps then judge the target. A field the source did not
// select keeps the target's old value, yet is checked like the others.
void DmPublicToItemsWith(BYTE *targetBytes, const BYTE *sourceBytes, DriverContext *context, bool orientedPaper) {
  if (!targetBytes || !sourceBytes || !context || !context->constants) return;
  DEVMODEW *target = Dm(targetBytes);
  const DEVMODEW *source = Dm(sourceBytes);
  const DWORD f = source->dmFields;
  for (const RawField &field : kRawFields) {
    if (f & field.bit) std::memcpy(targetBytes + field.offset, sourceBytes + field.offset, field.size);
  }
  if (!DmIsValidDefaultSource(target->dmDefaultSource, context)) ResetField(context, dmi::DefaultSource, kMcDefaultSource);
  SetBit(target, DM_DEFAULTSOURCE, true);
  // Has to come before the paper step, because TurnForLandscape reads the target's orientation and
  // must see the accepted one.
  if (!DmIsValidOrientation(target->dmOrientation, context)) ResetField(context, dmi::Orientation, kMcDefaultOrientation);
  SetBit(target, DM_ORIENTATION, true);
  ImportPaper(context, target, source, f, orientedPaper);
  ImportCounts(context, target);
  if (!DmIsValidMediaType(LONG(target->dmMediaType), context)) target->dmMediaType = DWORD(Slot(context, kMcDefaultMediaType));
  DmImportPrintQuality(targetBytes, sourceBytes, context);
  // Follows the finished print quality, so a vertical resolution copied raw from the source is
  // overwritten and both directions end up equal. Moved above the quality import, it would take
  // the unchecked value.
  target->dmYResolution = target->dmPrintQuality;
  SetBit(target, DM_YRESOLUTION, true);
  static constexpr CheckedField kOutput[] = {
      {dmi::Duplex, DM_DUPLEX, kMcDefaultDuplex, DmIsValidDuplex},
      {dmi::Color, DM_COLOR, kMcDefaultColor, DmIsValidColor},
      {18, DM_TTOPTION, kMcDefaultTTOption, DmIsValidTTOption},
  };
  for (const CheckedField &row : kOutput) ImportChecked(context, target, row);
  ImportCollate(context, target, source, f);
  static constexpr CheckedField kImaging[] = {
      {27, DM_ICMMETHOD, kMcDefaultICMMethod, DmIsValidICMMethod},
      {28, DM_ICMINTENT, kMcDefaultICMIntent, DmIsValidICMIntent},
      {30, DM_DITHERTYPE, kMcDefaultDitherType, DmIsValidDitherType},
  };
  for (const CheckedField &row : kImaging) ImportChecked(context, target, row);
  // This check works on the context's own devmode, so it is run only when that is the buffer just
  // filled.
  if (targetBytes == context->settings) DmPublicValidateImported(context);
}

namespace {

// The resolution code to check for item 152: the current code when the user
// macro holds it at this dpi, else the first code of that dpi the model
// accepts; the dpi itself when there is none.
DWORD ResolutionCandidate(DriverContext *context, SHORT quality) {
  const WORD dpi = WORD(quality);
  if (Get(context, dmi::UseUserMacro) == 1) {
    const ResolutionCodeRow *row = ResolutionRowById(WORD(Get(context, dmi::DstResolutionBoth)));
    if (row && row->xDpi == dpi) return row->code;
  }
  for (WORD code = ResolutionIdOfX(dpi); code != 0; code = ResolutionNextIdOfX(dpi, code)) {
    // Anything but a clear rejection counts, so a code on which the model is silent is taken as
    // well. The walk over the codes of this dpi ends at code 0.
    if (ItemValueAllowedSimple(dmi::DstResolutionBoth, code, context) != ITEM_CHECK_REJECTED) return code;
  }
  return DWORD(LONG(quality));
}

// The value goes out in the event and is read back from it, so it comes back unchanged when no
// module alters it.
DWORD AskModules(DriverContext *context, const DEVMODEW *devmode, const ItemRuntimeDescriptor *d, DWORD value) {
  HookQualityImportEvent event{devmode, d, value};
  HookBroadcastEvent(context, HOOK_EVT_QUALITY_IMPORT, &event);
  return event.value;
}

void ImportUserMacroResolution(DriverContext *context, DEVMODEW *target) {
  const DWORD flags = Flags(context);
  const DWORD macro = Get(context, dmi::UserPrintMacro);
  if (Get(context, dmi::UseUserMacro) != 1 || !(flags & MERGE_DO_API) || !(flags & MERGE_PROMPT)) return;
  if (!((macro >= 32 && macro <= 39) || macro == 160)) return;
  HistoryPush(context);
  // Macros 32 to 39 map to lists 0 to 7, and 160 to list 128. The resolution is read before the
  // history is popped, while the loaded list is still in place.
  QualityListLoad(context, int(macro - 32));
  const DWORD resolution = Get(context, dmi::DstResolutionW);
  HistoryPop(context, TRUE);
  if (SHORT(resolution) != target->dmPrintQuality) target->dmPrintQuality = SHORT(resolution);
}

}  // namespace

void DmImportPrintQuality(BYTE *targetBytes, const BYTE *sourceBytes, DriverContext *context) {
  if (!targetBytes || !sourceBytes || !context || !context->constants) return;
  DEVMODEW *target = Dm(targetBytes);
  // Read from the source whether or not its DM_PRINTQUALITY bit is set, so this step replaces the
  // value the raw copy left in the target.
  const SHORT q = Dm(sourceBytes)->dmPrintQuality;
  const ItemRuntimeDescriptor *d38 = ItemFindDescriptor(context, dmi::DstResolutionW);
  // The device-independent DMRES codes are not kept: they give way to the default quality.
  if (q >= -4 && q <= -1) {
    ResetField(context, dmi::PrintQuality, kMcDefaultPrintQuality);
  } else if (DmPrintQualityIsValid(q, context)) {
    target->dmPrintQuality = q;
  } else if (d38) {
    target->dmPrintQuality = SHORT(AskModules(context, target, d38, DWORD(LONG(q))));
  } else {
    target->dmPrintQuality = SHORT(Slot(context, kMcDefaultPrintQuality));
  }
  // Where the model describes the horizontal resolution as a number, the second check uses a
  // resolution code and the DstResolutionBoth item; otherwise it uses the dpi itself.
  const bool numeric = MdTypeForm(WORD(MdKeywordType(dmi::DstResolutionW, context))) == MD_TYPE_NUMERIC &&
                       MdFindKeyword(dmi::DstResolutionW, context);
  const WORD item = numeric ? dmi::DstResolutionBoth : dmi::DstResolutionW;
  const DWORD candidate = numeric ? ResolutionCandidate(context, target->dmPrintQuality)
                                  : DWORD(LONG(target->dmPrintQuality));
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item);
  if (d && ItemValueAllowedSimple(item, candidate, context) == ITEM_CHECK_REJECTED) {
    const DWORD answer = AskModules(context, target, d, candidate);
    if (numeric) {
      // The modules answer with a code here, which has to be turned back into dpi. A code without
      // a row leaves the quality as it was.
      if (const ResolutionCodeRow *row = ResolutionRowById(WORD(answer))) target->dmPrintQuality = SHORT(row->xDpi);
    } else {
      target->dmPrintQuality = SHORT(answer);
    }
  }
  ImportUserMacroResolution(context, target);
  if (!(Flags(context) & MERGE_NO_LOAD)) {
    // Runs last, so a fallback other than 0 overrides every choice made above, including the user
    // macro's; 0 keeps the quality.
    if (SHORT fallback = ResolutionFallback(context, 0)) target->dmPrintQuality = fallback;
  }
  SetBit(target, DM_PRINTQUALITY, true);
}
