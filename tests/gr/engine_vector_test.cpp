// The engine's vector objects as a driver sees them: path batches, clip
// enumeration, brushes realised on first use, and the engine's own drawing
// of paths on bitmaps of every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <vector>

#include "plat/engine_vector.h"

namespace {

class EngineVectorTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(plat::EngLiveVectorObjects(), 0u); }
};

std::vector<PATHDATA> Enumerate(PATHOBJ *path, std::vector<std::vector<POINTFIX>> *points) {
  std::vector<PATHDATA> batches;
  PATHOBJ_vEnumStart(path);
  PATHDATA d;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &d);
    batches.push_back(d);
    points->emplace_back(d.pptfx, d.pptfx + d.count);
  }
  return batches;
}

TEST_F(EngineVectorTest, PathsComeInBatchesOfOneKind) {
  PATHOBJ *path = EngCreatePath();
  std::vector<POINTFIX> lines(200), curves(6);
  for (int i = 0; i < 200; ++i) lines[i] = {i * 16, (i % 3) * 16};
  for (int i = 0; i < 6; ++i) curves[i] = {-i * 8, 400 + i};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path, {5, 7}));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path, lines.data(), 200));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path, curves.data(), 6));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path));
  ASSERT_TRUE(PATHOBJ_bMoveTo(path, {0, 0}));
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(path, curves.data(), 4)) << "Béziers come in threes";
  EXPECT_EQ(path->cCurves, 202u);
  std::vector<std::vector<POINTFIX>> points;
  const auto batches = Enumerate(path, &points);
  struct Want {
    FLONG flags;
    ULONG count;
  } want[] = {{PD_BEGINSUBPATH, 97}, {0, 96}, {0, 8}, {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 6},
              {PD_BEGINSUBPATH | PD_ENDSUBPATH, 1}};
  ASSERT_EQ(batches.size(), std::size(want));
  for (size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].flags, want[i].flags) << i;
    EXPECT_EQ(batches[i].count, want[i].count) << i;
  }
  EXPECT_EQ(points[0][0].x, 5);
  EXPECT_EQ(points[3][5].y, 405);
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  EXPECT_EQ(b.xLeft, -40);
  EXPECT_EQ(b.yTop, 0);
  EXPECT_EQ(b.xRight, 199 * 16);
  EXPECT_EQ(b.yBottom, 405);
  EngDeletePath(path);
}

TEST_F(EngineVectorTest, ClipsEnumerateOneRectangleACall) {
  const RECTL rects[3] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 5, 25}};
  CLIPOBJ *clip = plat::EngClipRects(rects, 3, 0);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip->rclBounds.right, 30);
  EXPECT_EQ(clip->rclBounds.bottom, 25);
  struct {
    ULONG c;
    RECTL arcl[8];
  } room;
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0), 3u);
  std::vector<BOOL> answers;
  std::vector<LONG> lefts;
  for (int i = 0; i < 4; ++i) {
    answers.push_back(CLIPOBJ_bEnum(clip, sizeof room, reinterpret_cast<ULONG *>(&room)));
    EXPECT_LE(room.c, 1u);
    if (room.c) lefts.push_back(room.arcl[0].left);
  }
  EXPECT_EQ(answers, (std::vector<BOOL>{TRUE, TRUE, FALSE, FALSE}));
  EXPECT_EQ(lefts, (std::vector<LONG>{0, 20, 0}));
  PATHOBJ *outline = CLIPOBJ_ppoGetPath(clip);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->cCurves, 9u);
  EngDeletePath(outline);
  plat::EngClipDelete(clip);

  CLIPOBJ *rect = plat::EngClipRect({1, 2, 3, 4}, 9);
  EXPECT_EQ(CLIPOBJ_ppoGetPath(rect), nullptr);
  plat::EngClipDelete(rect);

  // A circle of radius 20 around (50, 50): its region holds the centre, not
  // the corner of its box.
  PATHOBJ *circle = EngCreatePath();
  PATHOBJ_bMoveTo(circle, {70 * 16, 50 * 16});
  std::vector<POINTFIX> ring;
  for (int i = 1; i <= 64; ++i)
    ring.push_back({LONG(std::lround((50 + 20 * std::cos(i * M_PI / 32)) * 16)),
                    LONG(std::lround((50 + 20 * std::sin(i * M_PI / 32)) * 16))});
  PATHOBJ_bPolyLineTo(circle, ring.data(), ULONG(ring.size()));
  PATHOBJ_bCloseFigure(circle);
  CLIPOBJ *round = plat::EngClipFromPath(circle, true, {0, 0, 200, 200}, 0);
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->iDComplexity, DC_COMPLEX);
  EXPECT_NEAR(round->rclBounds.left, 30, 1);
  EXPECT_NEAR(round->rclBounds.bottom, 70, 1);
  bool centre = false, corner = false;
  CLIPOBJ_cEnumStart(round, FALSE, CT_RECTANGLES, CD_ANY, 0);
  for (bool more = true; more;) {
    more = CLIPOBJ_bEnum(round, sizeof room, reinterpret_cast<ULONG *>(&room));
    for (ULONG i = 0; i < room.c; ++i) {
      const RECTL &r = room.arcl[i];
      centre = centre || (r.left <= 50 && 50 < r.right && r.top <= 50 && 50 < r.bottom);
      corner = corner || (r.left <= 31 && 31 < r.right && r.top <= 31 && 31 < r.bottom);
    }
  }
  EXPECT_TRUE(centre);
  EXPECT_FALSE(corner);
  PATHOBJ *outline2 = CLIPOBJ_ppoGetPath(round);
  EXPECT_EQ(outline2->cCurves, circle->cCurves) << "the outline is the path";
  EngDeletePath(outline2);
  plat::EngClipDelete(round);
  EngDeletePath(circle);
}

