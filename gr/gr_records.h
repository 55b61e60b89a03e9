// Records the drawing code hands to the page-description encoders: the
// realised brush, a call's drawing attributes, the printer pen and the
// per-string font description.
#pragma once

#include "plat/base.h"

// The realised brush: solid (kind 0), two-colour 1-bit pattern (kind 2) or
// colour 24-bit pattern (kind 3), 32 × 32 pixels.
struct DeviceBrush {
  SHORT Kind;
  SHORT OriginX;
  SHORT OriginY;
  DWORD Foreground;
  DWORD Background;
  SHORT BitsPerPixel;
  SHORT Size;
  SHORT HostIcm;
  BYTE Pattern[32 * 96];
};

// A drawing call's colours and raster operation.
struct DrawAttributes {
  WORD Rop2;
  SHORT ColourKind;  // 1 one colour, 2 foreground and background
  DWORD Background;
  DWORD Foreground;
  DWORD PatternColour;
  SHORT Outline;
  SHORT Usage;  // 0 fill, 1 stroke, 2 text, 3 stroke and fill, 4 image
  SHORT HostIcm;
};

// The printer pen.
struct LineAttributes {
  SHORT Zero;
  SHORT StyleUnit;
  SHORT Join;  // 0 round, 1 bevel, 2 miter
  SHORT Cap;   // 0 round, 1 butt, 2 square
  SHORT Width;
  SHORT StylePhase;
  DWORD MiterLimit;  // × 256
  LONG StyleMask;    // one bit per dash step, most significant first
  DWORD Colour;
};

// The font of one string as the font-select records carry it.
struct FontDescription {
  BYTE SimItalic;
  BYTE SimBold;
  signed char TextMode;  // 2 device text, 4 outlines, 5 downloaded bitmaps
  BYTE Vertical;
  BYTE Underline;
  BYTE CharSet;
  BYTE PitchAndFamily;
  BYTE SimBoldToo;
  WORD Weight;
  SHORT Rotation;
  SHORT EmHeight;
  SHORT EmWidth;
  char FamilyName[260];
  char FaceName[260];
  WORD Reserved;
  WORD DefaultChar;
  BYTE TextKind;  // 2 character codes, 3 glyph indices
};
