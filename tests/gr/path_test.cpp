// Paths into path records: flags, sub-path splitting, complexity, the curve
// limit and the engine's share, malformed batches, and the path calls.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "brush.h"
#include "clip_select.h"
#include "path_encode.h"
#include "path_entries.h"
#include "record_rules.h"
#include "records_encode.h"
#include "vector_fixture.h"

namespace {

using grtest::Figure;
using grtest::MakePath;
using grtest::VectorTest;
using TypeList = std::vector<uint8_t>;

// Builds paths from figures or raw point batches, runs them through the encoders and the driver's
// path calls, and reads the records back to check types, flags, sizes and bytes. Figures are given
// in whole device units, while raw points are in sixteenths of one, so 16 is one unit. Records()
// reports what has been written since sink_.bytes was last cleared, so a test either clears the
// sink before a step or counts a running total. The device remembers the state it has sent, so the
// order of calls within a test decides which state records appear. Paths and brushes made through
// the fixture are freed by it.
const Figure kSquare = {{{10, 10}, {50, 10}, {50, 50}, {10, 50}}, true};
const Figure kOther = {{{100, 100}, {200, 100}, {200, 180}}, true};
const Figure kOpen = {{{0, 0}, {30, 40}}, false};

class PathTest : public VectorTest {
 protected:
  // Releases the paths and brushes before the base class's TearDown, because the brushes were
  // created against surface_. A path or brush from the helpers below must not be deleted by a test
  // as well, or it would be freed twice.
  void TearDown() override {
    for (PATHOBJ *p : paths_) EngDeletePath(p);
    for (BRUSHOBJ *b : brushes_) plat::EngBrushDelete(b);
    VectorTest::TearDown();
  }
  PATHOBJ *Path(const std::vector<Figure> &figures) { return paths_.push_back(MakePath(figures)), paths_.back(); }
  // Hands the batches to the engine exactly as given, flags and counts included, so a test can
  // form sequences that drawing calls would not produce.
  PATHOBJ *Batches(const std::vector<PATHDATA> &batches) {
    paths_.push_back(plat::EngPathFromBatches(batches.data(), ULONG(batches.size())));
    return paths_.back();
  }
  // The default hatch is one past the last DDI style, for a brush that is only a colour. For a
  // hatched brush, pass 0xFFFFFFFF as the colour, which marks it as not solid, and a style index.
  BRUSHOBJ *Brush(ULONG solid, ULONG hatch = HS_DDI_MAX) {
    plat::EngBrushSpec spec;
    spec.solidColor = solid;
    spec.hatch = hatch;
    spec.target = &surface_;
    spec.realize = DrvRealizeBrush;
    brushes_.push_back(plat::EngBrushCreate(spec));
    return brushes_.back();
  }
  std::vector<PATHOBJ *> paths_;
  std::vector<BRUSHOBJ *> brushes_;
};

// The complexity is the last field of the 28-byte header, straight after the four bounds at
// offsets 8 to 23.
DWORD Complexity(const grtest::Record &r) { return jobstream::Read32(&r.bytes[24]); }

// The flag byte is the mode in its low bits, 0x08 for closed and 0x10 for more than one sub-path:
// two closed figures filled give 1 + 8 + 0x10 = 0x19. Complexity counts 3 for a start point and 3
// for a line, plus 1 when there are several sub-paths. The square is 3 + 3 * 3 = 12; with the
// triangle it is 3 * 5 + 3 + 3 + 1 = 22. Stroking puts closed figures in records of their own,
// while open ones can share a record.
TEST_F(PathTest, FlagsAndSubpathSplitting) {
  struct Case {
    const char *name;
    std::vector<Figure> figures;
    int mode;
    std::vector<BYTE> flags;  // one per record
    std::vector<DWORD> complexity;
  } cases[] = {
      {"closed square, filled", {kSquare}, GR_PATH_FILL, {0x09}, {12}},
      {"two closed figures, filled", {kSquare, kOther}, GR_PATH_FILL, {0x19}, {3 * 5 + 3 + 3 + 1}},
      {"two closed figures, winding", {kSquare, kOther}, GR_PATH_FILL_WINDING, {0x1A}, {22}},
      {"two closed figures, stroked: one record each", {kSquare, kOther}, GR_PATH_STROKE, {0x08, 0x08}, {12, 9}},
      {"one closed figure, stroked", {kSquare}, GR_PATH_STROKE, {0x08}, {12}},
      {"open and closed, stroked", {kOpen, kSquare}, GR_PATH_STROKE, {0x00, 0x08}, {6, 12}},
      {"open figures, stroked in one", {kOpen, kOpen}, GR_PATH_STROKE, {0x10}, {3 + 3 + 3 + 3 + 1}},
      {"stroke and fill", {kSquare}, GR_PATH_STROKE_FILL, {0x0B}, {12}},
      {"clip path", {kSquare, kOther}, GR_PATH_CLIP, {0x1D}, {22}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sink_.bytes.clear();
    PATHOBJ *path = Path(c.figures);
    ASSERT_NE(GrEnumPath(device_, path, c.mode), nullptr);
    const auto records = Records();
    ASSERT_EQ(records.size(), c.flags.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].fault, "");
      EXPECT_EQ(records[i].type, 0x12);
      EXPECT_EQ(records[i].bytes[2], c.flags[i]) << i;
      EXPECT_EQ(Complexity(records[i]), c.complexity[i]) << i;
      // Bounds of the whole path in whole device units.
      RECTFX b;
      // The bounds stay those of the whole path even where stroking splits it: the square's own
      // record, when stroked with the triangle, still reaches down to 180. The shift by 4 drops
      // the fraction, rounding down for negative values too.
      PATHOBJ_vGetBounds(path, &b);
      EXPECT_EQ(jobstream::ReadS32(&records[i].bytes[8]), b.xLeft >> 4);
      EXPECT_EQ(jobstream::ReadS32(&records[i].bytes[20]), b.yBottom >> 4);
    }
  }
}

