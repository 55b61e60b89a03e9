// Strings drawn through the text entry point on a device built directly:
// fonts and strings of the engine's procedural face, solid brushes, and
// the font-select records read back.
#pragma once

#include <string>
#include <vector>

#include "plat/engine_text.h"
#include "text_out.h"
#include "vector_fixture.h"

namespace grtest {

// A font transform of `pixelsPerEm` pixels for a 1000-unit em, turned by
// `degrees` (counter-clockwise on the page) and mirrored when asked.
XFORML TextMatrix(double pixelsPerEm, int degrees = 0, bool mirrored = false);

class TextTest : public VectorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  FONTOBJ *Font(const plat::EngFaceSpec &face, const XFORML &m, FLONG type = 0, ULONG uniq = 0);
  FONTOBJ *Font(const std::u16string &name) {
    plat::EngFaceSpec face;
    face.family = face.face = name;
    return Font(face, TextMatrix(50));
  }
  STROBJ *String(FONTOBJ *font, const plat::EngStringSpec &spec);
  STROBJ *String(FONTOBJ *font, const std::u16string &text, POINTL origin = {100, 200});
  BRUSHOBJ *Brush(ULONG solid);
  // DrvTextOut in black with nothing else.
  BOOL Draw(STROBJ *string, FONTOBJ *font);
  // What a new page forgets: the last state records and the glyph store.
  void NewPage();
  // The records written since the last call.
  std::vector<Record> Fresh();

  std::vector<FONTOBJ *> fonts_;
  std::vector<STROBJ *> strings_;
  std::vector<BRUSHOBJ *> brushes_;
  size_t seen_ = 0;
};

// Font-select records of a record list: flags word and face name.
struct FontSelect {
  uint8_t type;
  uint16_t flags;
  std::string name;
};
std::vector<FontSelect> FontSelects(const std::vector<Record> &records);
std::vector<uint8_t> TypesOf(const std::vector<Record> &records);

}  // namespace grtest
