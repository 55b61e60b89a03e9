// The glyph cache of a device: which glyphs the printer holds on this page,
// by font, cache generation and character, in 1024 buckets.
#pragma once

#include "gr_pdev.h"

struct GlyphCacheEntry {
  LONG FontId;
  SHORT Generation;
  WORD Char;
  GlyphCacheEntry *Next;
  BYTE Kind;
};

constexpr int GR_GLYPH_BUCKETS = 1024;

// The bucket of a glyph: (font id + generation + character) & 0x3FF.
inline DWORD GrGlyphCacheKey(GrPdev *, LONG fontId, SHORT generation, WORD character) {
  return (DWORD(fontId) + DWORD(LONG(generation)) + character) & 0x3FF;
}
// True when the bucket's chain holds the glyph with all four equal; a
// bucket above 1023 holds nothing. Inline: every glyph of a string asks.
inline BOOL GrGlyphCacheFind(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character, BYTE kind) {
  if (device == nullptr || bucket >= GR_GLYPH_BUCKETS) return FALSE;
  for (auto *e = static_cast<const GlyphCacheEntry *>(device->GlyphCache[bucket]); e; e = e->Next) {
    if (e->FontId == fontId && e->Generation == generation && e->Char == character && e->Kind == kind) return TRUE;
  }
  return FALSE;
}
// A new entry at the end of the bucket's chain, or null (bucket above 1023,
// device heap exhausted).
GlyphCacheEntry *GrGlyphCacheAdd(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character,
                                 BYTE kind);

// Frees every entry (GlyphCount of them), empties the buckets and moves the generation on, so
// that no later look-up matches a glyph of the old generation.
void GrGlyphCacheReset(GrPdev *device);
