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

DWORD GrGlyphCacheKey(GrPdev *, LONG fontId, SHORT generation, WORD character) {
  return (DWORD(fontId) + DWORD(LONG(generation)) + character) & 0x3FF;
}

BOOL GrGlyphCacheFind(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character, BYTE kind) {
  if (device == nullptr || bucket >= GR_GLYPH_BUCKETS) return FALSE;
  for (auto *e = static_cast<GlyphCacheEntry *>(device->GlyphCache[bucket]); e; e = e->Next) {
    if (e->FontId == fontId && e->Generation == generation && e->Char == character && e->Kind == kind) return TRUE;
  }
  return FALSE;
}

GlyphCacheEntry *GrGlyphCacheAdd(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character,
                                 BYTE kind) {
  if (device == nullptr || bucket >= GR_GLYPH_BUCKETS) return nullptr;
  auto *entry = static_cast<GlyphCacheEntry *>(GrHeapAlloc(device->Heap, sizeof(GlyphCacheEntry)));
  if (entry == nullptr) return nullptr;
  *entry = GlyphCacheEntry{fontId, generation, character, nullptr, kind};
  void **link = &device->GlyphCache[bucket];
  while (*link) link = reinterpret_cast<void **>(&static_cast<GlyphCacheEntry *>(*link)->Next);
  *link = entry;
  device->GlyphCount += 1;
  return entry;
}
