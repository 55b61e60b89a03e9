// The printer's page images: streams written with the encoders, drawn, and
// checked at chosen pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "gr_device_fixture.h"
#include "page_print.h"
#include "record_bytes.h"
#include "records_encode.h"

using namespace grtest;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Attribute colours are written red first: the value the drawing code hands
// the encoder has red in its low byte.
DWORD AttrColour(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

struct Page {
  int width = 0, height = 0, otherRops = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
};

struct Printed {
  PagePrintResult result;
  std::vector<Page> pages;
  std::string listing;
};

bool Keep(void *context, const PageRaster &raster, std::string *) {
  Page p;
  p.width = raster.width;
  p.height = raster.height;
  p.otherRops = raster.otherRops;
  p.pixels.resize(size_t(raster.width) * raster.height);
  for (int y = 0; y < raster.height; ++y)
    std::memcpy(&p.pixels[size_t(y) * raster.width], raster.pixels + size_t(y) * raster.stride, size_t(raster.width) * 4);
  EXPECT_EQ(PageRasterPixel(raster, raster.width - 1, raster.height - 1), p.At(raster.width - 1, raster.height - 1));
  EXPECT_EQ(PageRasterPixel(raster, raster.width, 0), 0u);
  static_cast<Printed *>(context)->pages.push_back(std::move(p));
  return true;
}

Printed Print(const std::vector<uint8_t> &stream, int dpi = 600, uint64_t bound = kPagePixelBound) {
  Printed out;
  PagePrintOptions options;
  options.dpi = dpi;
  options.pixelBound = bound;
  out.result = PagePrint(stream.data(), stream.size(), options, Keep, &out,
                         [](void *c, const std::string &line) { *static_cast<std::string *>(c) += line + "\n"; },
                         &out.listing);
  return out;
}

struct Probe {
  int x, y;
  uint32_t want;
};

void ExpectPixels(const Page &page, std::initializer_list<Probe> probes, const char *what) {
  for (const Probe &p : probes)
    EXPECT_EQ(page.At(p.x, p.y), p.want) << what << " at (" << p.x << ", " << p.y << ")";
}

class PagePrintTest : public GrDeviceTest {
 protected:
  GrRecordBuffer *B() { return Buffer(); }
  // A 400 × 300 page at 600 dpi: drawn at 600 dpi, one output pixel a dot.
  void Start(DWORD width = 400, DWORD height = 300, WORD xRes = 600, WORD yRes = 600) {
    ASSERT_NE(GrPutPageStart(B(), width, height, xRes, yRes), nullptr);
  }
  void End() { ASSERT_NE(GrPutPageEnd(B()), nullptr); }
  void Colours(uint32_t foreground, uint32_t background = kWhite, SHORT kind = 1, uint32_t outline = 0) {
    DrawAttributes a = {13, kind, AttrColour(background), AttrColour(foreground), AttrColour(outline),
                        SHORT(outline ? 1 : 0), 0, 0};
    ASSERT_NE(GrPutAttributes(B(), &a), nullptr);
  }
  void Fill(LONG l, LONG t, LONG r, LONG b) {
    const RECTL box = {l, t, r, b};
    ASSERT_NE(GrPutRect(B(), &box, &box, GR_RECT_FILL), nullptr);
  }
  void Clip(LONG l, LONG t, LONG r, LONG b) {
    const RECTL box = {l, t, r, b};
    ASSERT_NE(GrPutRect(B(), &box, nullptr, GR_RECT_CLIP), nullptr);
  }
  // A path record: sub-paths of points in whole device pixels, lines, or
  // Béziers (three points a segment after the start) when `curves` is set.
  void Path(BYTE mode, const std::vector<std::vector<POINTL>> &subpaths, bool curves = false, bool closed = false) {
    DWORD size = 0;
    BYTE *r = GrReservePath(device_, 64, &size);
    ASSERT_NE(r, nullptr);
    BYTE *out = GrFirstSubpath(device_, r);
    for (const auto &points : subpaths) {
      std::vector<POINTFIX> fix;
      for (const POINTL &p : points) fix.push_back({p.x * 16, p.y * 16});
      PATHDATA data = {PD_BEGINSUBPATH | PD_ENDSUBPATH, ULONG(fix.size()), fix.data()};
      BYTE *head = out;
      out = curves ? GrPathBeziers(device_, out, r + size, &data, TRUE, 0, 0)
                   : GrPathLines(device_, out, r + size, &data, TRUE, 0, 0);
      ASSERT_NE(out, nullptr);
      gr::Put32(head, curves ? DWORD(fix.size() - 1) / 3 : DWORD(fix.size() - 1));
    }
    const DWORD length = DWORD(out - r);
    gr::PutHead(r, curves ? 0x11 : 0x12, BYTE(mode | (subpaths.size() > 1 ? 0x10 : 0) | (closed ? 0x08 : 0)), length);
    std::memset(r + 8, 0, 20);
    GrTrimRecord(B(), out);
  }
  // A span record of {y, first x, last x} spans over a destination.
  void Spans(const RECTL &target, const std::vector<std::array<LONG, 3>> &spans, bool wide, BYTE flags = 10) {
    const DWORD each = wide ? 12 : 6;
    const DWORD length = DWORD(gr::Round4(24 + each * spans.size()));
    BYTE *r = GrAllocRecord(B(), length);
    ASSERT_NE(r, nullptr);
    std::memset(r, 0, length);
    gr::PutHead(r, 0x13, BYTE(flags | (wide ? 0x10 : 0)), length);
    gr::PutRect(r + 8, target);
    BYTE *p = r + 24;
    for (const auto &s : spans)
      for (LONG v : s) wide ? gr::Put32(p, uint32_t(v)), p += 4 : (gr::Put16(p, uint16_t(v)), p += 2);
  }
  // The records behind an empty job start, as a job begins.
  std::vector<uint8_t> Stream() {
    std::vector<uint8_t> stream = {0xF3, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> &records = Flushed();
    stream.insert(stream.end(), records.begin(), records.end());
    return stream;
  }
};

TEST_F(PagePrintTest, PagesTakeTheirSizeFromThePageStartScaledToTheResolution) {
  Start(4760, 6814, 600, 600);
  End();
  Start(1000, 500, 300, 600);
  End();
  struct Case {
    int dpi;
    int w1, h1, w2, h2;
  } cases[] = {{150, 1190, 1704, 500, 125}, {300, 2380, 3407, 1000, 250}, {72, 571, 818, 240, 60}};
  const std::vector<uint8_t> stream = Stream();
  for (const Case &c : cases) {
    const Printed p = Print(stream, c.dpi);
    EXPECT_TRUE(p.result.decode.valid) << p.listing;
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.result.written, 2);
    EXPECT_EQ(p.pages[0].width, c.w1);
    EXPECT_EQ(p.pages[0].height, c.h1);
    EXPECT_EQ(p.pages[1].width, c.w2);
    EXPECT_EQ(p.pages[1].height, c.h2);
    EXPECT_EQ(p.pages[1].At(c.w2 - 1, c.h2 - 1), kWhite);
    EXPECT_NE(p.listing.find("page 2: " + std::to_string(c.w2) + " x " + std::to_string(c.h2) + " pixels at " +
                             std::to_string(c.dpi) + " dpi\n"),
              std::string::npos)
        << p.listing;
  }
}

TEST_F(PagePrintTest, APageAboveTheBoundIsRefusedAndTheOthersAreDrawn) {
  Start(400000, 400000, 600, 600);  // 100000 × 100000 at 150 dpi
  Colours(kRed);
  Fill(0, 0, 100, 100);
  End();
  Start(40, 40, 0, 600);  // no resolution to scale from
  End();
  Start(400, 400);
  Colours(kBlue);
  Fill(0, 0, 100, 100);
  End();
  const Printed p = Print(Stream(), 150);
  EXPECT_TRUE(p.result.decode.valid);
  EXPECT_EQ(p.result.failed, 2);
  EXPECT_EQ(p.result.written, 1);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].At(10, 10), kBlue);
  EXPECT_NE(p.listing.find("page 1 refused: 100000 x 100000 pixels at 150 dpi exceed the bound of 100000000 pixels"),
            std::string::npos)
      << p.listing;
  EXPECT_NE(p.listing.find("page 2 refused: its resolution is 0"), std::string::npos) << p.listing;
  // A smaller bound refuses the last page too.
  EXPECT_EQ(Print(Stream(), 150, 9999).result.written, 0);
}

