// A device answer applied to storage area 2: the full answer (trays,
// options, memory, versions and device information, kept only when all of
// it applied) and the short one (versions).
#include <cstring>

#include "data/item_descriptor.h"
#include "data/settings_sizes.h"
#include "data/settings_views.h"
#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "storage/bidi_answer_read.h"
#include "storage/item_persistence.h"

namespace {

constexpr WORD kItemPrinterMemory = 10012;    // qdmPrinterMemory
constexpr WORD kItemMemoryType = 10013;       // qdmMemoryType
constexpr WORD kItemSystemVersion = 10271;    // qdmSystemVersion
constexpr WORD kItemEmulationVersion = 10272;  // qdmEmulationVersion
constexpr WORD kItemOther = 10274;            // qdmOther

// Lists 6-8 of the indexed value lists: the input and output options and
// the tray fields with their orientations; a full answer sets them anew.
struct ItemRange {
  // Both ends are included.
  WORD first, last;
};
// Item 10110 lies between the second and the last range and is left as it is.
constexpr ItemRange kClearedRanges[] = {{10014, 10045}, {10046, 10109}, {10290, 10305}, {10111, 10174}};

// Copies a text within the item's bytes and terminates it there.
void CopyText(DriverContext *context, WORD itemId, const BidiBlock &block) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  BYTE *item = d ? ItemCurrentAddress(context, d) : nullptr;
  if (!item || !block.bytes) return;
  const DWORD size = ItemSize(*d);
  // Keeps size - 1 below from wrapping round.
  if (size == 0) return;
  // Clearing first leaves nothing of a longer earlier text. A block that fills or exceeds the item
  // loses its last byte to the terminator: 12 bytes into an 8-byte item keep 7.
  std::memset(item, 0, size);
  std::memcpy(item, block.bytes, block.size < size ? block.size : size);
  item[size - 1] = 0;
}

DWORD ItemBytes(DriverContext *context, WORD itemId) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  return d ? ItemSize(*d) : 0;
}

// The property request puts the property answer into the same variable; a
// refusal other than "already set" is recorded.
bool PropertyRequest(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context) {
  if (!table->propertyRequest) return false;
  // Cleared so that the test below sees an error of this request and not one left by an earlier
  // call.
  SetLastError(ERROR_SUCCESS);
  if (table->propertyRequest(device, answer, BIDI_PROPERTY_KIND, 1)) return true;
  if (GetLastError() == ERROR_SEM_IS_SET) return true;
  BidiRecordError(context);
  return false;
}

void ApplyTextProperty(const BidiApiTable *table, void *answer, DWORD propertyId, WORD itemId,
                       DriverContext *context) {
  BidiBlock block{};
  if (BidiReadProperty(table, answer, propertyId, ItemBytes(context, itemId), TRUE, &block) && block.result &&
      block.size) {
    CopyText(context, itemId, block);
  }
  BidiBlockFree(&block);
}

}  // namespace

// Only ever switches items on; an option that is gone from the device goes off because the full
// answer clears the ranges beforehand. Returns 0 only when the option list cannot be read.
int BidiApplyDeviceOptions(const BidiApiTable *table, void *answer, DriverContext *context) {
  BidiBlock block{};
  if (!BidiReadData(table, answer, BIDI_KIND_OPTIONS, 0, &block)) return 0;
  const DWORD count = BidiBlockEntries(&block);
  const auto *codes = reinterpret_cast<const DWORD *>(block.bytes);
  DWORD punch = 0;
  for (DWORD i = 0; i < count; ++i) {
    // When several punch codes occur, the last one counts. It is resolved after the loop, once the
    // other options are set, and is 0 when there was none.
    if (BidiIsPunchUnitCode(codes[i])) punch = codes[i];
    const DWORD item = BidiMapOptionCode(codes[i]);
    if (item) ItemSetValue(context, WORD(item), 1);
  }
  BidiBlockFree(&block);
  BidiResolveFinisherPunch(punch, context);
  return 1;
}

