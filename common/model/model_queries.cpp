// Lookups in the relocated model image of a context.
#include "model/model_queries.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "model/condition_evaluator.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// These two bits are flags laid over the type, so they are masked off before a type is compared as
// a whole. 0x3001 becomes 1, for example.
constexpr WORD kTypeIdentityUnknown = 0x3000;
constexpr WORD kItemFreeSizeWidth = 340;
constexpr WORD kItemFreeSizeLength = 341;
constexpr WORD kItemInputFreeSizeType = 1048;

const ModelImage *Image(DriverContext *context) { return context ? context->image : nullptr; }

const MdImKeyword *FirstKeyword(const ModelImage *image) {
  return image ? MdPtr<const MdImKeyword>(image->keywords) : nullptr;
}
const MdImKeyword *NextKeyword(const MdImKeyword *k) { return MdPtr<const MdImKeyword>(k->next); }

// The slot of an item id, or -1 for ids outside the three slot ranges.
int SlotIndex(WORD itemId) {
  // Slots are not in numeric order of item id: 1 to 716 come first, then 10001 to 10434, then 717
  // to 1584. Item 10001 gets slot kMdSlotsLow and item 717 gets kMdSlotsLow + kMdSlotsDev. Those
  // constants must be at least 716 and 434, or two ids would share a slot.
  if (itemId >= 1 && itemId <= 716) return itemId - 1;
  if (itemId >= 10001 && itemId <= 10434) return kMdSlotsLow + (itemId - 10001);
  if (itemId >= 717 && itemId <= 1584) return kMdSlotsLow + kMdSlotsDev + (itemId - 717);
  return -1;
}

// None of the selected conditions holds for the keyword itself.
bool Enabled(const MdImKeyword *k, DriverContext *context, DWORD flags) {
  // A condition that holds excludes the keyword, hence the return of false. With neither bit set
  // nothing is evaluated and the keyword counts as enabled.
  if ((flags & 1) && MdEvalOptionCond(k, 0, context)) return false;
  if ((flags & 2) && MdEvalOptionCond2(k, 0, context)) return false;
  return true;
}

}  // namespace

const MdImKeyword *MdFindKeyword(WORD itemId, DriverContext *context) {
  const ModelImage *image = Image(context);
  if (!image || itemId == 0) return nullptr;
  int slot = SlotIndex(itemId);
  // An id within the slot ranges is settled here: whatever its slot holds is the answer, and
  // neither the index nor the list is tried.
  if (slot >= 0) return MdPtr<const MdImKeyword>(image->slots[slot]);
  const MdImKeyword *indexed = nullptr;
  // A true return is final even if `indexed` is still null; the list walk is for images where the
  // index gives no answer. The walk takes the first keyword in list order.
  if (MdImageItemIndexFind(image, itemId, &indexed)) return indexed;
  for (const MdImKeyword *k = FirstKeyword(image); k; k = NextKeyword(k)) {
    if (k->itemId == itemId) return k;
  }
  return nullptr;
}

const MdImExclusive *MdFindKeywordExclusive(WORD itemId, DriverContext *context) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  return k ? MdPtr<const MdImExclusive>(k->exclusive) : nullptr;
}

const MdImKeyword *MdFindKeywordEnabled(WORD itemId, DriverContext *context, DWORD flags) {
  const MdImKeyword *first = MdFindKeyword(itemId, context);
  // Without bit 0 or 1 no condition is asked for, so the plain lookup answers, including its null.
  if ((flags & 3) == 0) return first;
  if (first && Enabled(first, context, flags)) return first;
  // Another OpenUI block of the same item may answer while the first is
  // excluded.
  for (const MdImKeyword *k = FirstKeyword(Image(context)); k; k = NextKeyword(k)) {
    // The walk starts at the head of the list, so the first keyword may be evaluated again.
    // Keywords with a nonzero sharedFrom are passed over here, although the plain lookup above
    // applies no such test.
    if (k->itemId == itemId && k->sharedFrom == 0 && Enabled(k, context, flags)) return k;
  }
  return nullptr;
}

const MdImKeyword *MdFindKeywordPaper(WORD itemId, DriverContext *context) {
  if (itemId != kItemFreeSizeWidth && itemId != kItemFreeSizeLength) return MdFindKeyword(itemId, context);
  ULONG_PTR previous = ItemGetValue(context, kItemInputFreeSizeType);
  // Condition 1 is evaluated while item 1048 holds 1, so the lookup briefly changes the context.
  // The old value must be put back before returning, whether or not a keyword was found; an early
  // return between the two writes would leave the setting changed.
  ItemSetValue(context, kItemInputFreeSizeType, 1);
  const MdImKeyword *k = MdFindKeywordEnabled(itemId, context, 1);
  ItemSetValue(context, kItemInputFreeSizeType, previous);
  return k;
}

