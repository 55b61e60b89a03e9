/*
 * Adds entries to a device's glyph cache and empties it. Each bucket heads a linked chain
 * allocated from the device heap, and GlyphCount must match the number of linked entries, since
 * the reset relies on a zero count to skip the buckets.
 */
#include "glyph_cache.h"

static_assert(sizeof(GrPdev::GlyphCache) / sizeof(void *) == GR_GLYPH_BUCKETS);

void GrGlyphCacheReset(GrPdev *device) {
  if (device == nullptr) return;
  // A page without bitmap glyphs leaves the cache empty: its 1024 buckets
  // are not walked then.
  if (device->GlyphCount != 0) {
    for (void *&head : device->GlyphCache) {
      auto *entry = static_cast<GlyphCacheEntry *>(head);
      while (entry) {
        GlyphCacheEntry *next = entry->Next;
        GrHeapFree(device->Heap, entry);
        entry = next;
      }
      head = nullptr;
    }
    device->GlyphCount = 0;
  }
  device->GlyphGeneration = SHORT(device->GlyphGeneration + 1);
}

GlyphCacheEntry *GrGlyphCacheAdd(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character,
                                 BYTE kind) {
  if (device == nullptr || bucket >= GR_GLYPH_BUCKETS) return nullptr;
  auto *entry = static_cast<GlyphCacheEntry *>(GrHeapAlloc(device->Heap, sizeof(GlyphCacheEntry)));
  if (entry == nullptr) return nullptr;
  *entry = GlyphCacheEntry{fontId, generation, character, nullptr, kind};
  // Walks the links themselves, so an empty bucket and the end of a chain are filled by the same
  // assignment.
  void **link = &device->GlyphCache[bucket];
  while (*link) link = reinterpret_cast<void **>(&static_cast<GlyphCacheEntry *>(*link)->Next);
  *link = entry;
  device->GlyphCount += 1;
  return entry;
}