// A Bézier batch must hold three points per curve after the start point: 4 points with a start
// make one curve, 5 leave a remainder and fail. A batch that continues a sub-path nobody began
// fails as well. One curve anywhere makes the record type 0x11, even when lines follow it.
TEST_F(PathTest, BeziersAndMalformedBatches) {
  POINTFIX pts[8] = {{0, 0}, {16, 0}, {32, 16}, {48, 48}, {64, 0}, {80, 0}, {96, 16}, {112, 32}};
  struct Case {
    const char *name;
    std::vector<PATHDATA> batches;
    bool encoded;
    uint8_t type;
  } cases[] = {
      {"start and one Bézier", {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS, 4, pts}}, true, 0x11},
      {"Béziers then lines",
       {{PD_BEGINSUBPATH | PD_BEZIERS, 4, pts}, {PD_ENDSUBPATH | PD_CLOSEFIGURE, 2, pts + 4}},
       true,
       0x11},
      {"four Bézier points without a start", {{PD_BEZIERS | PD_ENDSUBPATH, 4, pts}}, false, 0},
      {"a start and four Bézier points", {{PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH, 5, pts}}, false, 0},
      {"lines with no sub-path", {{PD_ENDSUBPATH, 3, pts}}, false, 0},
      {"a good sub-path, then a bad batch",
       {{PD_BEGINSUBPATH | PD_ENDSUBPATH, 3, pts}, {PD_BEZIERS, 2, pts}},
       false,
       0},
      {"no points at all", {}, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sink_.bytes.clear();
    // Count is compared after each failed mode, so a record begun for the good first sub-path must
    // be taken back when the second batch turns out bad.
    const LONG before = Buffer()->Count;
    PATHOBJ *path = Batches(c.batches);
    for (int mode : {GR_PATH_FILL, GR_PATH_STROKE}) {
      BYTE *r = GrEnumPath(device_, path, mode);
      EXPECT_EQ(r != nullptr, c.encoded);
      if (!c.encoded) {
        EXPECT_EQ(Buffer()->Count, before) << "nothing is left of a failed path";
      }
    }
    const auto records = Records();
    if (c.encoded) {
      // One record from the fill and one from the stroke, since these cases hold a single
      // sub-path.
      ASSERT_EQ(records.size(), 2u);
      EXPECT_EQ(records[0].type, c.type);
      EXPECT_EQ(records[0].fault, "");
    } else {
      EXPECT_TRUE(records.empty());
    }
  }
}

