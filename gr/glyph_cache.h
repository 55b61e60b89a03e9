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
DWORD GrGlyphCacheKey(GrPdev *device, LONG fontId, SHORT generation, WORD character);
// True when the bucket's chain holds the glyph with all four equal; a
// bucket above 1023 holds nothing.
BOOL GrGlyphCacheFind(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character, BYTE kind);
// A new entry at the end of the bucket's chain, or null (bucket above 1023,
// device heap exhausted).
GlyphCacheEntry *GrGlyphCacheAdd(GrPdev *device, DWORD bucket, LONG fontId, SHORT generation, WORD character,
                                 BYTE kind);

// Frees every entry (GlyphCount of them), empties the buckets and moves the generation on, so
// that no later look-up matches a glyph of the old generation.
void GrGlyphCacheReset(GrPdev *device);