TEST_F(PagePrintTest, RectanglesAndTheThreeClips) {
  Start();
  Colours(kRed);
  Fill(10, 10, 50, 50);
  Clip(100, 10, 120, 30);
  Colours(kGreen);
  Fill(90, 0, 200, 100);  // only the clip rectangle is green
  GrPutClipReset(B());
  Colours(kBlue);
  Fill(300, 10, 310, 20);
  // A triangle as the clip path: a fill of its box shows the triangle.
  Path(5, {{{200, 100}, {300, 100}, {200, 200}}}, false, true);
  Colours(kBlack);
  Fill(150, 50, 350, 250);
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u) << p.listing;
  ExpectPixels(p.pages[0],
               {{10, 10, kRed}, {49, 49, kRed}, {50, 50, kWhite}, {9, 10, kWhite},  // right and bottom exclusive
                {100, 10, kGreen}, {119, 29, kGreen}, {95, 20, kWhite}, {150, 20, kWhite}, {110, 40, kWhite},
                {305, 15, kBlue},                                                // after the reset
                {210, 110, kBlack}, {290, 102, kBlack}, {290, 190, kWhite},    // inside and outside the path
                {160, 60, kWhite}, {340, 240, kWhite}},
               "clips");
}

TEST_F(PagePrintTest, CopyAndTheMaskPairOfRasterOperations) {
  Start();
  Colours(0x808080);
  Fill(0, 0, 400, 100);
  struct Case {
    BYTE rop;
    uint32_t colour;
    uint32_t want;  // over the grey ground
  } cases[] = {{0xCC, 0x123456, 0x123456}, {0xF0, 0x123456, 0x123456}, {0xEE, 0x0000FF, 0x8080FF},
               {0x88, 0x00FF00, 0x008000}, {0x66, 0x00FF00, 0x00FF00}, {0x5A, kRed, kRed}};
  LONG x = 0;
  for (const Case &c : cases) {
    GrPutRop(B(), c.rop);
    Colours(c.colour);
    Fill(x, 0, x + 10, 10);
    x += 20;
  }
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u);
  x = 0;
  for (const Case &c : cases) {
    EXPECT_EQ(p.pages[0].At(x + 5, 5), c.want) << "rop " << int(c.rop);
    x += 20;
  }
  EXPECT_EQ(p.pages[0].otherRops, 2);
  EXPECT_NE(p.listing.find("page 1: 400 x 300 pixels at 600 dpi, other raster operations drawn as copy: 2\n"),
            std::string::npos)
      << p.listing;
}

