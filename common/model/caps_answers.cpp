// Capability answers: resolutions, paper extents and the numeric ranges of
// copies, zoom and margins.
#include <vector>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "model/caps.h"
#include "model/caps_resolutions.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan.h"
#include "model/hook_modules.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/units.h"

namespace {

constexpr WORD kItemCopies = 12;
constexpr WORD kItemDstResolutionW = 38;
constexpr WORD kItemDstResolutionBoth = 152;
constexpr WORD kItemSourceOptionTypeDuplex = 10014;

LONG Slot(DriverContext *context, int slot) { return LONG(context->constants->slot[slot].value); }

// Resolution entries collected before they are written.
struct ResolutionList {
  // Entries are in one of two layouts: one code per entry under CAPS_RES_CODES, otherwise an x, y
  // pair, so entry 3 of a pair list fills elements 6 and 7. With null entries, Add only counts,
  // which lets one walk serve both sizing and filling. Add checks no bound; the caller must supply
  // enough room.
  DWORD mode;
  DWORD *entries;
  LONG count;
  void Add(DWORD x, DWORD y, DWORD code) {
    if (mode == CAPS_RES_CODES) {
      if (entries) entries[count] = code;
    } else if (entries) {
      entries[2 * count] = x;
      entries[2 * count + 1] = y;
    }
    ++count;
  }
};

// Accepts null, so callers can pass the result of a failed keyword lookup straight in.
bool PickOneWithOptions(const MdImKeyword *k) {
  return k && MdTypeForm(k->type) == MD_TYPE_PICKONE && k->options;
}

// -1: no answer.
LONG ListFromResolutionItem(DriverContext *context, const MdImKeyword *k, bool takeAll, ResolutionList &list) {
  MdHiddenOptions hidden;
  // With takeAll the hidden state is left unset; the loop tests takeAll before it reads that
  // state, and that order must stay.
  if (!takeAll) MdHiddenOptionsStart(&hidden, k, context);
  LONG place = 0;
  // The place advances for hidden options too, because it is the option's position in the whole
  // list and not among those taken.
  for (const void *o = MdPtr<const void>(k->options); o; o = MdNextOption(o), ++place) {
    if (!takeAll && MdHiddenOptionAt(&hidden, k, place, MdOptionId(o), context)) continue;
    const OptionValueRow *row = OptionValueFind(kItemDstResolutionW, MdOptionId(o));
    // One taken option without a usable record voids the whole answer, even if earlier options
    // were already added.
    if (!row || row->one == 0) return -1;
    const DWORD v = DWORD(row->value);
    list.Add(v, v, ResolutionIdOf(WORD(v), WORD(v)));
  }
  return list.count;
}

// Here the option values are resolution codes and not dpi, so each one goes through the resolution
// table; a code without a row voids the answer.
LONG ListFromCodeItem(DriverContext *context, const MdImKeyword *k, bool takeAll, ResolutionList &list) {
  WORD lastX = 0, lastY = 0;
  MdHiddenOptions hidden;
  if (!takeAll) MdHiddenOptionsStart(&hidden, k, context);
  LONG place = 0;
  for (const void *o = MdPtr<const void>(k->options); o; o = MdNextOption(o), ++place) {
    if (!takeAll && MdHiddenOptionAt(&hidden, k, place, MdOptionId(o), context)) continue;
    const OptionValueRow *record = OptionValueFind(kItemDstResolutionBoth, MdOptionId(o));
    if (!record || record->one == 0) return -1;
    const ResolutionCodeRow *row = ResolutionRowById(WORD(record->value));
    if (!row) return -1;
    // The two modes can count differently. Codes are listed for each option taken, while pairs
    // leave out unequal x and y and consecutive repeats. Options of 600x600, 600x600, 1200x600 and
    // 1200x1200 give four codes but only the pairs 600 and 1200. A caller must therefore size and
    // fill with the same mode.
    if (list.mode == CAPS_RES_CODES) {
      list.Add(0, 0, row->code);
    } else if (row->xDpi == row->yDpi && row->xDpi != lastX && row->yDpi != lastY) {
      // A resolution that consecutive options repeat is listed once.
      list.Add(row->xDpi, row->yDpi, row->code);
      lastX = row->xDpi;
      lastY = row->yDpi;
    }
  }
  // This is 0 when all options are hidden or skipped, which CapsListResolutions treats like -1.
  return list.count;
}

LONG CollectResolutions(DriverContext *context, ResolutionList &list) {
  // A hook that leaves a non-null pointer in the event makes the lists take the options that the
  // conditions would hide.
  HookPointerEvent event{nullptr};
  HookBroadcastEvent(context, HOOK_EVT_LIST_RESOLUTIONS, &event);
  const bool takeAll = event.word != nullptr;
  const MdImKeyword *k = ItemFindDescriptor(context, kItemDstResolutionW)
                             ? MdFindKeywordPaper(kItemDstResolutionW, context)
                             : nullptr;
  if (!k) return -1;
  if (PickOneWithOptions(k)) return ListFromResolutionItem(context, k, takeAll, list);
  // A numeric item has no options of its own to list, so from here the companion item decides: its
  // options if it is a pick list, or the single current value if it is numeric too.
  if (MdTypeForm(k->type) != MD_TYPE_NUMERIC) return -1;
  const DWORD value = DWORD(ItemGetValue(context, kItemDstResolutionW));
  if (value == 0) return -1;
  const MdImKeyword *both = MdFindKeywordPaper(kItemDstResolutionBoth, context);
  if (PickOneWithOptions(both)) return ListFromCodeItem(context, both, takeAll, list);
  if (both && MdTypeForm(both->type) == MD_TYPE_NUMERIC) {
    list.Add(value, value, value);
    return list.count;
  }
  return -1;
}

// The numeric record of an item's keyword; null when it is not numeric.
const MdImNumeric *NumericOf(DriverContext *context, WORD itemId) {
  return MdNumericOfNode(MdFindKeywordPaper(itemId, context));
}

int RangePair(DriverContext *context, WORD first, WORD second, LONG *min1, LONG *max1, LONG *min2, LONG *max2) {
  // Null outputs are skipped, and a keyword is looked up only if one of its two outputs is wanted.
  // The second lookup can fail after the first pair was written, so the outputs count only when
  // the answer is 1.
  if (!min1 && !max1 && !min2 && !max2) return 0;
  if (min1 || max1) {
    const MdImNumeric *r = NumericOf(context, first);
    if (!r) return 0;
    if (min1) *min1 = r->minimum;
    if (max1) *max1 = r->maximum;
  }
  if (!min2 && !max2) return 1;
  const MdImNumeric *r = NumericOf(context, second);
  if (!r) return 0;
  if (min2) *min2 = r->minimum;
  if (max2) *max2 = r->maximum;
  return 1;
}

// The slot holds 1200ths of an inch: 1200 becomes 254 tenths of a millimetre. The limits come from
// conversions of their own, so the plain result is held between them.
LONG ExtentTenthMm(DriverContext *context, int slot, int minSlot, int maxSlot) {
  const LONG value = LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(Slot(context, slot)), 1200));
  const LONG low = DisplayLimitMinimum(UNIT_TENTH_MM, Slot(context, minSlot));
  const LONG high = DisplayLimitMaximum(UNIT_TENTH_MM, Slot(context, maxSlot));
  return value < low ? low : value > high ? high : value;
}

