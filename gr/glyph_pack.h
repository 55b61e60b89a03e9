// The byte-run packing of glyph bitmaps: runs of repeated bytes and
// literal bytes, each with the zero bytes before it counted in its header;
// zeros that end the bitmap are left for the reader to fill.
#pragma once

#include "gr_pdev.h"

// The packed length, or -1 when the packed form would not fit `capacity`
// (it may end exactly at it).
LONG GrPackGlyphBits(const BYTE *source, DWORD sourceLength, BYTE *output, DWORD capacity);
// A glyph of `rows` rows of `bytesPerRow` bytes packed into the caller's
// buffer: the packed length, or 0 when the glyph is to travel raw (it does
// not pack into the buffer, or packs to nothing at all).
LONG GrPackGlyph(GrPdev *device, const BYTE *bits, BYTE *output, DWORD capacity, DWORD rows, DWORD bytesPerRow);