// A sub-path handed over as one batch is written by its own short walk;
// the same points in two batches (the start point, then the rest) take the
// general one. Both records must be the same bytes, in every mode.
TEST_F(PathTest, OneBatchAndSplitBatchesWriteTheSameRecord) {
  // Negative values and values that are not multiples of 16 are included on purpose: both walks
  // must keep signs and fractions alike.
  POINTFIX pts[7] = {{-32, 48}, {160, 0}, {320, 165}, {480, -480}, {640, 7}, {800, 16}, {-5, -9}};
  struct Case {
    const char *name;
    FLONG kind;  // PD_BEZIERS or 0
    FLONG close;
    ULONG count;
  } cases[] = {
      {"a lone point", 0, 0, 1},
      {"one line", 0, 0, 2},
      {"a closed triangle", 0, PD_CLOSEFIGURE, 3},
      {"six lines, open", 0, 0, 7},
      {"one Bézier", PD_BEZIERS, 0, 4},
      {"two Béziers, closed", PD_BEZIERS, PD_CLOSEFIGURE, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PATHOBJ *one = Batches({{PD_BEGINSUBPATH | PD_ENDSUBPATH | c.kind | c.close, c.count, pts}});
    // The first batch carries only the start point. For the lone point the second batch is
    // therefore empty, with a count of 0, yet it still ends the sub-path.
    PATHOBJ *split =
        Batches({{PD_BEGINSUBPATH | c.kind, 1, pts}, {PD_ENDSUBPATH | c.kind | c.close, c.count - 1, pts + 1}});
    for (int mode : {GR_PATH_STROKE, GR_PATH_FILL, GR_PATH_FILL_WINDING, GR_PATH_STROKE_FILL, GR_PATH_CLIP}) {
      sink_.bytes.clear();
      ASSERT_NE(GrEnumPath(device_, one, mode), nullptr) << mode;
      ASSERT_NE(GrEnumPath(device_, split, mode), nullptr) << mode;
      const auto records = Records();
      ASSERT_EQ(records.size(), 2u);
      EXPECT_EQ(records[0].fault, "");
      EXPECT_EQ(records[0].bytes, records[1].bytes) << mode;
      // The header takes 28 bytes and the sub-path's count and start point 12; then come 28 for a
      // Bézier or 12 for a line. Two Béziers from 7 points give 28 + 12 + 28 * 6 / 3 = 96.
      EXPECT_EQ(records[0].bytes.size(), 28 + 12 + (c.kind ? 28 * (c.count - 1) / 3 : 12 * (c.count - 1)));
      // Two batches are still one sub-path, so 0x10 must stay clear in both records.
      EXPECT_EQ(records[0].bytes[2], BYTE(mode | (c.close ? 8 : 0)));
    }
  }
}

// A record is written in the current chunk only where the chunk has the
// room its reservation would take; at a chunk's end it goes to a new chunk.
// Either way the path record is the same bytes, and nothing else is lost.
TEST_F(PathTest, APathRecordAtAChunksEnd) {
  POINTFIX pts[7] = {{0, 0}, {160, 0}, {320, 160}, {480, 480}, {640, 0}, {800, 16}, {0, 0}};
  PATHOBJ *petal = Batches({{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS | PD_CLOSEFIGURE, 7, pts}});
  ASSERT_EQ(petal->cCurves, 2u);
  // With two curves this is 120 bytes, more than the 96 the finished record occupies. The choice
  // of chunk depends on the reservation, not on the final size.
  const DWORD room = 40 * 2 + 40;  // what the record reserves
  sink_.bytes.clear();
  ASSERT_NE(GrEnumPath(device_, petal, GR_PATH_FILL), nullptr);
  const std::vector<uint8_t> alone = Records().at(0).bytes;
  for (DWORD left : {room - 4, room, room + 4, room + 8}) {
    SCOPED_TRACE(left);
    sink_.bytes.clear();
    int fillers = 0;
    // Clip resets are 4-byte records, so they can bring the free space down to exactly the wanted
    // figure. Current is read again after each one in case the record went into another chunk.
    for (GrChunk *c = Buffer()->Current; DWORD(c->end - c->fill) > left; c = Buffer()->Current, ++fillers)
      ASSERT_NE(GrPutClipReset(Buffer()), nullptr);
    ASSERT_EQ(DWORD(Buffer()->Current->end - Buffer()->Current->fill), left);
    const BYTE *r = GrEnumPath(device_, petal, GR_PATH_FILL);
    ASSERT_NE(r, nullptr);
    // The comparison is strict: with exactly 120 bytes free the record moves to a new chunk, and
    // with 124 it stays.
    EXPECT_EQ(r == GrChunkStart(Buffer(), Buffer()->Current), left <= room) << "a chunk of its own";
    const auto records = Records();
    ASSERT_EQ(records.size(), size_t(fillers) + 1);
    EXPECT_EQ(records.back().bytes, alone);
  }
}

// A path whose batches hold more segments than its curve count reserved
// room for is taken back, not written past its record.
TEST_F(PathTest, EncodersStayInsideTheirReservation) {
  std::vector<POINTFIX> many(400);
  for (size_t i = 0; i < many.size(); ++i) many[i] = {LONG(i * 16), LONG((i % 7) * 16)};
  PATHOBJ *path = Batches({{PD_BEGINSUBPATH | PD_ENDSUBPATH, ULONG(many.size()), many.data()}});
  // Understates the engine's count so that 2 * 40 + 40 = 120 bytes are reserved, while the 399
  // lines would need 28 + 12 + 399 * 12 = 4828.
  path->cCurves = 2;
  const LONG before = Buffer()->Count;
  EXPECT_EQ(GrEnumPath(device_, path, GR_PATH_FILL), nullptr);
  EXPECT_EQ(Buffer()->Count, before);
  PATHOBJ *two = Path({kSquare, kOther});
  two->cCurves = 0;  // room for a start point, not a segment
  EXPECT_EQ(GrEnumSubpaths(device_, two, GR_PATH_STROKE), nullptr);
  EXPECT_EQ(Buffer()->Count, before);
  EXPECT_TRUE(Records().empty());
}

// A glyph outline goes into the caller's buffer without the record header, and the result is the
// number of bytes used, or 0 on failure. The last two arguments are an offset in sixteenths added
// to the points: 10 * 16 + 32 = 192 across and 10 * 16 - 16 = 144 down.
TEST_F(PathTest, GlyphOutlines) {
  PATHOBJ *path = Path({kSquare});
  std::vector<BYTE> buffer(40 * path->cCurves + 16);
  BOOL closed = FALSE;
  const DWORD used = GrEncodeGlyphPath(device_, path, &closed, buffer.data(), DWORD(buffer.size()), 32, -16);
  ASSERT_EQ(used, 4u + 12 + 3 * 12);
  EXPECT_TRUE(closed);
  EXPECT_EQ(jobstream::Read32(&buffer[0]), 12u);  // complexity
  EXPECT_EQ(jobstream::Read32(&buffer[4]), 3u);   // segments
  EXPECT_EQ(jobstream::ReadS32(&buffer[8]), 10 * 16 + 32);
  EXPECT_EQ(jobstream::ReadS32(&buffer[12]), 10 * 16 - 16);
  EXPECT_EQ(GrEncodeGlyphPath(device_, path, &closed, buffer.data(), 30, 0, 0), 0u) << "too small a buffer";
  // A sub-path that begins without a point has nothing to encode and answers 0, the same as a
  // buffer that is too small.
  PATHOBJ *empty = Batches({{PD_BEGINSUBPATH, 0, nullptr}});
  EXPECT_EQ(GrEncodeGlyphPath(device_, empty, &closed, buffer.data(), DWORD(buffer.size()), 0, 0), 0u);
}

TEST_F(PathTest, CallsSendTheirStateThenThePath) {
  PATHOBJ *path = Path({kSquare});
  BRUSHOBJ *red = Brush(0x0000FF);
  LINEATTRS cosmetic{};
  ASSERT_EQ(DrvFillPath(&surface_, path, nullptr, red, nullptr, 0x0D0D, FP_ALTERNATEMODE), TRUE);
  ASSERT_EQ(DrvStrokePath(&surface_, path, nullptr, nullptr, red, nullptr, &cosmetic, 0x0D0D), TRUE);
  ASSERT_EQ(DrvStrokeAndFillPath(&surface_, path, nullptr, nullptr, red, &cosmetic, Brush(0x00FF00), nullptr, 0x0B0D,
                                 FP_WINDINGMODE),
            TRUE);
  const auto records = Records();
  TypeList types;
  for (const auto &r : records) {
    EXPECT_EQ(r.fault, "") << int(r.type);
    types.push_back(r.type);
  }
  // The three calls run on one device, so the list shows what is remembered between them: the
  // raster operation 0x31 is sent by the fill alone, and the pen records by the first stroke
  // alone. Reordering the calls changes the expected types.
  EXPECT_EQ(types, (TypeList{0x40, 0x30, 0x32, 0x31, 0x12,               // fill
                             0x33, 0x34, 0x35, 0x36, 0x30, 0x12,         // stroke: pen, then attributes
                             0x32, 0x30, 0x12}));                        // stroke and fill: what changed
  EXPECT_EQ(records[3].bytes[1], 0xCC);
  // The attributes in red-low order: the device's 0x0000FF is blue.
  EXPECT_EQ(grtest::Bytes(&records[1].bytes[4], 3), (TypeList{0, 0, 0xFF}));
  EXPECT_EQ(records.back().bytes[2], GR_PATH_STROKE_FILL_WINDING | 0x08);
  // Index 12 is the attributes record of the last call: five records from the fill, six from the
  // stroke, then 0x32 and this one.
  EXPECT_EQ(records[12].bytes[2] & 0x10, 0x10) << "the stroke colour travels as the third colour";
}

// TRUE means the call is dealt with, FALSE leaves the drawing to the engine or reports failed
// output, and DDI_ERROR is a failure with the last error set. The device switches are put back
// after use because later checks share the same device.
TEST_F(PathTest, CallAnswers) {
  PATHOBJ *path = Path({kSquare});
  // Style 2 can be realized and is turned down only for strokes; style 9 lies outside the DDI's
  // range, so its realization fails and the fill answers DDI_ERROR.
  BRUSHOBJ *solid = Brush(0), *hatch = Brush(0xFFFFFFFF, 2), *refused = Brush(0xFFFFFFFF, 9);
  LINEATTRS cosmetic{};
  SURFOBJ stranger{};
  SetLastError(0);
  EXPECT_EQ(DrvFillPath(&stranger, path, nullptr, solid, nullptr, 0x0D0D, 0), BOOL(DDI_ERROR));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvStrokePath(&surface_, path, nullptr, nullptr, hatch, nullptr, &cosmetic, 0x0D0D), FALSE)
      << "pattern strokes go to the engine";
  EXPECT_EQ(DrvFillPath(&surface_, path, nullptr, refused, nullptr, 0x0D0D, 0), BOOL(DDI_ERROR));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(DrvStrokeAndFillPath(&surface_, path, nullptr, nullptr, hatch, &cosmetic, solid, nullptr, 0x0D0D, 0),
            FALSE)
      << "fill then stroke: the stroke is refused";
  device_->DrawNothing = 1;
  EXPECT_EQ(DrvFillPath(&surface_, path, nullptr, solid, nullptr, 0x0D0D, 0), TRUE);
  device_->DrawNothing = 0;
  device_->Flags |= GR_FLAG_OUTPUT_FAILED;
  EXPECT_EQ(DrvFillPath(&surface_, path, nullptr, solid, nullptr, 0x0D0D, 0), FALSE);
  device_->Flags &= ~GR_FLAG_OUTPUT_FAILED;
  device_->ImagePrint = 1;  // bands printed as images: the engine draws in them
  const LONG before = Buffer()->Count;
  EXPECT_EQ(DrvFillPath(&surface_, path, nullptr, solid, nullptr, 0x0D0D, 0), FALSE);
  EXPECT_EQ(DrvStrokePath(&surface_, path, nullptr, nullptr, solid, nullptr, &cosmetic, 0x0D0D), FALSE);
  EXPECT_EQ(Buffer()->Count, before);
  device_->ImagePrint = 0;
  // A clip that cannot be sent fails the call.
  CLIPOBJ *clip = plat::EngClipRect({0, 0, 5, 5}, 4);
  StarveRecords();
  // Marks the state a black fill needs as already sent, so that no brush, attribute, colour kind
  // or raster operation record is due. The clip is then what meets the starved buffer, and the
  // failure is its own.
  device_->BrushValid = device_->AttrValid = device_->KindValid = device_->RopValid = 1;
  device_->LastKind = 2;
  device_->LastRop = 0xCC;
  device_->LastBrushKind = 0;
  device_->LastAttributes = {2, 0, 0xFFFFFF, 0, 0, 0, 0};
  EXPECT_EQ(DrvFillPath(&surface_, path, clip, solid, nullptr, 0x0D0D, 0), FALSE);
  plat::EngClipDelete(clip);
}