void Extent(DriverContext *context, bool largest, LONG *width, LONG *length) {
  *width = ExtentTenthMm(context, largest ? kMcUserPaperMaxWidth : kMcUserPaperMinWidth, kMcUserPaperMinWidth,
                         kMcUserPaperMaxWidth);
  *length = ExtentTenthMm(context, largest ? kMcUserPaperMaxLength : kMcUserPaperMinLength, kMcUserPaperMinLength,
                          kMcUserPaperMaxLength);
}

}  // namespace

LONG CapsListResolutions(DriverContext *context, DWORD *entries, DWORD mode) {
  ResolutionList list{mode, entries, 0};
  // A null context or one without constants skips the walk, as both the hooks and the slots need
  // them.
  LONG n = context && context->constants ? CollectResolutions(context, list) : -1;
  if (n > 0) return n;
  // No answer: the model's default resolution.
  const DWORD d = context && context->constants ? DWORD(Slot(context, kMcDefaultResolution)) : 600;
  // A fresh list starts at index 0 again and so overwrites whatever a failed walk left there. The
  // result is at least 1, never -1.
  ResolutionList fallback{mode, entries, 0};
  // In code mode this entry is the resolution value itself, not a code from the table.
  fallback.Add(d, d, d);
  return fallback.count;
}

