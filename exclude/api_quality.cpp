/*
 * Copies the whole settings block into the handle's snapshot and later puts back selected items
 * from it. Saving is a plain byte copy, while restoring goes item by item through the descriptors,
 * so the snapshot must have the same layout as the live settings. Settings outside the selected
 * items keep their current values.
 */
#include "exclude/api_quality.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "data/settings_sizes.h"
#include "exclude/api_handles.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"

namespace {

constexpr uint64_t kQualityClass = 0x30;
constexpr WORD kMacroItems[] = {177, 178, 176};  // qdmPrintMacro, qdmBalanceMacro, qdmUseUserMacro

void Restore(DriverContext *context, ItemRuntimeDescriptor *descriptor, BYTE *snapshot) {
  // A put-back, not a change: no change marks, no rules.
  ItemWriteUnmarked(context, descriptor, ApiSnapshotItemValue(context, descriptor, snapshot));
}

}  // namespace

ULONG_PTR ApiSnapshotItemValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, BYTE *image) {
  if (!descriptor || !image) return 0;
  return ItemReadAt(ItemAddressIn(image, DmSettingsBufferSize(), descriptor), descriptor);
}

LONG ApiSaveQualityData(DrvApiHandle handle) {
  DriverContext *context = ApiContextOf(handle);
  ApiState *state = ApiStateOf(handle);
  if (!state || !state->Snapshot || !context->settings) return 0;
  // The snapshot block must hold at least DmSettingsBufferSize() bytes.
  std::memcpy(state->Snapshot, context->settings, DmSettingsBufferSize());
  return 1;
}

LONG ApiRestoreQualityData(DrvApiHandle handle) {
  DriverContext *context = ApiContextOf(handle);
  ApiState *state = ApiStateOf(handle);
  if (!state || !state->Snapshot || !context->settings || !context->items) return 0;
  ItemRuntimeTable &table = *context->items;
  for (int i = 0; i < table.count; ++i) {
    ItemRuntimeDescriptor &d = table.rows[i];
    // Either bit of 0x30 is enough to select an item.
    if (d.flags & kQualityClass) Restore(context, &d, state->Snapshot);
  }
  // These three are put back whatever their flags say; one that also has a class bit simply gets
  // the same value twice.
  for (WORD item : kMacroItems)
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item)) Restore(context, d, state->Snapshot);
  return 1;
}
