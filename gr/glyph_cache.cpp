#include "glyph_cache.h"

static_assert(sizeof(GrPdev::GlyphCache) / sizeof(void *) == GR_GLYPH_BUCKETS);

void GrGlyphCacheReset(GrPdev *device) {
  if (device == nullptr) return;
  for (void *&head : device->GlyphCache) {
    auto *entry = static_cast<GlyphCacheEntry *>(head);
    while (entry) {
      GlyphCacheEntry *next = entry->Next;
      GrHeapFree(device->Heap, entry);
      entry = next;
    }
    head = nullptr;
  }
  device->GlyphGeneration = SHORT(device->GlyphGeneration + 1);
}