// Two squares drawn the same way round overlap in the middle: the winding
// rule fills the overlap, the alternate rule leaves it.
TEST_F(EngineVectorTest, TheEngineFillsPathsOnBitmapsOfEveryFormat) {
  PATHOBJ *path = EngCreatePath();
  for (LONG at : {2, 6}) {
    POINTFIX corners[3] = {{(at + 8) * 16, at * 16}, {(at + 8) * 16, (at + 8) * 16}, {at * 16, (at + 8) * 16}};
    PATHOBJ_bMoveTo(path, {at * 16, at * 16});
    PATHOBJ_bPolyLineTo(path, corners, 3);
    PATHOBJ_bCloseFigure(path);
  }
  struct Case {
    ULONG format;
    int bits;
    ULONG colour;
  } cases[] = {{BMF_1BPP, 1, 1}, {BMF_4BPP, 4, 0xA}, {BMF_8BPP, 8, 0x5C}, {BMF_16BPP, 16, 0x7C1F},
               {BMF_24BPP, 24, 0x123456}, {BMF_32BPP, 32, 0x89ABCDEF}};
  for (const Case &c : cases) {
    for (FLONG mode : {FP_WINDINGMODE, FP_ALTERNATEMODE}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, mode " << mode);
      const LONG stride = (16 * c.bits + 31) / 32 * 4;
      std::vector<BYTE> bits(size_t(stride) * 16, 0);
      SURFOBJ s{};
      s.sizlBitmap = {16, 16};
      s.iBitmapFormat = c.format;
      s.pvBits = bits.data();
      s.pvScan0 = bits.data() + 15 * stride;  // bottom-up
      s.lDelta = -stride;
      s.cjBits = ULONG(bits.size());
      s.iType = STYPE_BITMAP;
      BRUSHOBJ *brush = plat::EngBrushCreate({c.colour});
      ASSERT_TRUE(EngFillPath(&s, path, nullptr, brush, nullptr, 0x0D0D, mode));
      const auto Pixel = [&](int x, int y) {
        const BYTE *row = static_cast<BYTE *>(s.pvScan0) + y * s.lDelta;
        ULONG v = 0;
        for (int i = 0; i < std::max(c.bits, 8) / 8; ++i) v |= ULONG(row[x * c.bits / 8 + i]) << (8 * i);
        if (c.bits < 8) v = (v >> (8 - c.bits - (x * c.bits) % 8)) & ((1u << c.bits) - 1);
        return v;
      };
      const ULONG want = c.bits == 32 ? c.colour : c.colour & ((1ull << c.bits) - 1);
      EXPECT_EQ(Pixel(3, 3), want);                                   // first square only
      EXPECT_EQ(Pixel(8, 8), mode == FP_WINDINGMODE ? want : 0u);     // the overlap
      EXPECT_EQ(Pixel(1, 1), 0u);
      EXPECT_EQ(bits[size_t(15 * stride)], 0) << "row 0 is at the end of a bottom-up bitmap";
      plat::EngBrushDelete(brush);
    }
  }
  // A stroke inside a clip: nothing outside the clip is touched.
  std::vector<BYTE> bits(16 * 3 * 16, 0);
  SURFOBJ s{};
  s.sizlBitmap = {16, 16};
  s.iBitmapFormat = BMF_24BPP;
  s.pvBits = s.pvScan0 = bits.data();
  s.lDelta = 48;
  s.iType = STYPE_BITMAP;
  BRUSHOBJ *white = plat::EngBrushCreate({0xFFFFFF});
  CLIPOBJ *left = plat::EngClipRect({0, 0, 5, 16}, 1);
  LINEATTRS pen{};
  ASSERT_TRUE(EngStrokePath(&s, path, left, nullptr, white, nullptr, &pen, 0x0D0D));
  EXPECT_EQ(bits[2 * 48 + 3 * 3], 0xFF);  // the first square's top edge, inside
  EXPECT_EQ(bits[2 * 48 + 3 * 7], 0);     // the same edge, outside
  plat::EngClipDelete(left);
  plat::EngBrushDelete(white);
  EngDeletePath(path);
}

