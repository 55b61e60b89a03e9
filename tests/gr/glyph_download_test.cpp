// Text as downloaded glyph bitmaps: once per page and glyph, references
// afterwards, the strings the glyph store cannot serve, the device's own
// faces, and the fall-backs when memory runs out.
#include <gtest/gtest.h>

#include "glyph_cache.h"
#include "text_fixture.h"

namespace {

using grtest::FontSelects;
using grtest::TextTest;
using grtest::TypesOf;
using TypeList = std::vector<uint8_t>;

// Low byte first. The bytes are widened to unsigned before shifting, so a high top byte cannot
// overflow an int. The caller must make sure that four bytes are there.
uint32_t Read32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The cast brings back the sign: E7 FF reads as -25.
int16_t Read16s(const std::vector<uint8_t> &b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

// Draws strings with text set to go as bitmaps and compares the record types that come out. In
// these tests 0x54 downloads a glyph, 0x55 references a whole string, 0x53 places one glyph of the
// store, 0x57 sends one uncached and 0x52 is device text.
class GlyphDownloadTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Set after the base SetUp, which provides the device.
    device_->TextAsBitmap = 1;
  }
  // The text records of the next string (font selects left out).
  TypeList Glyphs(STROBJ *string, FONTOBJ *font) {
    // Output still pending from an earlier string is written out first, or its records would be
    // counted as this string's.
    Flushed();
    const size_t before = Records().size();
    EXPECT_TRUE(Draw(string, font));
    const auto records = Records();
    TypeList out;
    for (size_t i = before; i < records.size(); ++i) {
      const uint8_t t = records[i].type;
      EXPECT_EQ(records[i].fault, "");
      // The range leaves out both font selects: 0x56 is skipped by name and 0x50 lies below it.
      if (t >= 0x51 && t <= 0x57 && t != 0x56) out.push_back(t);
    }
    return out;
  }
};

TEST_F(GlyphDownloadTest, EachGlyphIsDownloadedOncePerPageAndReferenced) {
  FONTOBJ *font = Font(u"Serif");
  // Three downloads and then a single reference record for all four characters.
  EXPECT_EQ(Glyphs(String(font, u"abca"), font), (TypeList{0x54, 0x54, 0x54, 0x55})) << "a repeated glyph goes once";
  EXPECT_EQ(Glyphs(String(font, u"cab"), font), (TypeList{0x55}));
  EXPECT_EQ(Glyphs(String(font, u"bd"), font), (TypeList{0x54, 0x55})) << "only the new glyph";
  EXPECT_EQ(Glyphs(String(font, u"\u0165e\u0165\u4E00e"), font), (TypeList{0x54, 0x54, 0x54, 0x55}))
      << "codes above 255 once each, apart from those they share low bits with";
  FONTOBJ *other = Font(u"Sans");
  EXPECT_EQ(Glyphs(String(other, u"a"), other), (TypeList{0x54, 0x55})) << "another font keeps its own";
  // The same font and letters go again, so the downloads that follow are due to the page change
  // alone.
  NewPage();
  EXPECT_EQ(Glyphs(String(font, u"ab"), font), (TypeList{0x54, 0x54, 0x55})) << "a new page downloads again";
  const auto selects = FontSelects(Records());
  ASSERT_FALSE(selects.empty());
  EXPECT_EQ(selects[0].type, 0x56);
}

