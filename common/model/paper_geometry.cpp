// Paper sizes and printable areas from the paper keyword of the model
// image, and the sizes of user-defined papers.
#include "model/paper_geometry.h"

#include <cstddef>
#include <cstring>

#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

// Item ids read and written below. Items 8, 936 and 937 are also written in passing by some of the
// size queries.
constexpr WORD kItemPaperSize = 8;        // dmPaperSize, the paper keyword
constexpr WORD kItemResolution = 38;      // qdmDstResolutionW
constexpr WORD kItemOutPaperSize = 46;    // qdmOutPaperSize
constexpr WORD kItemFreeShortOver = 85;   // qdmFuncSelectFreeShortOver
constexpr WORD kItemBodyPrint = 697;      // qdmBodyPrint
constexpr WORD kItemPfectBindFinSize = 707;
constexpr WORD kItemFreeSizeWidth = 936;  // wdmFreeSizeWidth
constexpr WORD kItemFreeSizeLength = 937;
constexpr DWORD kPaperUserSize = 256;
constexpr DWORD kPaperPrintSize = 448;
constexpr DWORD kPaperSameAsInput = 1024;
// Tenths of a millimetre, so 1.7 mm.
constexpr LONG kFindTolerance = 17;

// The paper keyword, when it is a page list: a data file may give the
// paper keyword another type, whose option records are shorter and hold no
// page records; such a keyword answers as a missing one.
const MdImKeyword *PaperKeyword(DriverContext *context) {
  if (!context || !context->image) return nullptr;
  const MdImKeyword *keyword = MdFindKeyword(kItemPaperSize, context);
  if (!keyword || MdTypeForm(keyword->type) != MD_TYPE_PICKPAGE) return nullptr;
  return keyword;
}

const MdImPageOption *FindPaper(const MdImKeyword *keyword, DWORD optionId) {
  for (auto *o = MdPtr<const MdImPageOption>(keyword->options); o; o = MdPtr<const MdImPageOption>(o->base.next)) {
    // Only the low 16 bits take part on both sides, so an option id of 0x10001 finds the paper
    // with id 1.
    if (WORD(o->base.id) == WORD(optionId)) return o;
  }
  return nullptr;
}

// A record's condition: none, or the item bound to the control holds the
// record's option id.
bool ConditionMet(DriverContext *context, const MdImPageValue *r) {
  if (r->condSymbol == 0) return true;
  const ItemRuntimeDescriptor *d = ItemFindByControlId(context, r->condSymbol);
  // A control that no item is bound to fails the condition, so its record is skipped rather than
  // taken as unconditional.
  return d && WORD(ItemReadOptionId(context, d)) == r->condValue;
}

DWORD ToTenthMm(LONG length) { return LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(length), LENGTH_DOTS_PER_INCH); }

void Store(PaperSize *out, LONG width, LONG length) {
  if (out) *out = {width, length};
}

FreeSizeRecord *SlotRecord(DriverContext *context, int slot) {
  if (!context || !context->work || slot < 0 || slot >= kFreeSizeRecordCount) return nullptr;
  return &context->work->freeSizes[slot];
}

// The slot's size in 1/1200 inch after capturing the custom paper into it.
PaperSize CapturedSlotSize(DriverContext *context, DWORD paperCode, int slot) {
  // The capture has to come before the read, as it fills the record that is read next. A slot
  // outside the table, or a context without a work area, gives 0 by 0.
  FreeSizeCaptureCustom(context, paperCode, slot);
  const FreeSizeRecord *r = SlotRecord(context, slot);
  return r ? PaperSize{r->width, r->length} : PaperSize{0, 0};
}

// The slot loaded into the free-size items, read back from them.
PaperSize LoadedSlotSize(DriverContext *context, int slot) {
  // The load overwrites the free-size items and nothing here restores them, so asking for a size
  // this way changes the context.
  FreeSizeLoad(context, slot);
  return {LONG(ItemGetValue(context, kItemFreeSizeWidth)), LONG(ItemGetValue(context, kItemFreeSizeLength))};
}

PaperSize Converted(PaperSize s, bool exchange) {
  // Both lengths are converted before any exchange. One inch is 254 tenths of a millimetre.
  LONG w = LONG(ToTenthMm(s.width)), l = LONG(ToTenthMm(s.length));
  return exchange ? PaperSize{l, w} : PaperSize{w, l};
}

