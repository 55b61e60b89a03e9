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

// Frees every entry (GlyphCount of them), empties the buckets and moves the generation on, so
// that no later look-up matches a glyph of the old generation.
void GrGlyphCacheReset(GrPdev *device);