// Checks that a clip made from the path over the limit enumerates exactly
// the pixels a fill of the path paints inside the limit, and that its
// bounds are their box; returns the clip's bounds.
RECTL ExpectClipHoldsItsFill(PATHOBJ *path, bool winding, const RECTL &limit) {
  const LONG kWidth = limit.right, kHeight = limit.bottom, kStride = (kWidth + 4) / 4 * 4;
  std::vector<BYTE> bits(size_t(kStride) * size_t(kHeight), 0);
  SURFOBJ s{};
  s.sizlBitmap = {kWidth, kHeight};
  s.iBitmapFormat = BMF_8BPP;
  s.pvBits = s.pvScan0 = bits.data();
  s.lDelta = kStride;
  s.cjBits = ULONG(bits.size());
  s.iType = STYPE_BITMAP;
  BRUSHOBJ *brush = plat::EngBrushCreate({1});
  EXPECT_TRUE(EngFillPath(&s, path, nullptr, brush, nullptr, 0x0D0D, winding ? FP_WINDINGMODE : FP_ALTERNATEMODE));
  plat::EngBrushDelete(brush);
  // Pixels outside the limit are none of the clip's.
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      if (x < limit.left || y < limit.top) bits[size_t(y * kStride + x)] = 0;
  CLIPOBJ *clip = plat::EngClipFromPath(path, winding, limit, 9);
  EXPECT_NE(clip, nullptr);
  if (clip == nullptr) return RECTL{};
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip->iUniq, 9u);
  std::vector<int> covered(bits.size(), 0);
  ENUMRECTS room;
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  LONG lastTop = std::numeric_limits<LONG>::min();
  for (bool more = true; more;) {
    more = CLIPOBJ_bEnum(clip, sizeof room, reinterpret_cast<ULONG *>(&room));
    for (ULONG i = 0; i < room.c; ++i) {
      EXPECT_GE(room.arcl[i].top, lastTop) << "rectangles come top to bottom";
      lastTop = room.arcl[i].top;
      for (LONG y = room.arcl[i].top; y < room.arcl[i].bottom; ++y)
        for (LONG x = room.arcl[i].left; x < room.arcl[i].right; ++x) covered[size_t(y * kStride + x)] += 1;
    }
  }
  int wrong = 0;
  RECTL painted = {kWidth, kHeight, 0, 0};
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      wrong += covered[size_t(y * kStride + x)] != bits[size_t(y * kStride + x)];
      if (!bits[size_t(y * kStride + x)]) continue;
      painted = {std::min(painted.left, x), std::min(painted.top, y), std::max(painted.right, x + 1),
                 std::max(painted.bottom, y + 1)};
    }
  if (painted.right == 0) painted = RECTL{};
  EXPECT_EQ(wrong, 0);
  const RECTL bounds = clip->rclBounds;
  EXPECT_EQ(bounds.left, painted.left);
  EXPECT_EQ(bounds.top, painted.top);
  EXPECT_EQ(bounds.right, painted.right);
  EXPECT_EQ(bounds.bottom, painted.bottom);
  plat::EngClipDelete(clip);
  return bounds;
}

