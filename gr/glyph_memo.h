// What each glyph bitmap of a job travels as (packed, or raw where packing
// does not pay), kept for the device's life: every page downloads its
// glyphs again, and packing them is most of a download. A kept form is
// handed out only for a bitmap of the very same bytes, so a font that
// draws another bitmap under a kept handle is packed anew.
#pragma once

#include "gr_pdev.h"
#include "plat/engine.h"

// A glyph's data as it travels: `length` bytes, packed or raw.
struct GrGlyphData {
  const BYTE *data;
  DWORD length;
  BOOL packed;
};

// Bytes of bitmaps and their data a device keeps at most; later glyphs
// are packed each time.
constexpr size_t kGrGlyphMemoAllowance = size_t(4) << 20;

// The kept form of the font's glyph when its bitmap (`bytes` bytes at
// `bits`) is the one it was made from.
bool GrGlyphMemoFind(GrPdev *device, LONG fontId, HGLYPH glyph, const BYTE *bits, DWORD bytes, GrGlyphData *out);
// Keeps what the bitmap travels as; nothing when the allowance is spent or
// the device heap runs out.
void GrGlyphMemoKeep(GrPdev *device, LONG fontId, HGLYPH glyph, const BYTE *bits, DWORD bytes, const GrGlyphData &data);