int BidiApplyMemory(const BidiApiTable *table, void *answer, DriverContext *context) {
  BidiBlock block{};
  if (!BidiReadData(table, answer, BIDI_KIND_MEMORY, 4, &block)) return 0;
  // A readable answer without a usable value leaves the item unchanged and still counts as
  // success, so it does not undo a full answer.
  if (block.result != -1 && block.size >= 4) {
    DWORD value = 0;
    std::memcpy(&value, block.bytes, 4);
    // The answer's value is divided by 1024: 268435456 is stored as 262144.
    ItemSetValue(context, kItemPrinterMemory, value >> 10);
  }
  BidiBlockFree(&block);
  return 1;
}

int BidiApplySystemVersion(const BidiApiTable *table, void *answer, DriverContext *context) {
  BidiBlock block{};
  if (!BidiReadData(table, answer, BIDI_KIND_SYSTEM_VERSION, ItemBytes(context, kItemSystemVersion), &block)) {
    return 0;
  }
  if (block.result != -1 && block.size) CopyText(context, kItemSystemVersion, block);
  BidiBlockFree(&block);
  return 1;
}

int BidiApplyDeviceInfo(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context) {
  // A refused property request is not a failure: the items keep their values and the caller
  // carries on.
  if (!PropertyRequest(table, device, answer, context)) return 1;
  BidiBlock block{};
  if (BidiReadProperty(table, *answer, BIDI_PROPERTY_MEMORY_TYPE, 4, FALSE, &block) && block.result) {
    // An empty value is stored as 1 and ends the call here, so the two text properties below are
    // not read.
    if (block.size == 0) {
      BidiBlockFree(&block);
      ItemSetValue(context, kItemMemoryType, 1);
      return 1;
    }
    DWORD type = 0;
    // A value shorter than four bytes fills the low bytes, the rest staying zero. Type 2 is stored
    // as 0 and every other type as 1.
    std::memcpy(&type, block.bytes, block.size < 4 ? block.size : 4);
    ItemSetValue(context, kItemMemoryType, type == 2 ? 0 : 1);
  }
  BidiBlockFree(&block);
  ApplyTextProperty(table, *answer, BIDI_PROPERTY_EMULATION, kItemEmulationVersion, context);
  ApplyTextProperty(table, *answer, BIDI_PROPERTY_OTHER, kItemOther, context);
  return 1;
}

int BidiApplyEmulationVersion(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context) {
  if (!PropertyRequest(table, device, answer, context)) return 1;
  ApplyTextProperty(table, *answer, BIDI_PROPERTY_EMULATION, kItemEmulationVersion, context);
  return 1;
}

int BidiApplyShortAnswer(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context) {
  // The system version has to be read first, since the emulation step puts the property answer
  // into the same variable.
  const int result = BidiApplySystemVersion(table, *answer, context);
  if (result) BidiApplyEmulationVersion(table, device, answer, context);
  return result;
}

int BidiApplyFullAnswer(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context) {
  BYTE *area = DmGetSection2(context);
  const DWORD size = DmSection2Size();
  auto *saved = static_cast<BYTE *>(ZeroAlloc(size));
  // Nothing has been changed yet, so this failure needs no restoring.
  if (!area || !saved) {
    if (saved) GlobalFree(saved);
    return 0;
  }
  std::memcpy(saved, area, size);
  // Kept apart from the copied bytes and put back by its own call if the answer fails.
  const DWORD savedFunc = DmGetBidiFunc(context);

  for (const ItemRange &range : kClearedRanges) {
    for (DWORD id = range.first; id <= range.last; ++id) {
      if (ItemFindDescriptor(context, WORD(id))) ItemSetValue(context, WORD(id), 0);
    }
  }
  // Stops at the first part that fails. These four read the data answer, so they must run before
  // the device information replaces it.
  int result = BidiApplyOptions(table, *answer, context) && BidiApplyDeviceOptions(table, *answer, context) &&
               BidiApplyMemory(table, *answer, context) && BidiApplySystemVersion(table, *answer, context);
  if (result) {
    // The hooks are told once the options, memory and version are in place, but before the device
    // information is read and the items are stored.
    HookBroadcastEvent(context, HOOK_EVT_FULL_ANSWER, nullptr);
    // The device information step returns 1 on every path, so a missing property does not keep the
    // items from being stored.
    if (BidiApplyDeviceInfo(table, device, answer, context)) ItemsStoreAll(context->printer, context, 2, 1);
  } else {
    // Nothing of a broken answer stays.
    std::memcpy(area, saved, size);
    DmSetBidiFunc(context, savedFunc);
  }
  GlobalFree(saved);
  return result;
}
