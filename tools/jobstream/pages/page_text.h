// The printer's text: the faces it draws device text with (outline fonts
// found by the selected face's name), and the glyph store that downloaded
// glyph bitmaps are kept in per bitmap font and code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {
struct OutlineFace;
}

namespace pageprint {

// The printer's faces, opened as fonts are selected and kept through the
// job.
struct TextFaces;
TextFaces *TextFacesNew();
void TextFacesDelete(TextFaces *faces);

// A font-select record as the printer reads it. Its face is opened when
// its first glyph is drawn.
struct DeviceFont {
  bool valid = false;                 // a face was asked for, of some size
  std::string name;                   // as the face finder takes it
  bool bold = false, italic = false;
  int look = 0;                       // a plat::OutlineLook
  bool opened = false;
  plat::OutlineFace *face = nullptr;  // once opened; null: no face to draw with
  double ascender = 0;                // the face's, in device pixels
  int rotation = 0;                   // degrees anticlockwise
  double emWidth = 0, emHeight = 0;   // device pixels
  bool vertical = false;
  bool glyphIndices = false;          // codes are glyph indices, not characters
};

// The font a font-select record (0x50 or 0x56, checked) asks for.
DeviceFont ReadDeviceFont(const uint8_t *record);
// Opens the font's face once; false when there is none to draw with.
bool OpenDeviceFont(TextFaces *faces, DeviceFont *font);

struct StoredGlyph {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes
};

// The glyph store holds at most this many bytes of bitmaps a page; a
// larger glyph is drawn but not kept.
constexpr uint64_t kGlyphStoreBytes = 64ull << 20;
constexpr uint64_t kGlyphBytesBound = 16ull << 20;

struct TextState {
  TextFaces *faces = nullptr;
  DeviceFont font;
  std::string bitmapFont;  // the last bitmap font-select record, whole
  // Key: the bitmap font, the kind (4 glyph index, 8 character) and code.
  std::map<std::string, StoredGlyph> glyphs;
  uint64_t storedBytes = 0;
  int missingGlyphs = 0;  // references to glyphs never downloaded on the page
};

}  // namespace pageprint
