// The model's item defaults worked out once per model image
// (item_defaults_table.h).
#include "settings/item_defaults_table.h"

#include <new>

#include "model/model_image_cache.h"
#include "model/model_queries.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"

namespace {

// Relies on the caller for a context with an image and item rows. The table gets one row per
// descriptor in the same order, skipped items included, so indexes match.
std::shared_ptr<const ItemDefaultsTable> Build(DriverContext *context, ItemDefaultsTable::Kind (*kindOf)(WORD id)) {
  auto table = std::shared_ptr<ItemDefaultsTable>(new (std::nothrow) ItemDefaultsTable);
  if (!table) return nullptr;
  const int count = context->items->count;
  // Running out of memory becomes a null result, which the caller passes on instead of an
  // exception.
  try {
    table->rows.resize(size_t(count));
  } catch (...) {
    return nullptr;
  }
  for (int i = 0; i < count; ++i) {
    const ItemRuntimeDescriptor &d = context->items->rows[i];
    ItemDefaultsTable::Row &r = table->rows[size_t(i)];
    r.id = ItemId(d);
    r.type = uint8_t(ItemType(d));
    // Borrowed from the descriptor, not copied.
    r.map = d.extension ? d.extension->valueMap : nullptr;
    r.value = 0;
    // An item id of 0 is skipped without asking kindOf.
    r.kind = r.id == 0 ? ItemDefaultsTable::kSkip : kindOf(r.id);
    // The preset number is not an option; other items' values or the
    // context's language decide some rows.
    if (r.kind == ItemDefaultsTable::kValue && (r.id == dmi::PresetNo || !ItemOptionWriteIsFixed(d)))
      r.kind = ItemDefaultsTable::kAsked;
    // Rows of any other kind keep value 0, so a reader must look at the kind before using the
    // value.
    if (r.kind == ItemDefaultsTable::kValue) {
      r.value = uint32_t(ItemValueFromOptionId(context, &d, ULONG_PTR(DWORD(MdKeywordValue(r.id, context)))));
    }
  }
  return table;
}

}  // namespace

// Null means there is no table to use, so callers need another way to the defaults. Once a table
// is kept for the image it is returned whatever kindOf is passed, so every caller should pass an
// equivalent one.
std::shared_ptr<const ItemDefaultsTable> ItemDefaultsTableOf(DriverContext *context,
                                                             ItemDefaultsTable::Kind (*kindOf)(WORD id)) {
  if (!context || !context->image || !context->items || !context->items->rows) return nullptr;
  bool worthBuilding = false;
  if (auto kept = MdImageDefaultsTable(context->image, &worthBuilding)) return kept;
  if (!worthBuilding) return nullptr;
  std::shared_ptr<const ItemDefaultsTable> built = Build(context, kindOf);
  if (!built) return nullptr;
  // Another thread may have kept one meanwhile: either serves.
  if (auto kept = MdImageKeepDefaultsTable(context->image, built)) return kept;
  // The cache gave nothing back, but the new table still serves this caller through its own
  // reference.
  return built;
}