// Over 5000 curves with the limit on, the engine draws the path: on a
// bitmap the engine's drawing shows in its pixels and no path record is
// written. Cosmetic strokes are encoded anyway.
TEST_F(PathTest, TheCurveLimit) {
  std::vector<POINTFIX> zigzag(5001);
  // Rows of 50 points, one unit apart: the last point, number 5000, lies at (0, 100). The whole
  // path fits the 64 by 128 bitmap below, so ink from the engine cannot fall outside it.
  for (size_t i = 0; i < zigzag.size(); ++i) zigzag[i] = {LONG((i % 50) * 16), LONG((i / 50) * 16)};
  std::vector<PATHDATA> batches = {{PD_BEGINSUBPATH, 1, zigzag.data()}, {PD_ENDSUBPATH, 5000, zigzag.data() + 1}};
  PATHOBJ *big = Batches(batches);
  ASSERT_EQ(big->cCurves, 5000u);
  batches[1].count = 5000;
  std::vector<POINTFIX> more(zigzag);
  more.push_back({0, 0});
  batches = {{PD_BEGINSUBPATH, 1, more.data()}, {PD_ENDSUBPATH, 5001, more.data() + 1}};
  PATHOBJ *over = Batches(batches);
  ASSERT_EQ(over->cCurves, 5001u);

  std::vector<BYTE> pixels(64 * 3 * 128, 0xFF);
  SURFOBJ bitmap{};
  bitmap.dhpdev = device_;
  bitmap.sizlBitmap = {64, 128};
  bitmap.iBitmapFormat = BMF_24BPP;
  bitmap.pvBits = bitmap.pvScan0 = pixels.data();
  bitmap.cjBits = ULONG(pixels.size());
  // 64 pixels of 3 bytes make 192, already a multiple of 4, so the rows need no padding.
  bitmap.lDelta = 64 * 3;
  bitmap.iType = STYPE_BITMAP;
  bitmap.fjBitmap = BMF_TOPDOWN;
  BRUSHOBJ *black = Brush(0);
  LINEATTRS cosmetic{}, geometric{LA_GEOMETRIC, JOIN_ROUND, ENDCAP_ROUND, {2.0f}, 10, 0, nullptr, {0}};
  // Counts both path record types over the whole stream. The sink is not cleared in this test, so
  // the expected numbers are running totals, and an unchanged total means the last call wrote no
  // path.
  const auto PathRecords = [&] {
    int n = 0;
    for (const auto &r : Records()) n += r.type == 0x11 || r.type == 0x12;
    return n;
  };
  const auto Inked = [&] {
    for (BYTE b : pixels)
      if (b != 0xFF) return true;
    return false;
  };
  device_->PathLimitOn = 1;
  EXPECT_TRUE(DrvStrokePath(&bitmap, big, nullptr, nullptr, black, nullptr, &geometric, 0x0D0D));
  EXPECT_EQ(PathRecords(), 1) << "5000 curves are within the limit";
  EXPECT_TRUE(DrvStrokePath(&bitmap, over, nullptr, nullptr, black, nullptr, &cosmetic, 0x0D0D));
  EXPECT_EQ(PathRecords(), 2) << "a cosmetic pen is encoded anyway";
  EXPECT_FALSE(Inked());
  EXPECT_TRUE(DrvStrokePath(&bitmap, over, nullptr, nullptr, black, nullptr, &geometric, 0x0D0D));
  EXPECT_EQ(PathRecords(), 2);
  EXPECT_TRUE(Inked()) << "the engine stroked it";
  // Back to white, so that ink found afterwards comes from the fill calls and not from the stroke
  // before them.
  std::fill(pixels.begin(), pixels.end(), 0xFF);
  EXPECT_TRUE(DrvFillPath(&bitmap, over, nullptr, black, nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_TRUE(DrvStrokeAndFillPath(&bitmap, over, nullptr, nullptr, black, &geometric, black, nullptr, 0x0D0D, 0));
  EXPECT_EQ(PathRecords(), 2);
  EXPECT_TRUE(Inked());
  // With the limit off the same 5001-curve path is encoded, which shows that the switch, not the
  // path's size alone, sends it to the engine.
  device_->PathLimitOn = 0;
  EXPECT_TRUE(DrvFillPath(&bitmap, over, nullptr, black, nullptr, 0x0D0D, 0));
  EXPECT_EQ(PathRecords(), 3);
}

}  // namespace