bool Landscape(DriverContext *context) { return ItemGetValue(context, kItemOrientation) == 2; }

int CustomItemSize(DriverContext *context, PaperSize *size, WORD itemId) {
  DWORD code = DWORD(ItemGetValue(context, itemId));
  // An ordinary paper code returns 0 and leaves the size untouched; these items yield a size for
  // user-defined papers alone.
  if (!IsCustomPaperCode(code)) return 0;
  return FreeSizeDimsFromSlot(context, size, code);
}

// The tolerance goes upwards only: with low 2100 and tolerance 17, 2100 to 2117 match and 2099
// does not.
bool InRange(LONG v, LONG low, LONG tolerance) { return v >= low && v <= low + tolerance; }

}  // namespace

BOOL IsCustomPaperCode(DWORD paperCode) {
  return paperCode == kPaperUserSize || paperCode == kPaperPrintSize || (paperCode >= 384 && paperCode <= 393);
}

BOOL IsSameAsInputPaper(DWORD paperCode) { return paperCode == kPaperSameAsInput; }

int MdGetPaperArea(DriverContext *context, PaperRect *area, PaperSize *size, DWORD paperOptionId) {
  return MdPaperArea(context, area, size, paperOptionId);
}

int MdPaperArea(DriverContext *context, PaperRect *area, PaperSize *size, DWORD paperOptionId) {
  const MdImKeyword *keyword = PaperKeyword(context);
  if (!keyword) return 0;
  const WORD resolution = WORD(ItemGetOptionId(context, kItemResolution));
  const WORD orientation = WORD(ItemGetOptionId(context, kItemOrientation));
  const MdImPageOption *paper = FindPaper(keyword, paperOptionId);
  if (!paper) return 0;
  // The record of the current orientation first; else one of the other
  // orientation, turned.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto *r = MdPtr<const MdImPageValue>(paper->pageValues); r; r = MdPtr<const MdImPageValue>(r->next)) {
      // The resolution must match in both passes; turning a record can make up for a different
      // orientation but not for another resolution.
      if (r->resolutionId != resolution) continue;
      // The second pass needs no orientation test: a usable record of the current orientation
      // would already have returned in the first.
      if (pass == 0 && r->orientationId != orientation) continue;
      if (!ConditionMet(context, r)) continue;
      // Records are packed: the numbers may lie unaligned.
      int32_t n[6];
      // The six numbers are left, top, width, height, paper width and paper length. With 50, 60,
      // 4000, 6000, 4100, 6120 the first pass gives the area {50, 60, 4050, 6060} and the size
      // 4100 by 6120. The second pass swaps the axes and gives {60, 50, 6060, 4050} and 6120 by
      // 4100.
      std::memcpy(n, reinterpret_cast<const BYTE *>(r) + offsetof(MdImPageValue, numbers), sizeof n);
      if (pass == 0) {
        if (area) *area = {n[0], n[1], n[0] + n[2], n[1] + n[3]};
        Store(size, n[4], n[5]);
      } else {
        if (area) *area = {n[1], n[0], n[1] + n[3], n[0] + n[2]};
        Store(size, n[5], n[4]);
      }
      return 1;
    }
  }
  return 0;
}

int MdPaperDims(DriverContext *context, PaperSize *size, WORD itemId) {
  const MdImKeyword *keyword = PaperKeyword(context);
  if (!keyword) return 0;
  // With item 0 the item is found through the paper keyword's symbol. Another item id lets a
  // different paper item be looked up in the same option list.
  const ItemRuntimeDescriptor *d =
      itemId ? ItemFindDescriptor(context, itemId) : ItemFindByControlId(context, keyword->symbol);
  if (!d) return 0;
  const MdImPageOption *paper = FindPaper(keyword, DWORD(ItemReadOptionId(context, d)));
  if (!paper) return 0;
  const bool exchange = Landscape(context);
  // A page of 2100 by 2970 is stored as 2970 by 2100 when the orientation is landscape.
  Store(size, paper->pageMM[exchange ? 1 : 0], paper->pageMM[exchange ? 0 : 1]);
  return 1;
}