TEST_F(GlyphDownloadTest, ReferencesCountFromTheLastGlyphsCorner) {
  FONTOBJ *font = Font(u"Serif");  // glyph cells start 2 pixels right of and 35 above the position
  // Each character is given its own position, so the steps between them are uneven and one goes
  // down the page.
  plat::EngStringSpec spec{u"a b", {100, 200}, {{100, 200}, {130, 200}, {145, 210}}};
  ASSERT_TRUE(Draw(String(font, spec), font));
  const auto records = Records();
  const auto &refs = records.back().bytes;
  ASSERT_EQ(refs[0], 0x55);
  EXPECT_EQ(refs[2], 8) << "character codes";
  // The record starts at the first glyph's corner: 100 + 2 across and 200 - 35 down.
  EXPECT_EQ(int32_t(Read32(refs, 24)), 102);
  EXPECT_EQ(int32_t(Read32(refs, 28)), 165);
  EXPECT_EQ(refs[32] | refs[33] << 8, 3);
  // Each step runs from the corner before it. From (102, 165) to the space at (130, 200) is 28,
  // 35, and from there to the b at (147, 175) is 17, -25.
  struct Entry {
    int16_t dx, dy;
    uint16_t ch;
  } want[] = {{0, 0, 'a'}, {28, 35, ' '}, {17, -25, 'b'}};  // the space's 1 x 1 cell sits on its position
  // The entries begin at offset 36 and take 6 bytes: two signed steps and the character code.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Read16s(refs, 36 + 6 * i), want[i].dx) << i;
    EXPECT_EQ(Read16s(refs, 38 + 6 * i), want[i].dy) << i;
    EXPECT_EQ(uint16_t(refs[40 + 6 * i] | refs[41 + 6 * i] << 8), want[i].ch) << i;
  }
  // Downloads: the glyph's code, size and packed data.
  const auto &first = records[records.size() - 4].bytes;
  ASSERT_EQ(first[0], 0x54);
  EXPECT_EQ(first[24] | first[25] << 8, 'a');
  EXPECT_EQ(Read32(first, 12), 26u);
  EXPECT_EQ(Read32(first, 16), 35u);
  EXPECT_EQ(first[26], 2) << "the frame packs";
  // The downloads come in string order ahead of the reference record, so the space is third from
  // the end.
  const auto &blank = records[records.size() - 3].bytes;
  EXPECT_EQ(blank[26], 0) << "a blank glyph packs to nothing and travels raw";
  EXPECT_EQ(Read32(blank, 8), 1u);
}

TEST_F(GlyphDownloadTest, AStepBeyondAReferenceEntryPlacesEachKeptGlyph) {
  FONTOBJ *font = Font(u"Serif");
  // A step is a signed 16-bit number. 32767 still fits, while 32768, -32769 (40000 to 7231) and
  // 40000 do not. Both glyphs are downloaded by then, so they are placed one by one from the
  // store.
  struct Case {
    const char *what;
    std::vector<POINTL> positions;
    TypeList types;
  } cases[] = {
      {"a step of 32767", {{0, 100}, {32767, 100}}, {0x54, 0x54, 0x55}},
      {"a step of 32768", {{0, 100}, {32768, 100}}, {0x54, 0x54, 0x53, 0x53}},
      {"a step back of 32769", {{40000, 100}, {7231, 100}}, {0x54, 0x54, 0x53, 0x53}},
      {"a step down of 40000", {{0, 100}, {0, 40100}}, {0x54, 0x54, 0x53, 0x53}},
  };
  for (const Case &c : cases) {
    // A new page empties the store, so every case begins with two downloads.
    NewPage();
    EXPECT_EQ(Glyphs(String(font, {u"ab", {0, 0}, c.positions}), font), c.types) << c.what;
    const auto records = Records();
    if (c.types.back() != 0x53) continue;
    for (size_t i = records.size() - 2; i < records.size(); ++i) {
      EXPECT_EQ(records[i].bytes[2], 0x48) << c.what << ": referenced without data";
      // The index runs over 0 and 1 for the last two records. The expected place is the glyph's
      // full position plus the cell offset of 2, so 32768 becomes 32770.
      EXPECT_EQ(int32_t(Read32(records[i].bytes, 36)), c.positions[i + 2 - records.size()].x + 2) << c.what;
    }
  }
}

TEST_F(GlyphDownloadTest, StringsTheStoreCannotServe) {
  plat::EngFaceSpec eudc;
  eudc.family = eudc.face = u"EUDC";
  // Lists the record types for drawing the same string twice, and whether its glyphs are kept.
  // End-user and mirrored text stays out of the store and is sent in full both times. Rotated and
  // vertical text is kept, yet still placed glyph by glyph.
  struct Case {
    const char *what;
    plat::EngFaceSpec face;
    int degrees;
    bool mirrored;
    FLONG accel;
    TypeList first, second;
    bool cached;
  } cases[] = {
      {"an end-user face", eudc, 0, false, SO_HORIZONTAL, {0x57, 0x57}, {0x57, 0x57}, false},
      {"mirrored text", {}, 0, true, SO_HORIZONTAL, {0x57, 0x57}, {0x57, 0x57}, false},
      {"rotated text", {}, 90, false, SO_HORIZONTAL, {0x53, 0x53}, {0x53, 0x53}, true},
      {"vertical text", {}, 0, false, SO_VERTICAL, {0x53, 0x53}, {0x53, 0x53}, true},
  };
  for (const Case &c : cases) {
    NewPage();
    FONTOBJ *font = Font(c.face, grtest::TextMatrix(50, c.degrees, c.mirrored));
    plat::EngStringSpec spec{u"ab", {100, 200}};
    spec.accel = c.accel;
    EXPECT_EQ(Glyphs(String(font, spec), font), c.first) << c.what;
    // Two stands for the a and the b. The new page before each case lets the count start from
    // zero.
    EXPECT_EQ(device_->GlyphCount, c.cached ? 2 : 0) << c.what;
    const auto records = Records();
    const auto &second = records.back().bytes;
    EXPECT_EQ(second[2], 8) << c.what;
    EXPECT_NE(Read32(second, 52), 0u) << c.what << ": sent with data";
    EXPECT_EQ(Glyphs(String(font, spec), font), c.second) << c.what;
    const auto again = Records();
    // 0x48 is 0x08 with 0x40 added, the mark of a glyph sent without data. Its length at offset 52
    // is then zero.
    EXPECT_EQ(again.back().bytes[2], c.cached ? 0x48 : 8) << c.what << ": a kept glyph is referenced without data";
    EXPECT_EQ(Read32(again.back().bytes, 52) == 0, c.cached) << c.what;
  }
}

