// Checked writes: the value an item holds is tested against its keyword and
// corrected when the model rejects it; and the rule pass over every keyword.
#include "settings/checked_writes.h"

#include "data/item_descriptor.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kTypeUnknownOnly = 0x2000;

// Codes 2 and 3, or 0 with the descriptor and keyword to test against.
int Classify(WORD itemId, DriverContext *context, ItemRuntimeDescriptor **descriptor, const MdImKeyword **keyword) {
  *descriptor = ItemFindDescriptor(context, itemId);
  if (!*descriptor || (*descriptor)->controlSymbol == 0) return ITEM_CHECK_INTERNAL;
  *keyword = MdFindKeywordPaper(itemId, context);
  if (!*keyword || (*keyword)->type == kTypeUnknownOnly) return ITEM_CHECK_NO_KEYWORD;
  return 0;
}

bool Passes(int code) { return code == ITEM_CHECK_ALLOWED || code == ITEM_CHECK_FLAGGED; }

DWORD Flags(DriverContext *context) { return context && context->work ? context->work->mergeFlags : 0; }

// The preset number is read as an option id: 119-134 are presets 0-15 and
// 118 is "none" (255). A number outside the index range that is not "none"
// goes back to the first option; anything else stays.
void CorrectPresetNo(ULONG_PTR value, DriverContext *context) {
  DWORD n = DWORD(value);
  if (n >= 119 && n <= 134) n -= 119;
  else if (n == 118) n = 255;
  if (n > 127 && (n & 0xFF) != 0xFF) ItemSetByOptionId(context, dmi::PresetNo, 0);
}

// Under merge flag 0x40000000 a zoom outside its range is pulled to the
// nearer limit; true when it was.
bool ClampScale(WORD itemId, ULONG_PTR value, const MdImKeyword *keyword, DriverContext *context) {
  if (itemId != dmi::ScaleH && itemId != dmi::ScaleV) return false;
  const MdImNumeric *range = MdNumericOfNode(keyword);
  if (!range) return false;
  LONG v = LONG(value);
  if (v < range->minimum) v = range->minimum;
  if (v > range->maximum) v = range->maximum;
  ItemSetByOptionId(context, itemId, ULONG_PTR(DWORD(v)));
  return true;
}

}  // namespace

int ItemValueAllowed(WORD itemId, ULONG_PTR value, DriverContext *context) {
  ItemRuntimeDescriptor *d = nullptr;
  const MdImKeyword *k = nullptr;
  if (int code = Classify(itemId, context, &d, &k)) return code;
  return Passes(SettingsVariantsGet().checkValue(d, itemId, value, k, context)) ? ITEM_CHECK_ALLOWED
                                                                                  : ITEM_CHECK_REJECTED;
}

int ItemSetChecked(WORD itemId, ULONG_PTR value, DriverContext *context) {
  ItemRuntimeDescriptor *d = nullptr;
  const MdImKeyword *k = nullptr;
  if (int code = Classify(itemId, context, &d, &k)) return code;
  const int check = SettingsVariantsGet().checkValue(d, itemId, value, k, context);
  if (Passes(check)) return ITEM_CHECK_ALLOWED;
  const DWORD flags = Flags(context);
  if (itemId == dmi::PresetNo) {
    CorrectPresetNo(value, context);
  } else if (check == ITEM_CHECK_FORBIDDEN && (flags & 0x80000)) {
    // The caller asked to keep values that only a first condition forbids.
  } else if (!((flags & 0x40000000) && ClampScale(itemId, value, k, context))) {
    DmResetItem(context, d);
  }
  return ITEM_CHECK_ALLOWED;
}

int ItemValueAllowedSimple(WORD itemId, ULONG_PTR value, DriverContext *context) {
  ItemRuntimeDescriptor *d = nullptr;
  const MdImKeyword *k = nullptr;
  if (int code = Classify(itemId, context, &d, &k)) return code;
  return ItemCheckValueSimple(d, itemId, value, context);
}

int ItemSetCheckedSimple(WORD itemId, ULONG_PTR value, DriverContext *context) {
  ItemRuntimeDescriptor *d = nullptr;
  const MdImKeyword *k = nullptr;
  if (int code = Classify(itemId, context, &d, &k)) return code;
  if (ItemCheckValueSimple(d, itemId, value, context) == ITEM_CHECK_ALLOWED) return ITEM_CHECK_ALLOWED;
  // A value-mapped option item only reports whether its map knows the
  // value; the caller decides what to do with a public field.
  if (d->extension && d->extension->valueMap && (k->type & 3)) {
    return ItemHasOptionForValue(context, d, value) ? ITEM_CHECK_ALLOWED : ITEM_CHECK_REJECTED;
  }
  if (itemId == dmi::PresetNo) {
    CorrectPresetNo(value, context);
  } else {
    DmResetItem(context, d);
  }
  return ITEM_CHECK_ALLOWED;
}

DWORD ItemRunRules(DriverContext *context, WORD itemId) {
  if (context == nullptr || ItemFindDescriptor(context, itemId) == nullptr) return 0;
  const MdImKeyword *keyword = MdFindKeyword(itemId, context);
  if (keyword == nullptr) return 0;
  return MdRunRules(keyword, context);
}

int ItemRunAllRules(DriverContext *context) {
  if (!context || !context->items) return 0;
  const int rows = context->items->count;
  for (int row = 0; row < rows; ++row) {
    const WORD id = ItemId(context->items->rows[row]);
    if (id == 0) continue;
    if (const MdImKeyword *keyword = MdFindKeyword(id, context)) MdRunRules(keyword, context);
  }
  return rows;
}