int MdCurrentPaperSize(DriverContext *context, PaperSize *size) {
  const MdImKeyword *keyword = PaperKeyword(context);
  if (!keyword) return 0;
  const ItemRuntimeDescriptor *d = ItemFindByControlId(context, keyword->symbol);
  // The stored value is read here, not the option id, because user-defined papers are recognised
  // by their code and have no entry in the data file. Without a descriptor the code is 0 and
  // MdPaperDims then returns 0.
  const DWORD code = d ? DWORD(ItemReadValue(context, d)) : 0;
  if (IsCustomPaperCode(code)) return FreeSizeDimsForDevmode(context, size, code);
  return MdPaperDims(context, size, 0);
}

int MdOutputPaperSize(DriverContext *context, PaperSize *size) {
  if (!context) return 0;
  const DWORD code = DWORD(ItemGetValue(context, kItemOutPaperSize));
  if (IsSameAsInputPaper(code)) return MdCurrentPaperSize(context, size);
  // A user-defined output paper takes its slot as stored, with no landscape exchange, unlike the
  // input paper, which follows the devmode's rules.
  if (IsCustomPaperCode(code)) return FreeSizeDimsFromSlot(context, size, code);
  // The size of another paper is read as if it were the input paper.
  const ULONG_PTR previous = ItemGetValue(context, kItemPaperSize);
  // MdCurrentPaperSize takes no paper argument, so the output code stands in for the paper item
  // during the call. Whatever is evaluated meanwhile sees that code, and the old value must be
  // written back even when no size was found.
  ItemSetValue(context, kItemPaperSize, code);
  const int found = MdCurrentPaperSize(context, size);
  ItemSetValue(context, kItemPaperSize, previous);
  return found;
}

int MdBodyPrintFreeSize(DriverContext *context, PaperSize *size) {
  return CustomItemSize(context, size, kItemBodyPrint);
}

int MdPerfectBindFinFreeSize(DriverContext *context, PaperSize *size) {
  return CustomItemSize(context, size, kItemPfectBindFinSize);
}

namespace {

// exchangeOwn: with flag 1 the landscape exchange applies to the devmode's
// own width and length too (the user interface's build).
int FreeSizeDimsWith(DriverContext *context, PaperSize *size, DWORD paperCode, int flag, bool exchangeOwn) {
  const int slot = FreeSizeSlotFromPaperId(paperCode, context);
  PaperSize result{0, 0};
  // The slot as stored: code 448 is captured first and read from the record, while other codes are
  // loaded through the free-size items. Orientation plays no part.
  if (flag == 0) {
    result = Converted(paperCode == kPaperPrintSize ? CapturedSlotSize(context, paperCode, slot)
                                                    : LoadedSlotSize(context, slot),
                       false);
  } else {
    // Null when the context has no settings. The branches below then depend on item 85, and if
    // that is not 1 the size stays 0 by 0.
    const DEVMODEW *dm = context && context->settings ? reinterpret_cast<const DEVMODEW *>(context->settings) : nullptr;
    // The devmode names a paper other than 256, so its own width and length are not used and the
    // size comes from the slot.
    if (dm && (dm->dmFields & DM_PAPERSIZE) && DWORD(WORD(dm->dmPaperSize)) != kPaperUserSize) {
      // Called for its effect on the slot; the returned size is dropped. It must precede the load
      // on the next line, which reads that same slot.
      CapturedSlotSize(context, paperCode, slot);
      result = Converted(LoadedSlotSize(context, slot), Landscape(context));
    } else if (context && ItemGetValue(context, kItemFreeShortOver) == 1) {
      result = Converted(CapturedSlotSize(context, paperCode, slot), Landscape(context));
    } else if (dm) {
      // dmPaperWidth and dmPaperLength are already in tenths of a millimetre, so they are not
      // converted.
      result = {dm->dmPaperWidth, dm->dmPaperLength};
      // With landscape set, 1000 by 2000 becomes 2000 by 1000 here for the exchanging variant and
      // stays as it is for FreeSizeDims.
      if (exchangeOwn && Landscape(context)) result = {result.length, result.width};
    }
  }
  Store(size, result.width, result.length);
  // The result is 1 even for a size of 0 by 0, so a caller that needs a real size must look at the
  // numbers.
  return 1;
}

}  // namespace

int FreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperCode, int flag) {
  return FreeSizeDimsWith(context, size, paperCode, flag, false);
}