// A clip made from a path holds exactly the pixels a fill of that path
// paints, whatever the path's shape, fill rule or place on the surface:
// widths not a multiple of a word, paths reaching past the surface, and a
// tall surface whose rendering for the clip takes several strips.
TEST_F(EngineVectorTest, AClipFromAPathHoldsThePixelsItsFillPaints) {
  struct Size {
    LONG width, height;
    int trials;
  } sizes[] = {{131, 77, 60}, {509, 1100, 4}};
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  for (const Size &size : sizes) {
    const LONG kWidth = size.width, kHeight = size.height;
    for (int trial = 0; trial < size.trials; ++trial) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", trial " << trial);
      PATHOBJ *path = EngCreatePath();
      auto point = [&] { return POINTFIX{next((kWidth + 40) * 16) - 20 * 16, next((kHeight + 40) * 16) - 20 * 16}; };
      for (int figure = 0, figures = 1 + next(3); figure < figures; ++figure) {
        PATHOBJ_bMoveTo(path, point());
        std::vector<POINTFIX> points(size_t(3 * (1 + next(4))));
        for (POINTFIX &p : points) p = point();
        if (trial % 2) PATHOBJ_bPolyBezierTo(path, points.data(), ULONG(points.size()));
        else PATHOBJ_bPolyLineTo(path, points.data(), ULONG(points.size()));
        if (next(3)) PATHOBJ_bCloseFigure(path);  // a fill closes an open figure too
      }
      const RECTL bounds = ExpectClipHoldsItsFill(path, trial % 4 < 2, {0, 0, kWidth, kHeight});
      EXPECT_GT(bounds.right - bounds.left, 0) << "the path covers some of the surface";
      EngDeletePath(path);
    }
  }
}

// A circle of four Béziers around (cx, cy) in pixels, radius r, with one
// control point nudged by `nudge` (1/16 pixel).
PATHOBJ *Circle(double cx, double cy, double r, FIX nudge) {
  const double k = 0.5523 * r;
  auto at = [](double x, double y) { return POINTFIX{FIX(std::lround(x * 16)), FIX(std::lround(y * 16))}; };
  PATHOBJ *path = EngCreatePath();
  PATHOBJ_bMoveTo(path, at(cx + r, cy));
  POINTFIX curves[12] = {at(cx + r, cy + k), at(cx + k, cy + r), at(cx, cy + r), at(cx - k, cy + r),
                         at(cx - r, cy + k), at(cx - r, cy),     at(cx - r, cy - k), at(cx - k, cy - r),
                         at(cx, cy - r),     at(cx + k, cy - r), at(cx + r, cy - k), at(cx + r, cy)};
  curves[4].x += nudge;
  PATHOBJ_bPolyBezierTo(path, curves, 12);
  PATHOBJ_bCloseFigure(path);
  return path;
}

// A five-pointed star drawn in one stroke: its middle is inside by the
// winding rule and outside by the alternate one.
PATHOBJ *Star(double cx, double cy, double r) {
  PATHOBJ *path = EngCreatePath();
  POINTFIX points[5];
  for (int i = 0; i < 5; ++i) {
    const double a = 3.14159265358979 * (0.5 + 0.8 * i);
    points[i] = {FIX(std::lround((cx + r * std::cos(a)) * 16)), FIX(std::lround((cy - r * std::sin(a)) * 16))};
  }
  PATHOBJ_bMoveTo(path, points[0]);
  PATHOBJ_bPolyLineTo(path, points + 1, 4);
  PATHOBJ_bCloseFigure(path);
  return path;
}

