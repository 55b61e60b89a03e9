// The path calls' records byte for byte: a short page of fills, strokes and
// a stroke-and-fill through the driver's entry points, every record of the
// stream compared whole, so that no change to the path encoders or to the
// state they send can alter a byte of the job.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brush.h"
#include "path_entries.h"
#include "vector_fixture.h"

namespace {

using grtest::Figure;
using grtest::MakePath;

class PathBytesTest : public grtest::VectorTest {
 protected:
  void TearDown() override {
    for (PATHOBJ *p : paths_) EngDeletePath(p);
    for (BRUSHOBJ *b : brushes_) plat::EngBrushDelete(b);
    for (CLIPOBJ *c : clips_) plat::EngClipDelete(c);
    for (XFORMOBJ *x : transforms_) plat::EngXformDelete(x);
    VectorTest::TearDown();
  }
  PATHOBJ *Keep(PATHOBJ *p) { return paths_.push_back(p), p; }
  CLIPOBJ *Keep(CLIPOBJ *c) { return clips_.push_back(c), c; }
  BRUSHOBJ *Solid(ULONG colour) {
    plat::EngBrushSpec spec;
    spec.solidColor = colour;
    spec.target = &surface_;
    spec.realize = DrvRealizeBrush;
    brushes_.push_back(plat::EngBrushCreate(spec));
    return brushes_.back();
  }
  XFORMOBJ *Scale(float s) {
    XFORML m{};
    m.eM11 = m.eM22 = s;
    transforms_.push_back(plat::EngXformCreate(m));
    return transforms_.back();
  }
  // A petal: a start point and two Béziers back to it, closed.
  PATHOBJ *Petal(LONG x, LONG y) {
    PATHOBJ *p = Keep(EngCreatePath());
    PATHOBJ_bMoveTo(p, {x, y});
    POINTFIX curves[6] = {{x + 2383, y - 287}, {x + 3040, y + 80}, {x + 3040, y},
                          {x + 3040, y - 80}, {x + 2383, y + 367}, {x, y}};
    PATHOBJ_bPolyBezierTo(p, curves, 6);
    PATHOBJ_bCloseFigure(p);
    return p;
  }
  std::vector<PATHOBJ *> paths_;
  std::vector<BRUSHOBJ *> brushes_;
  std::vector<CLIPOBJ *> clips_;
  std::vector<XFORMOBJ *> transforms_;
};

std::string Hex(const std::vector<uint8_t> &bytes) {
  std::string s;
  char two[4];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    s += two;
  }
  return s;
}

