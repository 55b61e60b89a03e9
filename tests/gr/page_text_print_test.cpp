// The printer's text: device text drawn with the installed faces, glyph
// outlines, and glyph bitmaps sent with their string, downloaded into the
// glyph store and referenced by code, from streams the encoders write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gr_device_fixture.h"
#include "page_print.h"
#include "record_bytes.h"
#include "records_encode.h"

using namespace grtest;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000;

struct TextPage {
  int missingGlyphs = 0;
  std::vector<uint32_t> pixels;
  int width = 0;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

struct TextPrint {
  std::vector<TextPage> pages;
  std::string listing;
  bool valid = false;
};

// Drawn at 600 dpi: one output pixel a device pixel.
TextPrint PrintText(const std::vector<uint8_t> &stream) {
  TextPrint out;
  PagePrintOptions options;
  options.dpi = 600;
  const auto keep = [](void *context, const PageRaster &raster, std::string *) {
    TextPage p;
    p.width = raster.width;
    p.missingGlyphs = raster.missingGlyphs;
    for (int y = 0; y < raster.height; ++y)
      for (int x = 0; x < raster.width; ++x) p.pixels.push_back(PageRasterPixel(raster, x, y));
    static_cast<TextPrint *>(context)->pages.push_back(std::move(p));
    return true;
  };
  const auto list = [](void *c, const std::string &line) { *static_cast<std::string *>(c) += line + "\n"; };
  out.valid = PagePrint(stream.data(), stream.size(), options, keep, &out, list, &out.listing).decode.valid;
  return out;
}

struct Probe {
  int x, y;
  uint32_t want;
  const char *what;
};

void ExpectProbes(const TextPage &page, std::initializer_list<Probe> probes) {
  for (const Probe &p : probes) EXPECT_EQ(page.At(p.x, p.y), p.want) << p.what << " at (" << p.x << ", " << p.y << ")";
}

class PageTextPrintTest : public GrDeviceTest {
 protected:
  GrRecordBuffer *B() { return Buffer(); }
  void Start() { ASSERT_NE(GrPutPageStart(B(), 1000, 600, 600, 600), nullptr); }
  void End() { ASSERT_NE(GrPutPageEnd(B()), nullptr); }
  void Ink(uint32_t rgb) {
    const DWORD colour = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;  // red first
    DrawAttributes a = {13, 1, 0xFFFFFF, colour, 0, 0, 0, 0};
    ASSERT_NE(GrPutAttributes(B(), &a), nullptr);
  }
  FontDescription Font(const char *face, SHORT em, SHORT rotation = 0, signed char mode = 2) {
    FontDescription f{};
    f.TextMode = mode;
    f.Weight = 700;
    f.Rotation = rotation;
    f.EmHeight = f.EmWidth = em;
    f.TextKind = 2;
    std::strncpy(f.FaceName, face, sizeof f.FaceName - 1);
    std::strncpy(f.FamilyName, face, sizeof f.FamilyName - 1);
    return f;
  }
  void DeviceFont(const char *face, SHORT em, SHORT rotation = 0) {
    const FontDescription f = Font(face, em, rotation);
    ASSERT_NE(GrPutFontSelect(B(), &f), nullptr);
  }
  void BitmapFont(const char *face) {
    const FontDescription f = Font(face, 40, 0, 5);
    ASSERT_NE(GrPutBitmapFontSelect(B(), &f), nullptr);
  }
  // The records behind an empty job start, as a job begins.
  std::vector<uint8_t> Stream() {
    std::vector<uint8_t> stream = {0xF3, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> &records = Flushed();
    stream.insert(stream.end(), records.begin(), records.end());
    return stream;
  }
};

// NimbusSans-Bold at an em of 200 pixels: its ascender (1070 of 1000) puts
// the baseline 214 pixels below a cell's top; "I" is inked from 12.6 to
// 42.6 pixels right of its pen and 145.8 up; "L" has its stem from 16 to
// about 45 and its foot along the baseline to 115.8.
TEST_F(PageTextPrintTest, DeviceTextIsDrawnWithTheSelectedFace) {
  Start();
  Ink(kRed);
  DeviceFont("NimbusSans-Bold", 200);
  const WORD codes[] = {'I', 'L'};
  const SHORT advances[] = {300, 0};
  const RECTL run = {100, 50, 700, 300};
  ASSERT_NE(GrPutTextRun(B(), &run, 100, 50, codes, advances, 2, 2), nullptr);
  const RECTL cell = {100, 350, 300, 550};
  Ink(kBlack);
  ASSERT_NE(GrPutChar(B(), &cell, 800, 300, 'I'), nullptr);
  End();
  // The same string turned a quarter anticlockwise: the cell's top-left
  // puts the baseline point 214 pixels to its right.
  Start();
  DeviceFont("NimbusSans-Bold", 200, 90);
  ASSERT_NE(GrPutTextRun(B(), &run, 500, 400, codes, advances, 1, 1), nullptr);
  End();
  const TextPrint p = PrintText(Stream());
  ASSERT_TRUE(p.valid) << p.listing;
  ASSERT_EQ(p.pages.size(), 2u) << p.listing;
  ExpectProbes(p.pages[0], {{127, 200, kRed, "the I's stem"},
                            {105, 200, kWhite, "left of the I"},
                            {127, 110, kWhite, "above the I"},
                            {127, 270, kWhite, "below the baseline"},
                            {430, 200, kRed, "the L's stem, one advance on"},
                            {500, 255, kRed, "the L's foot"},
                            {500, 200, kWhite, "above the L's foot"},
                            {827, 450, kBlack, "a character record's I"},
                            {827, 300 + 214 + 10, kWhite, "below its baseline"}});
  // Turned: the stem runs left from the baseline point (714, 400), across
  // the rows 12.6 to 42.6 above it.
  ExpectProbes(p.pages[1], {{650, 373, kBlack, "the turned stem"},
                            {650, 410, kWhite, "below the turned stem"},
                            {540, 373, kWhite, "past the turned I's top"}});
}

TEST_F(PageTextPrintTest, AFaceNotInstalledIsDrawnInTheLookItAsksFor) {
  // Strings of "I": a serif and a sans face found by name, names found by
  // none, and a device face's name.
  Start();
  Ink(kBlack);
  const WORD code = 'I';
  const SHORT advance = 0;
  const RECTL run = {0, 0, 1000, 600};
  struct Face {
    const char *name;
    BYTE pitchAndFamily;
    LONG x;
  } faces[] = {{"NimbusRoman-Regular", 0, 20},  {"NimbusSans-Regular", 0, 210}, {"No Such Roman", 0x12, 400},
               {"No Such Face", 0x22, 590},
               {"\x96\xBE\x92\xA9", 0x22, 780}};  // the serif device face, in the Japanese code page
  for (const Face &f : faces) {
    FontDescription d = Font(f.name, 200);
    d.Weight = 400;
    d.PitchAndFamily = f.pitchAndFamily;
    ASSERT_NE(GrPutFontSelect(B(), &d), nullptr);
    ASSERT_NE(GrPutTextRun(B(), &run, f.x, 50, &code, &advance, 1, 1), nullptr);
  }
  End();
  const TextPrint p = PrintText(Stream());
  ASSERT_EQ(p.pages.size(), 1u) << p.listing;
  // Where each I's ink starts and ends on a row just above the baselines
  // (the serif face's at 260.6, the sans face's at 265).
  const auto columns = [&](LONG from) {
    int first = -1, last = -1;
    for (int x = from; x < from + 150; ++x)
      if (p.pages[0].At(x, 257) == kBlack) last = x, first = first < 0 ? x : first;
    return std::make_pair(first - from, last - from);
  };
  const auto roman = columns(20), sans = columns(210), romanLook = columns(400), sansLook = columns(590);
  EXPECT_GT(roman.second - roman.first, 50) << "the serif I's feet reach wide";
  EXPECT_LT(sans.second - sans.first, 30) << "the sans I is its stem";
  EXPECT_EQ(romanLook, roman) << "a roman family looks serif";
  EXPECT_EQ(sansLook, sans) << "any other family looks sans";
  EXPECT_EQ(columns(780), roman) << "the serif device face, whatever its family";
}

TEST_F(PageTextPrintTest, GlyphOutlinesAreFilledFromTheirBox) {
  Start();
  Ink(kBlack);
  // A 20-pixel square and, inside it, a 10-pixel hole wound the other way,
  // in 28.4 fixed point from the box's top-left.
  std::vector<BYTE> outline(4 + 2 * (12 + 3 * 12));
  BYTE *o = outline.data();
  gr::Put32(o, 0);
  const LONG squares[2][4][2] = {{{0, 0}, {320, 0}, {320, 320}, {0, 320}}, {{80, 80}, {80, 240}, {240, 240}, {240, 80}}};
  size_t at = 4;
  for (const auto &sq : squares) {
    gr::Put32(o + at, 3), gr::Put32(o + at + 4, uint32_t(sq[0][0])), gr::Put32(o + at + 8, uint32_t(sq[0][1]));
    at += 12;
    for (int i = 1; i < 4; ++i, at += 12)
      gr::Put32(o + at, 0), gr::Put32(o + at + 4, uint32_t(sq[i][0])), gr::Put32(o + at + 8, uint32_t(sq[i][1]));
  }
  const RECTL box = {200, 100, 220, 120};
  ASSERT_NE(GrPutGlyphOutline(B(), &box, 200, 100, 'A', outline.data(), DWORD(outline.size())), nullptr);
  End();
  const TextPrint p = PrintText(Stream());
  ASSERT_EQ(p.pages.size(), 1u) << p.listing;
  ExpectProbes(p.pages[0], {{202, 102, kBlack, "the square"},
                            {217, 117, kBlack, "the square's far corner"},
                            {210, 110, kWhite, "the hole"},
                            {221, 110, kWhite, "right of the box"},
                            {199, 110, kWhite, "left of the box"}});
}

// A glyph of 16 × 3 pixels: a full row, a row of its left half, a row of
// its right byte's last bit.
const BYTE kGlyph[6] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01};
// Packed: a repeat of 3 × 0xFF, then two zeros before a literal 0x01.
const BYTE kPacked[4] = {0x81, 0xFF, 0x10, 0x01};

TEST_F(PageTextPrintTest, GlyphBitmapsAreDrawnKeptAndReferenced) {
  Start();
  Ink(kBlack);
  BitmapFont("Serif");
  const SIZEL size = {16, 3};
  const RECTL box = {0, 0, 16, 3};
  // Sent with its string, not kept: drawn at its box's top-left.
  ASSERT_NE(GrPutGlyphBitmap(B(), FALSE, &box, 8, 'a', 10, 10, 10, 10, size, kGlyph, 8, 6, FALSE), nullptr);
  // Packed and kept, then referenced without data.
  ASSERT_NE(GrPutGlyphBitmap(B(), TRUE, &box, 8, 'b', 50, 10, 50, 10, size, kPacked, 4, 4, TRUE), nullptr);
  ASSERT_NE(GrPutGlyphBitmap(B(), TRUE, &box, 8 | 0x40, 'b', 90, 10, 90, 10, size, nullptr, 0, 0, FALSE), nullptr);
  // Downloaded, then two references, the second 40 right and 20 down.
  ASSERT_NE(GrPutGlyphDownload(B(), 8, 'c', size, kPacked, 4, 4, TRUE), nullptr);
  const GrGlyphRef refs[] = {{0, 0, 'c'}, {40, 20, 'c'}, {40, 0, 'x'}};
  ASSERT_NE(GrPutGlyphRefs(B(), &box, 8, 10, 100, refs, 3), nullptr);
  // Glyph-index codes are another kind of code: 'c' as an index was never
  // downloaded; nor under another bitmap font.
  ASSERT_NE(GrPutGlyphRefs(B(), &box, 4, 10, 200, refs, 1), nullptr);
  BitmapFont("Sans");
  ASSERT_NE(GrPutGlyphRefs(B(), &box, 8, 10, 300, refs, 1), nullptr);
  End();
  // The next page's store starts empty.
  Start();
  BitmapFont("Serif");
  ASSERT_NE(GrPutGlyphRefs(B(), &box, 8, 10, 100, refs, 1), nullptr);
  End();
  const TextPrint p = PrintText(Stream());
  ASSERT_TRUE(p.valid) << p.listing;
  ASSERT_EQ(p.pages.size(), 2u) << p.listing;
  const TextPage &page = p.pages[0];
  for (const LONG x : {10, 50, 90}) {
    ExpectProbes(page, {{int(x), 10, kBlack, "first row, left"},
                        {int(x) + 15, 10, kBlack, "first row, right"},
                        {int(x) + 7, 11, kBlack, "second row's left half"},
                        {int(x) + 8, 11, kWhite, "second row's right half"},
                        {int(x) + 14, 12, kWhite, "third row"},
                        {int(x) + 15, 12, kBlack, "third row's last bit"},
                        {int(x) + 16, 10, kWhite, "right of the glyph"}});
  }
  ExpectProbes(page, {{10, 100, kBlack, "the first reference"},
                      {50, 120, kBlack, "the second, moved by its step"},
                      {50, 100, kWhite, "not at the first reference's row"},
                      {10, 200, kWhite, "an index is not a character"},
                      {10, 300, kWhite, "another bitmap font"}});
  EXPECT_EQ(page.missingGlyphs, 3);
  EXPECT_EQ(p.pages[1].missingGlyphs, 1);
  EXPECT_EQ(p.pages[1].At(10, 100), kWhite);
  EXPECT_NE(p.listing.find("glyphs referenced but not downloaded: 3"), std::string::npos) << p.listing;
}

}  // namespace