// Clips are made from paths in this order, each checked against the pixels
// its fill paints, so that a region kept from one clip is handed only to a
// clip of the same path, fill rule and limit: the same circle made again
// (as a new path object), then changed by a sixteenth of a pixel, by fill
// rule and by limit, and paths of other sizes and places between.
TEST_F(EngineVectorTest, AClipMadeAgainFromTheSamePathHasTheSameRegion) {
  const RECTL whole = {0, 0, 160, 120};
  struct Step {
    const char *name;
    PATHOBJ *(*make)();
    bool winding;
    RECTL limit;
    bool madeBefore;  // a clip of the same path made (and its rectangles never asked for) just before
  } steps[] = {
      {"circle", [] { return Circle(70, 60, 45.3, 0); }, true, whole, false},
      {"the circle again", [] { return Circle(70, 60, 45.3, 0); }, true, whole, false},
      {"the circle after an unenumerated clip", [] { return Circle(70, 60, 45.3, 0); }, true, whole, true},
      {"the circle nudged", [] { return Circle(70, 60, 45.3, -1); }, true, whole, false},
      {"the circle nudged back", [] { return Circle(70, 60, 45.3, 0); }, true, whole, true},
      {"the circle by the alternate rule", [] { return Circle(70, 60, 45.3, 0); }, false, whole, false},
      {"the circle within a smaller limit", [] { return Circle(70, 60, 45.3, 0); }, false, {20, 30, 160, 120}, false},
      {"star, winding", [] { return Star(80, 62, 55); }, true, whole, false},
      {"star, alternate", [] { return Star(80, 62, 55); }, false, whole, false},
      {"star, winding again", [] { return Star(80, 62, 55); }, true, whole, true},
      {"tiny", [] { return Circle(10.5, 10.5, 1.2, 0); }, true, whole, false},
      {"off the surface's corner", [] { return Circle(150, 115, 30, 0); }, true, whole, false},
      {"larger than the surface", [] { return Circle(80, 60, 4000, 0); }, false, whole, false},
      {"beside the surface", [] { return Circle(-50, 60, 20, 0); }, true, whole, false},
      {"the first circle once more", [] { return Circle(70, 60, 45.3, 0); }, true, whole, false},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    PATHOBJ *path = step.make();
    if (step.madeBefore) plat::EngClipDelete(plat::EngClipFromPath(path, step.winding, step.limit, 3));
    ExpectClipHoldsItsFill(path, step.winding, step.limit);
    EngDeletePath(path);
  }
}

// A path that fills no pixel centre (a sliver between two rows) or lies
// beside the surface gives a region of no rectangles with empty bounds.
TEST_F(EngineVectorTest, AClipFromAPathThatFillsNothingIsEmpty) {
  struct Case {
    const char *name;
    POINTFIX corners[3];
  } cases[] = {
      {"sliver between pixel centres", {{20 * 16 + 9, 10 * 16 + 9}, {90 * 16, 10 * 16 + 10}, {20 * 16 + 9, 10 * 16 + 11}}},
      {"left of the surface", {{-60 * 16, 5 * 16}, {-20 * 16, 5 * 16}, {-40 * 16, 50 * 16}}},
      {"below the surface", {{10 * 16, 300 * 16}, {90 * 16, 300 * 16}, {50 * 16, 380 * 16}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PATHOBJ *path = EngCreatePath();
    PATHOBJ_bMoveTo(path, c.corners[0]);
    POINTFIX rest[2] = {c.corners[1], c.corners[2]};
    PATHOBJ_bPolyLineTo(path, rest, 2);
    PATHOBJ_bCloseFigure(path);
    CLIPOBJ *clip = plat::EngClipFromPath(path, false, {0, 0, 100, 100}, 7);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
    EXPECT_EQ(clip->iUniq, 7u);
    EXPECT_EQ(clip->rclBounds.right - clip->rclBounds.left, 0);
    EXPECT_EQ(clip->rclBounds.bottom - clip->rclBounds.top, 0);
    EXPECT_EQ(CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0), 0u);
    ENUMRECTS room;
    EXPECT_FALSE(CLIPOBJ_bEnum(clip, sizeof room, reinterpret_cast<ULONG *>(&room)));
    EXPECT_EQ(room.c, 0u);
    plat::EngClipDelete(clip);
    EngDeletePath(path);
  }
}

}  // namespace
