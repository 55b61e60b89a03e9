// Page texts kept per device: most jobs send the same page-start and
// page-end text on every page, so composing them once and checking what
// they were made from is cheaper than composing them again.
#include "header_cache.h"

#include <cstring>

#include "gr_pdev.h"
#include "job_header.h"
#include "record_buffer.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// The kept element is what the group would compose now: same context, item
// table, group and element type, and every item it was made from reads the
// same option id. The read is the composer's own, so whatever the option id
// follows (the value map's run, the tray swaps) is followed here too.
bool StillHolds(const GrHeaderCacheEntry &entry, DriverContext *context, const MdImCommandBlock *group, BYTE type) {
  if (!entry.valid || entry.context != context || entry.items != context->items || entry.group != group ||
      entry.block[0] != type)
    return false;
  for (int i = 0; i < entry.deps.count; ++i)
    if (ItemReadOptionId(context, entry.deps.items[i]) != entry.deps.values[i]) return false;
  return true;
}

GrHeaderCache *CacheOf(GrPdev *device) {
  if (device->HeaderCache == nullptr) {
    auto *cache = static_cast<GrHeaderCache *>(GrHeapAlloc(device->Heap, sizeof(GrHeaderCache)));
    if (cache == nullptr) return nullptr;
    std::memset(cache, 0, sizeof *cache);
    device->HeaderCache = cache;
  }
  return device->HeaderCache;
}

}  // namespace

void GrHeaderDepsAdd(GrHeaderDeps *deps, const ItemRuntimeDescriptor *item, ULONG_PTR value) {
  if (deps == nullptr) return;
  if (deps->count >= GR_HEADER_DEPS_MAX) {
    deps->keepable = false;
    return;
  }
  deps->items[deps->count] = item;
  deps->values[deps->count] = value;
  deps->count += 1;
}

void GrHeaderCacheClear(GrPdev *device) {
  if (device == nullptr || device->HeaderCache == nullptr) return;
  device->HeaderCache->pageStart.valid = false;
  device->HeaderCache->pageEnd.valid = false;
}

BOOL GrPutKeptHeaderText(GrRecordBuffer *buffer, DriverContext *context, BYTE type, int group) {
  GrPdev *device = buffer->Device;
  if (device == nullptr || context == nullptr) return FALSE;
  const bool start = group == GR_GROUP_PAGE_START;
  GrHeaderCache *cache = CacheOf(device);
  if (cache == nullptr)
    return start ? GrPutHeaderText(buffer, context, type, GrHeaderPageStartInto, GrHeaderPageStart)
                 : GrPutHeaderText(buffer, context, type, GrHeaderPageEndInto, GrHeaderPageEnd);
  GrHeaderCacheEntry &entry = start ? cache->pageStart : cache->pageEnd;
  const MdImCommandBlock *block = GrHeaderGroup(context, group);
  if (StillHolds(entry, context, block, type)) return GrWriteSpool(buffer, entry.block, entry.bytes);

  entry.valid = false;
  entry.deps.keepable = true;
  entry.deps.count = 0;
  int length = 0;
  const int result =
      GrHeaderBlockInto(context, block, reinterpret_cast<char *>(entry.block + 8), GR_HEADER_CACHE_TEXT, &length,
                        &entry.deps);
  if (result < 0 || length < 0) return FALSE;
  // A text longer than the kept block goes through the two passes each time.
  if (result > 0) return GrPutHeaderElement(buffer, context, type, start ? GrHeaderPageStart : GrHeaderPageEnd);
  GrFrameElement(entry.block, type, DWORD(length));
  entry.bytes = 8 + DWORD(length);
  entry.context = context;
  entry.items = context->items;
  entry.group = block;
  entry.valid = entry.deps.keepable;
  return GrWriteSpool(buffer, entry.block, entry.bytes);
}