TEST_F(PathBytesTest, EveryRecordOfAPageOfPathCalls) {
  const Figure square = {{{10, 10}, {50, 10}, {50, 50}, {10, 50}}, true};
  const Figure triangle = {{{100, 100}, {200, 100}, {200, 180}}, true};
  const Figure open = {{{60, 470}, {535, 470}, {535, 472}}, false};
  POINTFIX mixed[6] = {{0, 0}, {160, 0}, {320, 160}, {480, 480}, {640, 0}, {800, 16}};
  const PATHDATA mixedBatches[2] = {{PD_BEGINSUBPATH | PD_BEZIERS, 4, mixed},
                                    {PD_ENDSUBPATH | PD_CLOSEFIGURE, 2, mixed + 4}};
  PATHOBJ *petal = Petal(4760, 4000);
  PATHOBJ *twoFigures = Keep(MakePath({square, triangle}));
  PATHOBJ *line = Keep(MakePath({open}));
  PATHOBJ *curveThenLines = Keep(plat::EngPathFromBatches(mixedBatches, 2));
  const RECTL region[2] = {{0, 0, 400, 300}, {0, 300, 200, 600}};
  CLIPOBJ *clip = Keep(plat::EngClipRects(region, 2, 41));
  FLOAT_LONG dashes[3], longer[2];
  dashes[0].l = 3, dashes[1].l = 2, dashes[2].l = 1;
  longer[0].e = 40.0f, longer[1].e = 24.0f;
  LINEATTRS dashed{};
  dashed.fl = LA_STYLED;
  dashed.cstyle = 3;
  dashed.pstyle = dashes;
  LINEATTRS wide{};
  wide.fl = LA_GEOMETRIC;
  wide.iJoin = JOIN_MITER;
  wide.iEndCap = ENDCAP_BUTT;
  wide.elWidth.e = 5.0f;
  wide.eMiterLimit = 4.0f;
  LINEATTRS geometricDashes = wide;
  geometricDashes.elWidth.e = 0.5f;
  geometricDashes.cstyle = 2;
  geometricDashes.pstyle = longer;
  LINEATTRS cosmetic{};

  // Each call and the records it adds, in order.
  ASSERT_EQ(DrvFillPath(&surface_, petal, nullptr, Solid(0x3C78C8), nullptr, 0x0D0D, FP_ALTERNATEMODE), TRUE);
  ASSERT_EQ(DrvFillPath(&surface_, petal, nullptr, Solid(0x3C78CD), nullptr, 0x0D0D, FP_WINDINGMODE), TRUE);
  ASSERT_EQ(DrvFillPath(&surface_, twoFigures, clip, Solid(0x102030), nullptr, 0x0D0D, FP_WINDINGMODE), TRUE);
  ASSERT_EQ(DrvFillPath(&surface_, curveThenLines, clip, Solid(0x102030), nullptr, 0x0D0D, FP_ALTERNATEMODE), TRUE);
  ASSERT_EQ(DrvStrokePath(&surface_, line, nullptr, nullptr, Solid(0), nullptr, &dashed, 0x0D0D), TRUE);
  ASSERT_EQ(DrvStrokePath(&surface_, line, nullptr, nullptr, Solid(0), nullptr, &dashed, 0x0D0D), TRUE);
  ASSERT_EQ(DrvStrokePath(&surface_, twoFigures, nullptr, Scale(2.0f), Solid(0x0000FF), nullptr, &wide, 0x0D0D),
            TRUE);
  ASSERT_EQ(DrvStrokePath(&surface_, line, nullptr, nullptr, Solid(0x00FF00), nullptr, &geometricDashes, 0x060D),
            TRUE);
  ASSERT_EQ(DrvStrokeAndFillPath(&surface_, twoFigures, nullptr, nullptr, Solid(0xFF0000), &cosmetic,
                                 Solid(0x00FFFF), nullptr, 0x0D0D, FP_ALTERNATEMODE),
            TRUE);
  ASSERT_EQ(DrvFillPath(&surface_, petal, nullptr, Solid(0x3C78C8), nullptr, 0x0B0B, FP_ALTERNATEMODE), TRUE);

  const std::vector<std::string> expected = {
      // The petal filled: brush, attributes, colour kind, raster operation, the Bézier record.
      "4000000100000000",
      "300C09003C78C8FFFFFF0000",
      "32020000",
      "31CC0000",
      "110009006000000029010000E8000000E701000010010000110000000200000098120000A00F000001000000E71B0000"
      "810E0000781E0000F00F0000781E0000A00F000001000000781E0000500F0000E71B00000F11000098120000A00F0000",
      // Again by the winding rule in another colour: attributes and path.
      "300C09003C78CDFFFFFF0000",
      "11000A006000000029010000E8000000E701000010010000110000000200000098120000A00F000001000000E71B0000"
      "810E0000781E0000F00F0000781E0000A00F000001000000781E0000500F0000E71B00000F11000098120000A00F0000",
      // Two figures in the region: the clip path record before them.
      "300C0900102030FFFFFF0000",
      "12001D007C00000000000000000000009001000058020000190000000300000000000000000000000000000000190000"
      "000000000000000000190000C01200000000000000000000C01200000300000000000000C012000000000000800C0000"
      "C012000000000000800C000080250000000000000000000080250000",
      // The same clip and colour: the path alone, a Bézier then lines.
      "12001A00700000000A0000000A000000C8000000B40000001600000003000000A0000000A00000000000000020030000"
      "A000000000000000200300002003000000000000A00000002003000002000000400600004006000000000000800C0000"
      "4006000000000000800C0000400B0000",
      // A cosmetic dashed line: the pen, the clip reset, black.
      "110009005C0000000000000000000000320000001E0000001000000003000000000000000000000001000000A0000000"
      "0000000040010000A0000000E0010000E0010000000000008002000000000000000000002003000010000000",
      "330201001F80FFFF",
      "34000000",
      "35000000",
      "3600000000010000",
      "37000000",
      // The same line again: nothing but the path.
      "300C0900000000FFFFFF0000",
      // A wide pen scaled by two: closed figures stroked one record each.
      "12000000400000003C000000D601000017020000D80100000900000002000000C0030000601D00000000000070210000"
      "601D00000000000070210000801D0000",
      "12000000400000003C000000D601000017020000D80100000900000002000000C0030000601D00000000000070210000"
      "601D00000000000070210000801D0000",
      "33010A00FFFFFFFF",
      "35010000",
      "3602000000040000",
      // Geometric dashes in green.
      "300C09000000FFFFFFFF0000",
      "120008004C0000000A0000000A000000C8000000B40000000C00000003000000A0000000A00000000000000020030000"
      "A000000000000000200300002003000000000000A000000020030000",
      "12000800400000000A0000000A000000C8000000B40000000900000002000000400600004006000000000000800C0000"
      "4006000000000000800C0000400B0000",
      // Stroke and fill: a solid pen, the outline colour third.
      "3302010000F0FFFF",
      "300C090000FF00FFFFFF0000",
      "12000000400000003C000000D601000017020000D80100000900000002000000C0030000601D00000000000070210000"
      "601D00000000000070210000801D0000",
      "33010100FFFFFFFF",
      "35000000",
      "36000000000A0000",
      "3010190000FFFFFFFFFFFF0000000000",
      // The petal again under another mix.
      "12001B00700000000A0000000A000000C8000000B40000001600000003000000A0000000A00000000000000020030000"
      "A000000000000000200300002003000000000000A00000002003000002000000400600004006000000000000800C0000"
      "4006000000000000800C0000400B0000",
      "300801003C78C800",
      "32010000",
      "31AA0000",
      "110009006000000029010000E8000000E701000010010000110000000200000098120000A00F000001000000E71B0000"
      "810E0000781E0000F00F0000781E0000A00F000001000000781E0000500F0000E71B00000F11000098120000A00F0000",
  };
  const auto records = Records();
  std::vector<std::string> got;
  for (const auto &r : records) {
    EXPECT_EQ(r.fault, "") << Hex(r.bytes);
    got.push_back(Hex(r.bytes));
  }
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "record " << i;
}

}  // namespace
