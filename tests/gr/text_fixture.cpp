/*
 * Makes the transforms, fonts, strings and brushes that text tests draw with, and reads back the
 * records the draws leave. What the creating methods return stays on the fixture's lists until
 * TearDown deletes it, so a test must not delete it itself. NewPage and Fresh let one test run
 * through several cases: the first makes the device forget what it last sent, the second moves
 * seen_ past the records already handed out.
 */
#include "text_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "glyph_cache.h"

namespace grtest {

XFORML TextMatrix(double pixelsPerEm, int degrees, bool mirrored) {
  const double s = pixelsPerEm / 1000, a = degrees * 3.14159265358979 / 180;
  // Font x goes along the baseline (cos, -sin on the page, y down); font y
  // goes up from it.
  XFORML m{};
  // Mirroring negates the whole first row, so only the baseline direction turns round. At 50
  // pixels per em s is 0.05: no turn gives (0.05, 0, 0, 0.05), 90 degrees gives about (0, -0.05,
  // 0.05, 0).
  m.eM11 = float(s * std::cos(a) * (mirrored ? -1 : 1));
  m.eM12 = float(-s * std::sin(a) * (mirrored ? -1 : 1));
  m.eM21 = float(s * std::sin(a));
  m.eM22 = float(s * std::cos(a));
  return m;
}

void TextTest::SetUp() {
  VectorTest::SetUp();
  device_->OsVersion.dwMajorVersion = 10;
}

void TextTest::TearDown() {
  // Strings go before the fonts they were created from.
  for (STROBJ *s : strings_) plat::EngStringDelete(s);
  for (FONTOBJ *f : fonts_) plat::EngFontDelete(f);
  for (BRUSHOBJ *b : brushes_) plat::EngBrushDelete(b);
  EXPECT_EQ(plat::EngLiveTextObjects(), 0u);
  VectorTest::TearDown();
}

FONTOBJ *TextTest::Font(const plat::EngFaceSpec &face, const XFORML &m, FLONG type, ULONG uniq) {
  fonts_.push_back(plat::EngFontCreate(face, m, type, uniq));
  return fonts_.back();
}

STROBJ *TextTest::String(FONTOBJ *font, const plat::EngStringSpec &spec) {
  strings_.push_back(plat::EngStringCreate(font, spec));
  return strings_.back();
}

STROBJ *TextTest::String(FONTOBJ *font, const std::u16string &text, POINTL origin) {
  plat::EngStringSpec spec;
  spec.text = text;
  spec.origin = origin;
  return String(font, spec);
}

BRUSHOBJ *TextTest::Brush(ULONG solid) {
  plat::EngBrushSpec spec;
  spec.solidColor = solid;
  brushes_.push_back(plat::EngBrushCreate(spec));
  return brushes_.back();
}

BOOL TextTest::Draw(STROBJ *string, FONTOBJ *font) {
  return DrvTextOut(&surface_, string, font, nullptr, nullptr, nullptr, Brush(0), nullptr, nullptr, 0x0D0D);
}

void TextTest::NewPage() {
  device_->FontValid = 0;
  device_->AttrValid = device_->KindValid = device_->RopValid = device_->BrushValid = 0;
  GrGlyphCacheReset(device_);
}

std::vector<Record> TextTest::Fresh() {
  std::vector<Record> all = Records();
  // The clamp gives an empty result, not a range past the end, if the list has become shorter than
  // seen_.
  std::vector<Record> out(all.begin() + long(std::min(seen_, all.size())), all.end());
  seen_ = all.size();
  return out;
}

std::vector<FontSelect> FontSelects(const std::vector<Record> &records) {
  std::vector<FontSelect> out;
  for (const Record &r : records) {
    if (r.type != 0x50 && r.type != 0x56) continue;
    // The name starts later in 0x56 records; strnlen stops at the record's end when no zero byte
    // comes first.
    const size_t at = r.type == 0x56 ? 32 : 24;
    const char *name = reinterpret_cast<const char *>(r.bytes.data() + at);
    out.push_back({r.type, uint16_t(r.bytes[4] | r.bytes[5] << 8), std::string(name, strnlen(name, r.bytes.size() - at))});
  }
  return out;
}

std::vector<uint8_t> TypesOf(const std::vector<Record> &records) {
  std::vector<uint8_t> out;
  for (const Record &r : records) {
    EXPECT_EQ(r.fault, "") << "record " << int(r.type);
    out.push_back(r.type);
  }
  return out;
}

}  // namespace grtest