TEST_F(PagePrintTest, BrushesAreTiledFromThePageOrigin) {
  Start();
  // A two-colour pattern of 32: the left half of every row set.
  static DeviceBrush halves;
  halves.Kind = 2;
  halves.BitsPerPixel = 1;
  halves.Size = 32;
  for (int row = 0; row < 32; ++row) std::memcpy(halves.Pattern + row * 4, "\xFF\xFF\x00\x00", 4);
  ASSERT_NE(GrPutBrush(B(), &halves), nullptr);
  GrPutColourKind(B(), 2);
  Colours(kRed, kBlue, 2);
  Fill(0, 0, 64, 10);  // opaque: red, blue, red, blue
  GrPutColourKind(B(), 1);
  Colours(kGreen, kBlue, 1);
  Fill(0, 20, 64, 30);  // transparent: green and white
  // A colour pattern: 24 bits, blue, green, red in each pixel.
  static DeviceBrush colour;
  colour.Kind = 3;
  colour.BitsPerPixel = 24;
  colour.Size = 32;
  for (int i = 0; i < 32 * 32; ++i) {
    const bool top = i / 32 < 16;
    colour.Pattern[i * 3] = top ? 0xFF : 0;  // blue in the top half
    colour.Pattern[i * 3 + 2] = top ? 0 : 0xFF;
  }
  ASSERT_NE(GrPutBrush(B(), &colour), nullptr);
  Fill(100, 40, 140, 104);  // rows 40-47 are the pattern's rows 8-15
  // A solid brush again: the attribute colour.
  DeviceBrush solid{};
  ASSERT_NE(GrPutBrush(B(), &solid), nullptr);
  Colours(kBlack);
  Fill(200, 0, 210, 10);
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u);
  ExpectPixels(p.pages[0],
               {{0, 5, kRed}, {15, 5, kRed}, {16, 5, kBlue}, {31, 5, kBlue}, {32, 5, kRed}, {48, 5, kBlue},
                {5, 25, kGreen}, {20, 25, kWhite}, {40, 25, kGreen},
                {110, 40, kBlue}, {110, 47, kBlue}, {110, 48, kRed}, {110, 63, kRed}, {110, 64, kBlue},
                {205, 5, kBlack}},
               "brushes");
}