int FreeSizeDimsExchangingAll(DriverContext *context, PaperSize *size, DWORD paperCode, int flag) {
  return FreeSizeDimsWith(context, size, paperCode, flag, true);
}

int FreeSizeDimsForDevmode(DriverContext *context, PaperSize *size, DWORD paperCode) {
  // The function comes from the settings variants, so whether the devmode's own size is exchanged
  // for landscape is decided there. Calling FreeSizeDims directly would bypass that choice.
  return SettingsVariantsGet().freeSizeDims(context, size, paperCode, 1);
}

int FreeSizeDimsFromSlot(DriverContext *context, PaperSize *size, DWORD paperCode) {
  return SettingsVariantsGet().freeSizeDims(context, size, paperCode, 0);
}

int FreeSizeDimsRaw(DriverContext *context, PaperSize *size, DWORD paperCode) {
  const int slot = FreeSizeSlotFromPaperId(paperCode, context);
  PaperSize result{0, 0};
  // Code 448 gives 0 by 0, as no capture is made here. Other codes are still loaded into the
  // free-size items, which keep the loaded values.
  if (paperCode != kPaperPrintSize) result = Converted(LoadedSlotSize(context, slot), false);
  Store(size, result.width, result.length);
  return 1;
}

LONG PerfectBindAdjustValue(DriverContext *context, int n) {
  // Item 707 is left out of the run, since it holds a paper code and is read by
  // MdPerfectBindFinFreeSize. So n = 6 reads item 706 and n = 7 reads item 708.
  static constexpr WORD kItems[7] = {701, 702, 703, 704, 705, 706, 708};
  // An n outside 1 to 7 counts as a length of 0. The cast through DWORD to LONG keeps the sign of
  // a negative stored length.
  const LONG v = n >= 1 && n <= 7 ? LONG(DWORD(ItemGetValue(context, kItems[n - 1]))) : 0;
  LONG t = LengthToTenthMm(v, LONG(LENGTH_DOTS_PER_INCH));
  // The first conversion may fall short, so t is raised until it converts back to at least v. At
  // 1200 units per inch, with fractions dropped, v = 100 gives t = 21, which converts back to 99,
  // so t becomes 22, which gives 103. The upper bound keeps t from overflowing.
  if (v >= 0) {
    while (t < 0x7FFFFFFF && LengthFromTenthMm(t, LONG(LENGTH_DOTS_PER_INCH)) < v) ++t;
  } else if (t < 0) {
    while (LengthFromTenthMm(t, LONG(LENGTH_DOTS_PER_INCH)) > v) --t;
  }
  return t;
}

DWORD MdFindPaperBySize(DriverContext *context, LONG width, LONG length, WORD tolerance) {
  const MdImKeyword *keyword = PaperKeyword(context);
  if (!keyword) return 0;
  const ItemRuntimeDescriptor *paperItem = ItemFindDescriptor(context, kItemPaperSize);
  if (!paperItem) return 0;
  // The argument acts as a flag: 1 and 500 both allow 17 units.
  const LONG tol = tolerance ? kFindTolerance : 0;
  // Sizes are cut to a signed 16-bit value, the width of the devmode's fields. 40000 becomes
  // -25536 and cannot match a paper of positive size.
  const LONG w = SHORT(width), l = SHORT(length);
  for (auto *o = MdPtr<const MdImPageOption>(keyword->options); o; o = MdPtr<const MdImPageOption>(o->base.next)) {
    const LONG a = o->pageMM[0], b = o->pageMM[1];
    // Either way round counts. With the tolerance, 2110 by 2985 matches a page of 2100 by 2970,
    // and so does 2985 by 2110.
    const bool match = (InRange(w, a, tol) && InRange(l, b, tol)) || (InRange(l, a, tol) && InRange(w, b, tol));
    if (!match) continue;
    // Option ids and stored codes are different numberings; the caller gets the code, so the id is
    // translated before the tests below.
    const DWORD code = DWORD(ItemValueFromOptionId(context, paperItem, WORD(o->base.id)));
    if (code == kPaperUserSize || (code >= 384 && code <= 393)) continue;
    // The code is translated through the paper item but must be allowed for the output paper. A
    // refused paper does not end the search, as a later one of the same size may be allowed.
    if (ItemValueAllowed(kItemOutPaperSize, code, context) != 1) continue;
    return code;
  }
  return 0;
}
