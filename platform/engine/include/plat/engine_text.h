// The engine's text objects as a printer driver sees them: strings of
// glyphs with their positions, fonts with their metrics and transform, the
// glyph forms the engine keeps (bitmaps and outlines), and the engine's own
// drawing of a string. The stand-in's constructors for hosts and tests make
// fonts from a face description: a procedural face (no files), or a font
// file rasterised when the engine can. Our own declarations.
#pragma once

#include <string>
#include <vector>

#include "plat/engine_vector.h"

// A glyph bitmap: origin relative to the glyph's position, size, then rows
// of (cx + 7) / 8 bytes, most significant bit leftmost.
struct GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[4];
};

union GLYPHDEF {
  GLYPHBITS *pgb;
  PATHOBJ *ppo;
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF *pgdf;
  POINTL ptl;
};

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS *pgp;  // null: the positions come by enumeration only
  LPWSTR pwszOrg;
};

constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x1;
constexpr FLONG SO_HORIZONTAL = 0x2;
constexpr FLONG SO_VERTICAL = 0x4;
constexpr FLONG SO_REVERSED = 0x8;
constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x100;

constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;
constexpr FLONG FO_SIM_BOLD = 0x2000;
constexpr FLONG FO_SIM_ITALIC = 0x4000;

// Embedding bits of IFIMETRICS fsType.
constexpr USHORT FM_EMBED_RESTRICTED = 0x2;
constexpr USHORT FM_EMBED_PREVIEW = 0x4;
constexpr USHORT FM_EMBED_EDITABLE = 0x8;

extern "C" {
IFIMETRICS *FONTOBJ_pifi(FONTOBJ *font);
// The font's transform from font units to device pixels.
XFORMOBJ *FONTOBJ_pxoGetXform(FONTOBJ *font);
// One glyph's bitmap (FO_GLYPHBITS) or outline (FO_PATHOBJ) through
// `glyph`; 1, or 0 when the font has no such glyph. The engine keeps both.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ *font, ULONG mode, ULONG count, HGLYPH *glyphs, void **glyph);
void STROBJ_vEnumStart(STROBJ *string);
// The next batch of positions; TRUE while more batches follow.
BOOL STROBJ_bEnum(STROBJ *string, ULONG *count, GLYPHPOS **positions);
// The engine draws the string itself: the opaque box, the glyphs in the
// foreground brush, the extra rectangles. On a device surface it draws
// into a white 24-bit bitmap that goes to the driver's DrvCopyBits.
BOOL EngTextOut(SURFOBJ *surface, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra, RECTL *opaque,
                BRUSHOBJ *foreground, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix);
}

namespace plat {

// A face for the stand-in's fonts. The procedural face draws its glyphs by
// rule from the code (a frame and a pattern of its bits, blank for a
// space); an outline face is read from a font file, or found by its name
// among the installed faces, and rasterised (its metrics replace the
// description's; empty names take the face's family). An outline face that cannot
// be read leaves the procedural one.
struct EngFaceSpec {
  std::u16string family = u"Proc Sans";
  std::u16string face = u"Proc Sans";
  std::string file;        // a font file
  bool installed = false;  // without a file: the installed face of the name
  bool italic = false;     // the style asked of an installed face
  USHORT fsType = 0;
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0x22;
  USHORT weight = 400;
  WCHAR defaultChar = u'?';
  SHORT unitsPerEm = 1000;
  SHORT ascender = 800;
  SHORT descender = 200;
};

// A font of the face under a transform from font units to device pixels;
// iUniq 0 takes a fresh one.
FONTOBJ *EngFontCreate(const EngFaceSpec &face, const XFORML &matrix, FLONG fontType = 0, ULONG uniq = 0);
void EngFontDelete(FONTOBJ *font);
// The pen's move after a glyph, in device pixels.
void EngGlyphAdvance(FONTOBJ *font, HGLYPH glyph, double *dx, double *dy);
// Whether the font's glyphs come from an outline face.
bool EngFontIsOutline(FONTOBJ *font);
// Glyph forms the engine made for a font so far (its cache lives as long as
// the font, across pages).
size_t EngFontGlyphsMade(FONTOBJ *font);

struct EngStringSpec {
  std::u16string text;
  POINTL origin{0, 0};  // the first glyph's position (on the baseline)
  // Positions of the glyphs; empty: each glyph advances from the origin
  // along the font's transform.
  std::vector<POINTL> positions;
  FLONG accel = SO_HORIZONTAL;
  ULONG charInc = 0;
  bool withPositions = true;  // pgp set, or enumeration only
  ULONG batch = 0;            // glyphs per enumeration batch; 0 all
  bool background = false;    // rclBkGround as given, else the glyphs' box
  RECTL bkGround{};
};
STROBJ *EngStringCreate(FONTOBJ *font, const EngStringSpec &spec);
void EngStringDelete(STROBJ *string);

// Fonts and strings alive (for leak checks).
size_t EngLiveTextObjects();

}  // namespace plat