TEST_F(PagePrintTest, PathsFillByEitherRuleAndStrokeWithThePen) {
  Start();
  // Two squares, the inner one in the same direction: even-odd leaves a hole.
  const std::vector<std::vector<POINTL>> nested = {{{10, 10}, {90, 10}, {90, 90}, {10, 90}},
                                                   {{30, 30}, {70, 30}, {70, 70}, {30, 70}}};
  Colours(kRed);
  Path(1, nested);
  auto shifted = nested;
  for (auto &s : shifted)
    for (auto &pt : s) pt.x += 100;
  Path(2, shifted);
  // Shapes wholly off the page draw nothing.
  Path(2, {{{-500, 10}, {-400, 10}, {-400, 50}}});
  Path(5, {{{10, -500}, {90, -500}, {90, -400}}}, false, true);
  Path(0, {{{-20, -20}, {-30, -30}}});
  GrPutClipReset(B());
  // A Bézier bulge below a straight edge, filled.
  Colours(kBlue);
  Path(2, {{{210, 50}, {230, 0}, {270, 0}, {290, 50}}}, true);
  // A pen of 9 pixels, butt caps, dashed 8 steps on and 8 off in units of 2.
  GrPutLineStyle(B(), 9, 0xFF00FF00, 2);
  GrPutLineCap(B(), 1);
  Colours(kGreen);
  Path(0, {{{10, 150}, {200, 150}}});
  // Stroke and fill: the fill colour inside, the outline colour on the edge.
  GrPutLineStyle(B(), 6, 0xFFFFFFFF, 1);
  Colours(kBlue, kWhite, 1, kRed);
  Path(3, {{{250, 200}, {350, 200}, {350, 280}, {250, 280}}}, false, true);
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u) << p.listing;
  ExpectPixels(p.pages[0],
               {{15, 15, kRed}, {50, 50, kWhite}, {115, 15, kRed}, {150, 50, kRed}, {5, 5, kWhite},
                {250, 40, kBlue}, {250, 15, kBlue}, {212, 10, kWhite},
                {12, 150, kGreen}, {25, 150, kGreen}, {20, 146, kGreen}, {40, 150, kWhite}, {50, 150, kGreen},
                {12, 156, kWhite},
                {300, 240, kBlue}, {300, 200, kRed}, {350, 240, kRed}, {300, 190, kWhite}},
               "paths");
}

TEST_F(PagePrintTest, SpansFillTheirLinesInsideTheDestination) {
  Start();
  Colours(kRed);
  Spans({10, 20, 30, 25}, {{20, 10, 29}, {21, 10, 29}, {22, 12, 40}}, false);
  Colours(kBlue);
  Spans({0, 0, 40000, 300}, {{100, 350, 360}, {101, 5, 5}}, true);
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u) << p.listing;
  ExpectPixels(p.pages[0],
               {{10, 20, kRed}, {29, 21, kRed}, {30, 20, kWhite}, {10, 22, kWhite}, {12, 22, kRed},
                {29, 22, kRed}, {31, 22, kWhite},  // the last span ends at the destination
                {10, 23, kWhite}, {350, 100, kBlue}, {360, 100, kBlue}, {361, 100, kWhite},
                {5, 101, kBlue}, {6, 101, kWhite}},
               "spans");
}