LONG CapsListResolutions16(DriverContext *context, WORD *codes) {
  const LONG n = CapsListResolutions(context, nullptr, CAPS_RES_CODES);
  if (!codes) return n;
  std::vector<DWORD> wide(size_t(n > 0 ? n : 0));
  // This repeats the whole walk, hook event included, into a buffer sized by the first one, so
  // both must count alike.
  CapsListResolutions(context, wide.data(), CAPS_RES_CODES);
  for (LONG i = 0; i < n; ++i) codes[i] = WORD(wide[size_t(i)]);
  return n;
}

DWORD CapsExtent(DriverContext *context, WORD *length, WORD *width, DWORD which) {
  LONG w = 0, l = 0;
  // Any value other than CAPS_EXTENT_SMALLEST asks for the largest extent.
  Extent(context, which != CAPS_EXTENT_SMALLEST, &w, &l);
  if (length) *length = WORD(l);
  if (width) *width = WORD(w);
  // Length goes in the high word and width in the low one: 2970 by 2100 gives 0x0B9A0834. Values
  // beyond 16 bits are cut; CapsGetExtent32 keeps them whole.
  return (DWORD(WORD(l)) << 16) | WORD(w);
}

DWORD CapsGetExtent16(DriverContext *context, WORD *length, WORD *width, DWORD which) {
  return CapsExtent(context, length, width, which);
}

int CapsGetExtent32(DriverContext *context, LONG *width, LONG *length, DWORD largest) {
  LONG w = 0, l = 0;
  Extent(context, largest != 0, &w, &l);
  if (width) *width = w;
  if (length) *length = l;
  return 1;
}

LONG CapsMaxCopies(DriverContext *context) {
  // The keyword's own maximum goes before the model constant, which serves only when the item is
  // not numeric.
  if (const MdImNumeric *r = NumericOf(context, kItemCopies)) return r->maximum;
  return Slot(context, kMcMaxCopies);
}

int CapsScaleRange(DriverContext *context, WORD minimums[2], WORD maximums[2]) {
  if (!minimums && !maximums) return 0;
  const MdImNumeric *h = NumericOf(context, kItemScaleH);
  const MdImNumeric *v = NumericOf(context, kItemScaleV);
  // Both records are required before anything is written, so a 0 leaves the arrays untouched, even
  // if only one of them was asked for.
  if (!h || !v) return 0;
  if (maximums) {
    maximums[0] = WORD(h->maximum);
    maximums[1] = WORD(v->maximum);
  }
  if (minimums) {
    minimums[0] = WORD(h->minimum);
    minimums[1] = WORD(v->minimum);
  }
  return 1;
}

int CapsMarginRange(DriverContext *context, LONG *min1, LONG *max1, LONG *min2, LONG *max2) {
  return RangePair(context, 98, 99, min1, max1, min2, max2);
}
int CapsShiftMarginRange(DriverContext *context, LONG *min1, LONG *max1, LONG *min2, LONG *max2) {
  return RangePair(context, 96, 97, min1, max1, min2, max2);
}
int CapsCreepMarginRange(DriverContext *context, LONG *min1, LONG *max1, LONG *min2, LONG *max2) {
  return RangePair(context, 691, 692, min1, max1, min2, max2);
}

int CapsHasDuplexUnit(DriverContext *context) { return ItemGetValue(context, kItemSourceOptionTypeDuplex) != 0 ? 1 : 0; }

LONG CapsLandscapeAngle(DriverContext *context) { return Slot(context, kMcLandscapeAngle); }

int CapsIsAvailable(DriverContext *context, DWORD, WORD itemId) {
  const MdImKeyword *k = MdFindKeywordPaper(itemId, context);
  // A keyword that is found but has an unknown type still counts as unavailable.
  return k && k->type != MD_TYPE_UNKNOWN ? 1 : 0;
}