TEST_F(GlyphDownloadTest, AfterAKeptGlyphTheNextNewOneCarriesData) {
  FONTOBJ *font = Font(plat::EngFaceSpec{}, grtest::TextMatrix(50, 90));
  // Puts the a into the store, so that the next string mixes a kept glyph with a new one.
  ASSERT_TRUE(Draw(String(font, u"a"), font));
  Flushed();
  const size_t before = Records().size();
  ASSERT_TRUE(Draw(String(font, u"ab"), font));
  const auto records = Records();
  // Two records and no font select, because the font has not changed since the first string.
  ASSERT_EQ(records.size() - before, 2u);
  EXPECT_EQ(records[before].bytes[2], 0x48);
  // The 0x40 set for the a must not carry over to the b, whose bitmap the printer does not have
  // yet.
  EXPECT_EQ(records[before + 1].bytes[2], 0x08);
  EXPECT_NE(Read32(records[before + 1].bytes, 52), 0u);
}

TEST_F(GlyphDownloadTest, TheDevicesOwnFacesGoAsDeviceText) {
  // Code page 932 is Japanese, to match the Japanese face names below. The leading @ in the second
  // is the Windows form for a face used in vertical writing.
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  for (const std::u16string name : {u"\u660E\u671D", u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78"}) {
    NewPage();
    FONTOBJ *font = Font(name);
    // The whole string is one record, with no downloads even though text is set to go as bitmaps.
    EXPECT_EQ(Glyphs(String(font, u"ab"), font), (TypeList{0x52}));
    const auto selects = FontSelects(Records());
    ASSERT_FALSE(selects.empty());
    EXPECT_EQ(selects.back().type, 0x50);
  }
}

TEST_F(GlyphDownloadTest, ThePrintingApplicationsTakeDeviceText) {
  // This setting alone changes the outcome: the same face and bitmap setting gave downloads in the
  // tests above.
  device_->ApiUse = 1;
  FONTOBJ *font = Font(u"Serif");
  EXPECT_EQ(Glyphs(String(font, u"ab"), font), (TypeList{0x52}));
}

TEST_F(GlyphDownloadTest, WhenMemoryRunsOutTheGlyphsGoUncached) {
  FONTOBJ *font = Font(u"Serif");
  // Fills the cache first, so that there is something for the failed allocation to empty.
  ASSERT_TRUE(Draw(String(font, u"xy"), font));
  const SHORT generation = device_->GlyphGeneration;
  // The string's reference block comes, the first download buffer does not.
  GrHeapFailAfter(device_->Heap, 1, 1);
  // The string is still drawn in full, with each glyph carrying its own bitmap.
  EXPECT_EQ(Glyphs(String(font, u"ab"), font), (TypeList{0x57, 0x57}));
  EXPECT_EQ(device_->GlyphGeneration, generation + 1) << "the cache was emptied";
  EXPECT_EQ(device_->GlyphCount, 0);
  // Ends the simulated shortage, so the next string can be cached again.
  GrHeapFailAfter(device_->Heap, -1, 0);
  // The x was downloaded earlier on this same page. That it goes again shows the store no longer
  // counts on it.
  EXPECT_EQ(Glyphs(String(font, u"x"), font), (TypeList{0x54, 0x55})) << "the emptied cache downloads again";
}

}  // namespace