TEST_F(PagePrintTest, ImagesOfEveryFormatAreScaledToTheirDestination) {
  Start();
  // 1 bit, 2 × 2, with a palette {red, blue}: rows 0x40 (0 1) and 0x80 (1 0).
  const BYTE redBlue[6] = {0, 0, 0xFF, 0xFF, 0, 0};
  const BYTE bits1[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  ASSERT_NE(GrPutImagePlain(B(), 0, 0, 20, 20, 0, 0, 2, 2, 0, bits1, redBlue, FALSE), nullptr);
  // 1 bit without a palette: 0 black, 1 white.
  ASSERT_NE(GrPutImagePlain(B(), 30, 0, 20, 20, 0, 0, 2, 2, 0, bits1, nullptr, FALSE), nullptr);
  // 4 bits, 2 × 1: indices 1 and 2 of a palette.
  BYTE palette16[48] = {};
  palette16[3 * 1 + 1] = 0xFF;  // green
  palette16[3 * 2 + 2] = 0xFF;  // red
  const BYTE bits4[4] = {0x12, 0, 0, 0};
  ASSERT_NE(GrPutImagePlain(B(), 60, 0, 20, 10, 0, 0, 2, 1, 1, bits4, palette16, FALSE), nullptr);
  // 8 bits without a palette: grey levels.
  const BYTE bits8[4] = {0x00, 0x80, 0xFF, 0};
  ASSERT_NE(GrPutImagePlain(B(), 90, 0, 30, 10, 0, 0, 3, 1, 2, bits8, nullptr, FALSE), nullptr);
  // 24 bits, 2 × 2, bottom-up in memory: the last row in memory is the top.
  const BYTE bits24[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0,      // bottom row: blue, green
                           0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // top row: red, white
  ASSERT_NE(GrPutImagePlain(B(), 130, 0, 40, 40, 0, 0, 2, 2, 4, bits24 + 8, nullptr, TRUE), nullptr);
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u) << p.listing;
  ExpectPixels(p.pages[0],
               {{0, 0, kRed}, {9, 9, kRed}, {10, 0, kBlue}, {19, 9, kBlue}, {0, 10, kBlue}, {10, 10, kRed},
                {20, 0, kWhite}, {35, 5, kBlack}, {45, 5, kWhite}, {35, 15, kWhite}, {45, 15, kBlack},
                {65, 5, kGreen}, {75, 5, kRed}, {80, 5, kWhite},
                {95, 5, kBlack}, {105, 5, 0x808080}, {115, 5, kWhite},
                {135, 5, kRed}, {165, 5, kWhite}, {135, 35, kBlue}, {165, 35, kGreen}, {170, 5, kWhite}},
               "images");
}

// The masked transfer: OR a mask that is white where the image is wanted,
// then AND the image, which is white everywhere else.
TEST_F(PagePrintTest, TheMaskPairDrawsAnImageThroughItsMask) {
  Start();
  Colours(kGreen);
  Fill(0, 0, 40, 40);
  GrPutRop(B(), 0xEE);
  const BYTE mask[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // white off the diagonal
  ASSERT_NE(GrPutImagePlain(B(), 0, 0, 40, 40, 0, 0, 2, 2, 0, mask, nullptr, FALSE), nullptr);
  GrPutRop(B(), 0x88);
  const BYTE image[16] = {0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0,   // white, red
                          0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // red, white
  ASSERT_NE(GrPutImagePlain(B(), 0, 0, 40, 40, 0, 0, 2, 2, 4, image, nullptr, FALSE), nullptr);
  End();
  const Printed p = Print(Stream());
  ASSERT_EQ(p.pages.size(), 1u);
  ExpectPixels(p.pages[0], {{5, 5, kGreen}, {25, 5, kRed}, {5, 25, kRed}, {25, 25, kGreen}}, "masked image");
  EXPECT_EQ(p.pages[0].otherRops, 0);
}

TEST_F(PagePrintTest, ABrokenStreamKeepsThePagesItFinished) {
  Start();
  Colours(kRed);
  Fill(0, 0, 10, 10);
  End();
  Stream();  // the first page leaves in an element of its own
  Start();
  Fill(0, 0, 10, 10);
  End();
  std::vector<uint8_t> stream = Stream();
  stream.resize(stream.size() - 6);
  const Printed p = Print(stream);
  EXPECT_FALSE(p.result.decode.valid);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].At(5, 5), kRed);
}

}  // namespace