const MdImKeyword *MdKeywordForItemIndex(DriverContext *context, int row) {
  // The row comes from outside, so it is checked against the item count before it indexes the
  // rows.
  if (!context || !context->items || row < 0 || row >= context->items->count) return nullptr;
  return MdFindKeywordPaper(ItemId(context->items->rows[row]), context);
}

const MdImKeyword *MdFindKeywordLinear(WORD symbol, DriverContext *context) {
  for (const MdImKeyword *k = FirstKeyword(Image(context)); k; k = NextKeyword(k)) {
    if (k->symbol == symbol) return k;
  }
  return nullptr;
}

const MdImKeyword *MdFindKeywordNode(WORD symbol, DriverContext *context) {
  return MdFindKeywordLinear(symbol, context);
}

const MdImExclusive *MdFindCondNode(WORD symbol, DriverContext *context) {
  const ModelImage *image = Image(context);
  if (!image) return nullptr;
  // Exclusive records form a list of their own, apart from the keywords, so a symbol is looked for
  // in one or the other.
  for (auto *r = MdPtr<const MdImExclusive>(image->exclusives); r; r = MdPtr<const MdImExclusive>(r->next)) {
    if (r->symbol == symbol) return r;
  }
  return nullptr;
}

const MdImItemEntry *MdFindOption(const MdImExclusive *record, WORD optionId) {
  return record ? MdImExclusiveFindOption(record, optionId) : nullptr;
}

WORD MdKeywordType(WORD itemId, DriverContext *context) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  return k ? WORD(k->type & ~kTypeIdentityUnknown) : 0;
}

WORD MdKeywordTypeRaw(WORD itemId, DriverContext *context) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  return k ? k->type : 0;
}

LONG MdListCount(const void *first) {
  LONG n = 0;
  // The count relies on the list ending in null, and a null first element gives 0.
  for (const void *p = first; p; p = MdNextOption(p)) ++n;
  return n;
}

WORD MdOptionId(const void *option) { return option ? WORD(static_cast<const MdImOption *>(option)->id) : 0; }

const void *MdNextOption(const void *option) {
  return option ? MdPtr<const void>(static_cast<const MdImOption *>(option)->next) : nullptr;
}

LONG MdKeywordValue(WORD itemId, DriverContext *context) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  if (!k || !k->options) return 0;
  const void *data = MdPtr<const void>(k->options);
  // The low byte of the type decides which record the options field leads to, so each cast below
  // is valid for its own case alone.
  switch (k->type & 0xFF) {
    case 1: {
      const void *o = data;
      // For a pick list defaultValue is a position, not an option id: 2 steps twice and gives the
      // id of the third option. A position past the end of the list gives 0.
      for (WORD i = 0; o && i < k->defaultValue; ++i) o = MdNextOption(o);
      return o ? MdOptionId(o) : 0;
    }
    case 4: return LONG(static_cast<const MdImBoolean *>(data)->current);
    case 8: return static_cast<const MdImNumeric *>(data)->current;
    case 0x10: return static_cast<const MdImString *>(data)->defaultId;
    default: return 0;
  }
}

const void *MdKeywordOptions(WORD itemId, DriverContext *context, WORD *currentIndex) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  if (!k) return nullptr;
  // The index is written for types with bit 0 set and otherwise left alone, so a caller must
  // initialise it.
  if (currentIndex && (k->type & 1)) *currentIndex = k->defaultValue;
  return MdPtr<const void>(k->options);
}

LONG MdKeywordOptionCount(WORD itemId, DriverContext *context) {
  const MdImKeyword *k = MdFindKeyword(itemId, context);
  if (!k) return -1;
  WORD type = WORD(k->type & ~kTypeIdentityUnknown);
  // These types keep a single value record rather than a list of options, so there is nothing to
  // walk.
  if (type == 4 || type == 8 || type == 0x10) return 0;
  return MdListCount(MdPtr<const void>(k->options));
}

const MdImNumeric *MdNumericOfNode(const void *node) {
  auto *keyword = static_cast<const MdImKeyword *>(node);
  // The form is checked before the cast, because options leads to a different record for each
  // type.
  if (!keyword || MdTypeForm(keyword->type) != MD_TYPE_NUMERIC || !keyword->options) return nullptr;
  return MdPtr<const MdImNumeric>(keyword->options);
}
