// Outline fonts read through FreeType, for the engine stand-in (the glyphs
// of an application's fonts) and the page printer (the printer's own
// faces). Each open face owns its FreeType instance, so faces need no
// shared state and may be used on different threads, one thread a face.
//
// Device space is y-down pixels; a glyph's pen position is (0, 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct OutlineFace;  // an open face

struct OutlineFaceInfo {
  std::string family;          // "Nimbus Roman"
  std::string style;           // "Regular", "Bold Italic" ...
  std::string postscriptName;  // "NimbusRoman-Regular"
  std::string file;            // where it was read from
  int unitsPerEm = 0;
  int ascender = 0, descender = 0;  // font units; the descender negative
  bool fixedPitch = false, bold = false, italic = false;
  long glyphCount = 0;
};

// The look of a face asked for by name when no installed face bears it.
enum class OutlineLook { Sans, Serif, Mono };

// The folders searched for faces by name, first to last.
std::vector<std::string> OutlineFontFolders();

// The file of the face named `name`, or "" when none is installed:
// - a file name's stem ("NimbusSans-Bold", "C059-Roman") as it stands;
// - a family ("Nimbus Roman", "NimbusRoman") with the style the flags ask;
// - "serif", "sans", "mono", the default face name "Arial" and the device
//   faces 明朝 and ｺﾞｼｯｸ (also with a leading "@", UTF-8) by their look;
// - any other name: the face of `fallback`'s look. *substituted (if given)
//   is set when the name was not found as such.
// `folders` empty: OutlineFontFolders().
std::string OutlineFindFace(const std::string &name, bool bold, bool italic, OutlineLook fallback,
                            bool *substituted = nullptr, const std::vector<std::string> &folders = {});

// Opens a face file (Type 1, OpenType, TrueType); null when it cannot be
// read as a face. *why (if given) says why.
OutlineFace *OutlineOpenFile(const std::string &path, std::string *why = nullptr);
void OutlineClose(OutlineFace *face);
OutlineFaceInfo OutlineInfo(const OutlineFace *face);

// The glyph of a Unicode character; 0 (the missing glyph) when it has none.
uint32_t OutlineGlyphIndex(OutlineFace *face, char32_t character);

// How a glyph is placed: `em` pixels to the em along both axes, then the
// 2x2 transform {xx, xy, yx, yy} in the font's y-up space (x' = xx x + xy y,
// y' = yx x + yy y): {1,0,0,1} upright, {-1,0,0,1} mirrored, {c,-s,s,c}
// turned by an angle anticlockwise.
struct OutlinePlacement {
  double em = 0;
  double xx = 1, xy = 0, yx = 0, yy = 1;
};

// A glyph as a one-bit bitmap, rows top first, most significant bit
// leftmost, 1 for ink, each row `stride` bytes (whole bytes, not padded
// further). Pixel (0, 0) lies at (left, top) from the pen position; an
// empty glyph (a space) has width and height 0. The advance is the pen's
// move in pixels after the transform, y down.
struct OutlineBitmap {
  int width = 0, height = 0, stride = 0;
  int left = 0, top = 0;
  double advanceX = 0, advanceY = 0;
  std::vector<uint8_t> bits;
};

// The largest em a glyph is drawn at, in pixels; larger placements fail.
constexpr double kOutlineMaxEm = 16384;

// Renders glyph `glyph`; false (bitmap empty) when the glyph does not
// exist, the placement is not finite, its em is not above 0 or above
// kOutlineMaxEm, or the bitmap would pass 64 million pixels.
bool OutlineRenderGlyph(OutlineFace *face, uint32_t glyph, const OutlinePlacement &placement,
                        OutlineBitmap *bitmap);

// A glyph's outline in pixels from the pen position, y down: figures that
// start with a move, then lines and cubic Béziers (quadratic ones are
// raised to cubic). Each figure is closed.
enum class OutlineStep : uint8_t { Move, Line, Cubic };
struct OutlinePath {
  std::vector<OutlineStep> steps;
  std::vector<double> points;  // x, y pairs: one per Move or Line, three per Cubic
  double advanceX = 0, advanceY = 0;
};
bool OutlineGlyphPath(OutlineFace *face, uint32_t glyph, const OutlinePlacement &placement, OutlinePath *path);

}  // namespace plat
