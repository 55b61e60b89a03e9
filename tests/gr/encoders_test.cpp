// Every record's bytes against the layouts of the page description.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "device_text.h"
#include "gr_device_fixture.h"
#include "records_encode.h"

using namespace grtest;
using Bytes_ = std::vector<uint8_t>;

namespace {

// Calls the record encoders with known values and compares the bytes they leave in the buffer with
// hand-written layouts, little-endian and padded with zeros to a multiple of four. Single records
// go through Record, which measures from the pointer an encoder returned to the fill mark of the
// current chunk, so it has to run before the next record is put. Images too large for one
// reservation, line attributes and the job name are compared as flushed or sunk bytes instead.
// Refusals are expected as a null pointer.
class EncoderTest : public GrDeviceTest {
 protected:
  // The free space of the first chunk carries a canary: an encoder that
  // writes past its reservation spoils it.
  void SetUp() override {
    // The base set-up comes first because the canary is written into the buffer that Buffer()
    // returns.
    GrDeviceTest::SetUp();
    std::memset(Buffer()->FirstChunk.data, kCanary, GR_CHUNK_UNIT);
  }
  // The record's bytes, checked to be exactly what was reserved.
  Bytes_ Record(BYTE *r) {
    // A null record is reported here and comes back as an empty vector, so the caller's size or
    // content check fails without a null pointer being read.
    EXPECT_NE(r, nullptr);
    if (!r) return {};
    const GrChunk *c = Buffer()->Current;
    // SetUp paints just the first chunk, so a record that landed in a later chunk is measured but
    // its surroundings are not checked.
    if (c == &Buffer()->FirstChunk.header) {
      // Looks at no more than 64 bytes after the fill mark and stops at the chunk's end, where the
      // canary ends too.
      for (const BYTE *p = c->fill; p < c->end && p < c->fill + 64; ++p)
        EXPECT_EQ(*p, kCanary) << "written past the reservation at +" << (p - r);
    }
    // The length is whatever lies between the record's start and the fill mark. This holds only
    // while r is the last record and lies in the current chunk.
    const DWORD n = DWORD(c->fill - r);
    return Bytes(r, n);
  }
  static constexpr BYTE kCanary = 0xEE;
};

// The values show byte order and sign in the expected bytes: 0x300 becomes 00 03 00 00 and -4
// becomes FC FF FF FF.
const RECTL kRect = {1, 2, 0x300, -4};

// Each expected array is the whole record, so its length is tested along with its content. The
// fill rectangle has 8 header bytes and two 16-byte rectangles, which gives 40. The clip rectangle
// is handed a second rectangle as well but is 24 bytes long, so for kind 5 that one is not
// written. Raster operation F0 goes out as CC, while 88 goes out unchanged.
TEST_F(EncoderTest, FixedAndRectangleRecords) {
  struct Case {
    const char *name;
    // Wrapping each call in a function of the buffer lets encoders with different argument lists
    // share one table.
    std::function<BYTE *(GrRecordBuffer *)> put;
    Bytes_ want;
  } cases[] = {
      {"fill rect", [](GrRecordBuffer *b) { RECTL s{5, 6, 7, 8}; return GrPutRect(b, &kRect, &s, 1); },
       {0x10, 0, 1, 0, 40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF,
        5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
      {"clip rect", [](GrRecordBuffer *b) { return GrPutRect(b, &kRect, &kRect, 5); },
       {0x10, 0, 5, 0, 24, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}},
      {"clip reset", [](GrRecordBuffer *b) { return GrPutClipReset(b); }, {0x37, 0, 0, 0}},
      {"page start", [](GrRecordBuffer *b) { return GrPutPageStart(b, 4760, 0x1A2B3C, 600, 1200); },
       {0x60, 0, 0, 0, 0x98, 0x12, 0, 0, 0x3C, 0x2B, 0x1A, 0, 0x58, 0x02, 0xB0, 0x04}},
      {"page end", [](GrRecordBuffer *b) { return GrPutPageEnd(b); }, {0x61, 0, 0, 0}},
      {"rop F0", [](GrRecordBuffer *b) { return GrPutRop(b, 0xF0); }, {0x31, 0xCC, 0, 0}},
      {"rop 88", [](GrRecordBuffer *b) { return GrPutRop(b, 0x88); }, {0x31, 0x88, 0, 0}},
      {"colour kind", [](GrRecordBuffer *b) { return GrPutColourKind(b, 2); }, {0x32, 2, 0, 0}},
      {"line style", [](GrRecordBuffer *b) { return GrPutLineStyle(b, 0x1234, 0xFFFFFC00, 5); },
       {0x33, 5, 0x34, 0x12, 0x00, 0xFC, 0xFF, 0xFF}},
      {"style phase", [](GrRecordBuffer *b) { return GrPutStylePhase(b, 31); }, {0x34, 31, 0, 0}},
      {"cap", [](GrRecordBuffer *b) { return GrPutLineCap(b, 2); }, {0x35, 2, 0, 0}},
      {"join", [](GrRecordBuffer *b) { return GrPutLineJoin(b, 2, 2560); }, {0x36, 2, 0, 0, 0x00, 0x0A, 0, 0}},
  };
  // The put runs while Record's argument is evaluated, so the fill mark still stands right behind
  // this record although all cases append to the same buffer.
  for (const Case &c : cases) EXPECT_EQ(Record(c.put(Buffer())), c.want) << c.name;
}

// Colours take three bytes each, low byte first, after a 4-byte head, and the sum is rounded up to
// four: 7 becomes 8, 10 becomes 12 and 13 becomes 16. The colour in the fourth field comes first.
// The one in the third field follows when the second field is 2, and the one in the fifth when the
// sixth is 1. The last case has the first and the fifth without the one between them.
TEST_F(EncoderTest, AttributeRecordsCarryOneTwoOrThreeColours) {
  struct Case {
    DrawAttributes a;
    Bytes_ want;
  } cases[] = {
      {{0, 1, 0xFFFFFF, 0x112233, 0, 0, 0, 0}, {0x30, 8, 0x01, 0, 0x33, 0x22, 0x11, 0}},
      {{0, 2, 0xAABBCC, 0x112233, 0, 0, 2, 1},
       {0x30, 12, 0xC9, 0, 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0}},
      {{0, 2, 0xAABBCC, 0x112233, 0x445566, 1, 3, 0},
       {0x30, 16, 0x19, 0, 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0x66, 0x55, 0x44, 0, 0, 0}},
      {{0, 1, 0, 0x010203, 0x445566, 1, 1, 0}, {0x30, 12, 0x11, 0, 3, 2, 1, 0x66, 0x55, 0x44, 0, 0}},
  };
  for (const Case &c : cases) EXPECT_EQ(Record(GrPutAttributes(Buffer(), &c.a)), c.want);
}

TEST_F(EncoderTest, BrushRecordsByKind) {
  // Static because the structure holds at least 3072 pattern bytes. It keeps its content between
  // calls, so it is cleared before use.
  static DeviceBrush brush;
  std::memset(&brush, 0, sizeof brush);
  // A step of 7 gives neighbouring bytes different values, so a pattern copied from a shifted
  // position would not compare equal.
  for (int i = 0; i < 3072; ++i) brush.Pattern[i] = BYTE(i * 7);
  brush.Size = 32;
  // Solid: no pattern.
  brush.Kind = 0;
  brush.HostIcm = 1;
  // A solid brush is 8 bytes long although the structure's pattern is filled, so the pattern is
  // left out because of the kind.
  EXPECT_EQ(Record(GrPutBrush(Buffer(), &brush)), (Bytes_{0x40, 0x40, 32, 1, 0, 0, 0, 0}));
  // Two colours, 32 × 32: 128 pattern bytes in a 136-byte record.
  brush.Kind = 2;
  brush.HostIcm = 0;
  brush.BitsPerPixel = 1;
  Bytes_ two = Record(GrPutBrush(Buffer(), &brush));
  // 32 × 32 pixels at one bit are 128 bytes. With the 6 bytes in front that makes 134, rounded up
  // to 136.
  ASSERT_EQ(two.size(), 136u);
  EXPECT_EQ(Bytes_(two.begin(), two.begin() + 6), (Bytes_{0x40, 0x80, 32, 1, 128, 0}));
  EXPECT_EQ(Bytes_(two.begin() + 6, two.begin() + 134), Bytes(brush.Pattern, 128));
  EXPECT_EQ(Bytes_(two.begin() + 134, two.end()), (Bytes_{0, 0}));
  // Colour pattern, 24 bits: 3072 bytes.
  brush.Kind = 3;
  brush.BitsPerPixel = 24;
  Bytes_ colour = Record(GrPutBrush(Buffer(), &brush));
  ASSERT_EQ(colour.size(), 3080u);
  // The pattern length is 32 × 32 × 3 = 3072, or 0x0C00, stored low byte first. The record is 6 +
  // 3072 = 3078 bytes, rounded up to 3080.
  EXPECT_EQ(Bytes_(colour.begin(), colour.begin() + 6), (Bytes_{0x40, 0x81, 32, 1, 0x00, 0x0C}));
  // A size other than 16, 32 or 64 is sent as 0.
  brush.Kind = 2;
  brush.Size = 8;
  // The pattern length still follows from the real size: 8 × 8 bits are 8 bytes, and 6 + 8 = 14 is
  // rounded up to 16.
  EXPECT_EQ(Record(GrPutBrush(Buffer(), &brush)).size(), 16u);
  // Other kinds, other depths, a pattern larger than the brush holds: no record.
  const DWORD count = Buffer()->Count;
  brush.Size = 32;
  // In order: a kind that has no record, a colour pattern of 8 bits, and a 64 × 64 pattern at 24
  // bits, which would need 12288 bytes where the brush has 3072.
  for (auto [kind, bits, size] : {std::tuple{1, 1, 32}, {3, 8, 32}, {3, 24, 64}}) {
    brush.Kind = SHORT(kind);
    brush.BitsPerPixel = SHORT(bits);
    brush.Size = SHORT(size);
    EXPECT_EQ(GrPutBrush(Buffer(), &brush), nullptr) << kind << " " << bits;
  }
  EXPECT_EQ(GrPutBrush(Buffer(), nullptr), nullptr);
  // A refused brush must not leave a reservation behind, so the count is the one taken before the
  // loop.
  EXPECT_EQ(DWORD(Buffer()->Count), count);
}

// Builds a description whose numeric fields mostly differ from one another, so that two swapped
// fields show up in the record. The face is copied with strcpy and must fit FaceName with its
// terminator.
FontDescription Font(const char *face) {
  FontDescription f{};
  f.SimItalic = 1;
  f.SimBold = 1;
  f.SimBoldToo = 1;
  f.TextMode = 2;
  f.CharSet = 128;
  f.PitchAndFamily = 0x31;
  f.Weight = 700;
  f.Rotation = 270;
  f.EmHeight = 50;
  f.EmWidth = 48;
  f.Reserved = 0x0102;
  f.DefaultChar = 0x30FB;
  f.TextKind = 2;
  std::strcpy(f.FaceName, face);
  return f;
}

// An odd face length is first raised to the next even number n. The record is then 24 + n + 1
// bytes, rounded up to four, and bytes 14 and 15 hold that size. The width 48 is stored before the
// height 50.
TEST_F(EncoderTest, FontSelectRecordsAndTheOddLengthFaceRule) {
  FontDescription f = Font("Arial");  // five bytes: n = 6
  Bytes_ want = {0x50, 0, 128, 0x31, 0x2B, 0x00, 0xBC, 0x02, 0x0E, 0x01, 48, 0, 50, 0, 32, 0,
                 0, 0, 0, 0, 0x02, 0x01, 0xFB, 0x30, 'A', 'r', 'i', 'a', 'l', 0, 0, 0};
  EXPECT_EQ(Record(GrPutFontSelect(Buffer(), &f)), want);
  f = Font("Mint");  // four bytes: n = 4, still 32
  Bytes_ four = Record(GrPutFontSelect(Buffer(), &f));
  ASSERT_EQ(four.size(), 32u);
  EXPECT_EQ(Bytes_(four.begin() + 24, four.end()), (Bytes_{'M', 'i', 'n', 't', 0, 0, 0, 0}));
  // This length shows the odd rule in the size: without it 24 + 15 + 1 = 40 would do, while n = 16
  // gives 41 and so 44. For five bytes both ways end at 32.
  f = Font("Sans Serif Face");  // 15 bytes: 24 + 16 + 1 -> 44
  EXPECT_EQ(Record(GrPutFontSelect(Buffer(), &f)).size(), 44u);

  f = Font("Arial");
  f.TextMode = 5;
  f.TextKind = 3;
  f.Vertical = 1;
  f.Underline = 1;
  // The bitmap font record has the character set one byte earlier than the other font record, and
  // eight zero bytes before the face, which starts at 32. Its size is 32 + 6 + 1 = 39, rounded up
  // to 40.
  Bytes_ bitmap = Record(GrPutBitmapFontSelect(Buffer(), &f));
  Bytes_ wantBitmap = {0x56, 128, 0x31, 0, 0xF3, 0x20, 0xBC, 0x02, 0x0E, 0x01, 48, 0, 50, 0, 40, 0,
                       0, 0, 0, 0, 0x02, 0x01, 0xFB, 0x30, 0, 0, 0, 0, 0, 0, 0, 0,
                       'A', 'r', 'i', 'a', 'l', 0, 0, 0};
  EXPECT_EQ(bitmap, wantBitmap);
  // Text modes 1, 3 and 4 have their own flag bits.
  struct Mode {
    signed char mode;
    WORD flags;
  } modes[] = {{1, 0x2004}, {3, 0x2010}, {4, 0x2200}};
  for (const Mode &m : modes) {
    // A zeroed description leaves only the mode and the kind set, so no simulated style can add
    // flag bits. The three expected words share 0x2000 and differ in 0x0004, 0x0010 and 0x0200.
    FontDescription g{};
    g.TextMode = m.mode;
    g.TextKind = 2;
    Bytes_ r = Record(GrPutFontSelect(Buffer(), &g));
    // Puts the flag word together from bytes 4 and 5, low byte first.
    EXPECT_EQ(r[4] | r[5] << 8, m.flags) << int(m.mode);
  }
}

TEST_F(EncoderTest, CharacterTextRunAndGlyphRecords) {
  const RECTL box = {10, 20, 58, 70};
  // The code 0x8140 needs two bytes and appears as 40 81. The position -1 is sign-extended to four
  // bytes.
  Bytes_ ch = Record(GrPutChar(Buffer(), &box, 100, -1, 0x8140));
  Bytes_ wantChar = {0x51, 0, 0, 0, 36, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 58, 0, 0, 0, 70, 0, 0, 0,
                     100, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x81, 0, 0};
  EXPECT_EQ(ch, wantChar);

  const BYTE outline[6] = {1, 2, 3, 4, 5, 6};
  // The outline follows the same 36 bytes that a character record has: 36 + 6 = 42, rounded up to
  // 44. Byte 2 is 1 here and 0 in the plain character record.
  Bytes_ glyph = Record(GrPutGlyphOutline(Buffer(), &box, 100, -1, 0x41, outline, 6));
  ASSERT_EQ(glyph.size(), 44u);
  EXPECT_EQ(glyph[2], 1);
  EXPECT_EQ(glyph[4], 44);
  EXPECT_EQ(Bytes_(glyph.begin() + 36, glyph.end()), (Bytes_{1, 2, 3, 4, 5, 6, 0, 0}));

  const WORD codes[3] = {'a', 'b', 'c'};
  const SHORT perChar[3] = {30, -30, 0};
  // With as many advances as characters, byte 2 is 0x80 and the advances stand before the codes:
  // 36 + 3 × 2 + 3 × 2 = 48. The advance -30 is stored as E2 FF.
  Bytes_ run = Record(GrPutTextRun(Buffer(), &box, 7, 8, codes, perChar, 3, 3));
  ASSERT_EQ(run.size(), 48u);
  EXPECT_EQ(Bytes_(run.begin(), run.begin() + 8), (Bytes_{0x52, 0, 0x80, 0, 48, 0, 0, 0}));
  EXPECT_EQ(Bytes_(run.begin() + 24, run.end()),
            (Bytes_{7, 0, 0, 0, 8, 0, 0, 0, 3, 0, 0, 0, 30, 0, 0xE2, 0xFF, 0, 0, 'a', 0, 'b', 0, 'c', 0}));
  const SHORT fixed[1] = {-40};
  // A single advance serves the whole run, so one value precedes the three codes and byte 2 is 0.
  Bytes_ fixedRun = Record(GrPutTextRun(Buffer(), &box, 7, 8, codes, fixed, 3, 1));
  ASSERT_EQ(fixedRun.size(), 44u);  // 36 + 2 × 4
  EXPECT_EQ(fixedRun[2], 0);
  EXPECT_EQ(Bytes_(fixedRun.begin() + 36, fixedRun.end()), (Bytes_{0xD8, 0xFF, 'a', 0, 'b', 0, 'c', 0}));
  // The number of advances must be one or the number of characters. Two for three characters gives
  // no record.
  EXPECT_EQ(GrPutTextRun(Buffer(), &box, 0, 0, codes, perChar, 3, 2), nullptr);

  const BYTE bits[5] = {0x81, 0x82, 0x83, 0x84, 0x85};
  // The 12 is the space reserved for the bits and the 5 is how many are copied, so the record is
  // 64 + 12 = 76 bytes and the last seven are zero. Bytes 32 to 35 hold 64, the offset of the
  // bits.
  Bytes_ bmp = Record(GrPutGlyphBitmap(Buffer(), TRUE, &box, 8, 0x41, 3, 4, 5, 6, SIZEL{9, 5}, bits, 12, 5, TRUE));
  ASSERT_EQ(bmp.size(), 76u);
  Bytes_ wantBmpHead = {0x53, 0, 8, 0, 76, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 58, 0, 0, 0, 70, 0, 0, 0,
                        3, 0, 0, 0, 4, 0, 0, 0, 64, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0,
                        5, 0, 0, 0, 0, 0, 0, 0, 0x41, 0, 2, 0};
  EXPECT_EQ(Bytes_(bmp.begin(), bmp.begin() + 64), wantBmpHead);
  EXPECT_EQ(Bytes_(bmp.begin() + 64, bmp.end()), (Bytes_{0x81, 0x82, 0x83, 0x84, 0x85, 0, 0, 0, 0, 0, 0, 0}));
  // Without bits the record is the 64-byte head under type 0x57, and the offset at byte 32 is 0.
  Bytes_ ref = Record(GrPutGlyphBitmap(Buffer(), FALSE, &box, 0x48, 0x41, 3, 4, 5, 6, SIZEL{9, 5}, nullptr, 0, 0, FALSE));
  ASSERT_EQ(ref.size(), 64u);
  EXPECT_EQ(ref[0], 0x57);
  EXPECT_EQ(ref[32], 0);

  // The download record has a 28-byte head, so 8 reserved bytes make 36. Five of them are copied
  // and three stay zero.
  Bytes_ dl = Record(GrPutGlyphDownload(Buffer(), 4, 0x1234, SIZEL{9, 5}, bits, 8, 5, FALSE));
  Bytes_ wantDl = {0x54, 0, 4, 0, 36, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,
                   0x34, 0x12, 0, 0, 0x81, 0x82, 0x83, 0x84, 0x85, 0, 0, 0};
  EXPECT_EQ(dl, wantDl);
  const DWORD count = Buffer()->Count;
  // No bits, no reserved space and no bytes to copy are each refused, and the count below shows
  // that nothing was reserved.
  EXPECT_EQ(GrPutGlyphDownload(Buffer(), 4, 1, SIZEL{9, 5}, nullptr, 8, 5, FALSE), nullptr);
  EXPECT_EQ(GrPutGlyphDownload(Buffer(), 4, 1, SIZEL{9, 5}, bits, 0, 5, FALSE), nullptr);
  EXPECT_EQ(GrPutGlyphDownload(Buffer(), 4, 1, SIZEL{9, 5}, bits, 8, 0, FALSE), nullptr);
  EXPECT_EQ(DWORD(Buffer()->Count), count);

  // Each reference takes six bytes, two signed 16-bit offsets and then the code, so -1 appears as
  // FF FF before 'y'.
  const GrGlyphRef refs[3] = {{0, 0, 'x'}, {12, -1, 'y'}, {12, 0, 'z'}};
  Bytes_ gr = Record(GrPutGlyphRefs(Buffer(), &box, 8, 30, 40, refs, 3));
  ASSERT_EQ(gr.size(), 56u);  // 36 + 18 rounded to 20
  EXPECT_EQ(Bytes_(gr.begin(), gr.begin() + 4), (Bytes_{0x55, 0, 8, 0}));
  EXPECT_EQ(Bytes_(gr.begin() + 32, gr.end()),
            (Bytes_{3, 0, 0, 0, 0, 0, 0, 0, 'x', 0, 12, 0, 0xFF, 0xFF, 'y', 0, 12, 0, 0, 0, 'z', 0, 0, 0}));
}

TEST_F(EncoderTest, OneBitImageWithPaletteHasItsRowsRightAfterThePalette) {
  // 100 × 2, one bit: rows of 16 bytes; 56 + 6 + 32 = 94 -> 96 bytes.
  BYTE rows[32];
  // Starting at 1 keeps zeros out of the rows, so they cannot be confused with the padding.
  for (int i = 0; i < 32; ++i) rows[i] = BYTE(i + 1);
  const BYTE palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  // Both writers have the same signature and must produce the same bytes for this image. The
  // target is passed as position and size but stored first as edges: 50 + 200 = 250 and 60 + 4 =
  // 64.
  for (auto put : {GrPutImage, GrPutImagePlain}) {
    Bytes_ r = Record(put(Buffer(), 50, 60, 200, 4, 0, 0, 100, 2, 0, rows, palette, FALSE));
    ASSERT_EQ(r.size(), 96u);
    Bytes_ want = {0x20, 0, 0x00, 0, 96, 0, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 250, 0, 0, 0, 64, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 2, 0, 0, 0,
                   50, 0, 0, 0, 60, 0, 0, 0, 200, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Bytes_(r.begin(), r.begin() + 62), want);
    // The rows start at 62, directly after the 56-byte head and the two 3-byte palette entries, so
    // they are not aligned to four.
    EXPECT_EQ(Bytes_(r.begin() + 62, r.begin() + 94), Bytes(rows, 32));
    EXPECT_EQ(Bytes_(r.begin() + 94, r.end()), (Bytes_{0, 0}));
  }
}

TEST_F(EncoderTest, ImagesWithoutPaletteBottomUpAndBanding) {
  // A 4-bit 3 × 2 image without palette, bottom-up, on a banding device.
  device_->ImagePrint = 1;
  const BYTE bitmap[8] = {0x11, 0x12, 0, 0, 0x21, 0x22, 0, 0};  // rows of 4 bytes
  // For a bottom-up image the pointer names the top row, which lies last in memory, and the writer
  // steps back 4 bytes per row. The record therefore has 21 22 before 11 12.
  Bytes_ r = Record(GrPutImage(Buffer(), 0, 0, 3, 2, 1, 2, 3, 2, 0x800 | 0x80 | 1, bitmap + 4, nullptr, TRUE));
  ASSERT_EQ(r.size(), 64u);
  // The flag word is 0x0CA1: the 0x0881 passed in, with 0x0020 and 0x0400 added by the encoder.
  EXPECT_EQ(Bytes_(r.begin(), r.begin() + 4), (Bytes_{0x20, 0, 0xA1, 0x0C}));
  EXPECT_EQ(Bytes_(r.begin() + 56, r.end()), (Bytes_{0x21, 0x22, 0, 0, 0x11, 0x12, 0, 0}));
  // Unknown formats make no record.
  EXPECT_EQ(GrPutImage(Buffer(), 0, 0, 3, 2, 0, 0, 3, 2, 3, bitmap, nullptr, FALSE), nullptr);
}

TEST_F(EncoderTest, TwentyFourBitImagesTurnGreyOnAMonochromeDevice) {
  const BYTE pixels[2 * 3 + 2] = {10, 20, 30, 255, 255, 255, 0, 0};  // one row of 2 pixels (8 bytes)
  // Pixels are stored blue first, so 30 is red. The sum is 9180 + 12020 + 1170 = 22370, and
  // shifting it by 10 gives 21. The weights add up to 1024, so white stays 255.
  const int grey0 = (306 * 30 + 601 * 20 + 117 * 10) >> 10;
  struct Case {
    DWORD machineColor, color, flags;
    bool grey;
  } cases[] = {{0, 2, 4, true}, {1, 1, 4, true}, {1, 2, 4, false}, {0, 1, 4 | 0x80, false}};
  // Either MachineTypeColor 0 or Color 1 is enough to turn the image grey, but the flag 0x80 keeps
  // its colours.
  for (const Case &c : cases) {
    device_->MachineTypeColor = c.machineColor;
    device_->Color = c.color;
    Bytes_ r = Record(GrPutImage(Buffer(), 0, 0, 2, 1, 0, 0, 2, 1, c.flags, pixels, nullptr, FALSE));
    if (c.grey) {
      ASSERT_EQ(r.size(), 60u);
      // The format changes from 4 to 2, with 0x10 and 0x20 set. Two grey bytes padded to a 4-byte
      // row make 56 + 4 = 60 bytes.
      EXPECT_EQ(r[2], 0x32);
      EXPECT_EQ(Bytes_(r.begin() + 56, r.end()), (Bytes_{BYTE(grey0), 255, 0, 0}));
    } else {
      ASSERT_EQ(r.size(), 64u);
      EXPECT_EQ(r[2], BYTE(c.flags | 0x20));
      EXPECT_EQ(Bytes_(r.begin() + 56, r.end()), Bytes(pixels, 8));
    }
  }
  // The plain writer converts nothing.
  device_->Color = 1;
  device_->PrnMethod = 5;
  // MachineTypeColor is still 0 from the last case and Color is 1, yet with PrnMethod 5 GrPutImage
  // leaves the format alone: 0x24 is 4 with 0x20 added.
  EXPECT_EQ(Record(GrPutImage(Buffer(), 0, 0, 2, 1, 0, 0, 2, 1, 4, pixels, nullptr, FALSE))[2], 0x24);
}

TEST_F(EncoderTest, LargeImagesAreReservedInBatchesOfAboutOneMebibyte) {
  device_->MachineTypeColor = 1;
  device_->Color = 2;
  const DWORD width = 1000, rows = 1200, rowBytes = 3000;  // 3.6 MB of rows
  std::vector<BYTE> pixels(size_t(rows) * rowBytes);
  // The added shift changes the sequence every 4096 bytes. Without it the data would repeat every
  // 256 bytes and a misplaced block could go unnoticed.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(i * 31 + (i >> 12));
  BYTE *r = GrPutImage(Buffer(), 0, 0, width, rows, 0, 0, width, rows, 4, pixels.data(), nullptr, FALSE);
  ASSERT_NE(r, nullptr);
  // Batches of 349 rows; once more than 1 MiB was pending a batch flushed
  // before it was reserved, so the record spans elements.
  EXPECT_GT(sink_.bytes.size(), 1u << 20);
  // The two reservations made after the flush are still pending: the third batch of 349 rows and
  // the last one of 1200 - 3 × 349 = 153 rows.
  EXPECT_EQ(Buffer()->Count, 2);
  Bytes_ stream = RecordStream(Flushed());
  ASSERT_EQ(stream.size(), 56u + pixels.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), stream.begin() + 56));
}

TEST_F(EncoderTest, AnImageWhoseRowsCannotAllBeReservedLeavesNoPartialRecord) {
  // The sink refuses: the 1 MiB flush inside the image fails, so does the batch.
  std::vector<BYTE> pixels(3000 * 800);
  device_->MachineTypeColor = 1;
  device_->Color = 2;
  ASSERT_NE(GrPutRop(Buffer(), 0xCC), nullptr);
  // Fills the buffer beforehand so that the flush falls due while the image is reserving its rows.
  // The sink is told to refuse only afterwards, so none of these reservations meets a failure.
  for (int i = 0; i < 103; ++i) ASSERT_NE(GrAllocRecord(Buffer(), GR_CHUNK_UNIT), nullptr);
  sink_.refuse = true;
  EXPECT_EQ(GrPutImage(Buffer(), 0, 0, 1000, 800, 0, 0, 1000, 800, 4, pixels.data(), nullptr, FALSE), nullptr);
  EXPECT_EQ(device_->Flags & GR_FLAG_OUTPUT_FAILED, GR_FLAG_OUTPUT_FAILED);

  // Without a flush in between the record is withdrawn whole.
  sink_.refuse = false;
  // Clears the flag set by the failed flush, so that the check at the end tells whether the second
  // failure sets it again.
  device_->Flags = 0;
  GrResetRecordBuffer(Buffer());
  ASSERT_NE(GrPutRop(Buffer(), 0xCC), nullptr);
  GrHeap *heap = device_->Heap;
  device_->Heap = nullptr;  // no chunk can be had for the rows
  EXPECT_EQ(GrPutImage(Buffer(), 0, 0, 1000, 4, 0, 0, 1000, 4, 4, pixels.data(), nullptr, FALSE), nullptr);
  device_->Heap = heap;
  EXPECT_EQ(Buffer()->Count, 1);
  // Only the 4-byte raster operation is left: the image's head was taken back together with its
  // rows, and the output is not marked as failed.
  EXPECT_EQ(Buffer()->Bytes, 4u);
  EXPECT_EQ(device_->Flags, 0u);
}

TEST_F(EncoderTest, PathSegmentsAfterTheRecordHeader) {
  DWORD size = 0;
  BYTE *r = GrReservePath(device_, 2, &size);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(size, 120u);
  BYTE *end = r + size;
  // Segments begin 28 bytes into the record. The space before them is left for the record's head.
  BYTE *p = GrFirstSubpath(device_, r);
  EXPECT_EQ(p, r + 28);
  POINTFIX pts[4] = {{16, 32}, {48, 64}, {80, 96}, {112, 128}};
  PATHDATA lines = {PD_BEGINSUBPATH, 2, pts};
  // Each point becomes a 12-byte segment of a zero type, x and y. The x offset 0x100 is added to
  // both: 16 + 256 = 0x110 and 48 + 256 = 0x130.
  p = GrPathLines(device_, p, end, &lines, TRUE, 0x100, 0);
  ASSERT_EQ(p, r + 28 + 12 + 12);
  EXPECT_EQ(Bytes(r + 28, 24),
            (Bytes_{0, 0, 0, 0, 0x10, 1, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0x30, 1, 0, 0, 64, 0, 0, 0}));
  PATHDATA curve = {PD_BEZIERS, 3, pts + 1};
  // Three control points share one segment of type 1: 4 + 3 × 8 = 28 bytes. Writing goes on at the
  // pointer the previous call returned.
  p = GrPathBeziers(device_, p, end, &curve, FALSE, 0, 0);
  ASSERT_EQ(p, r + 28 + 24 + 28);
  EXPECT_EQ(Bytes(r + 52, 8), (Bytes_{1, 0, 0, 0, 48, 0, 0, 0}));
  PATHDATA broken = {PD_BEZIERS, 2, pts};
  // Curves come in groups of three points, so two are refused.
  EXPECT_EQ(GrPathBeziers(device_, p, end, &broken, FALSE, 0, 0), nullptr);
  PATHDATA tooMany = {0, 4, pts};
  // Four points need 4 × 12 = 48 bytes but only 40 are left before the end, so null is returned.
  EXPECT_EQ(GrPathLines(device_, end - 40, end, &tooMany, FALSE, 0, 0), nullptr);
  DWORD bufferSize = 0;
  EXPECT_NE(GrAllocPathBuffer(device_, 3, &bufferSize), nullptr);
  EXPECT_EQ(bufferSize, 136u);
}

TEST_F(EncoderTest, LineAttributesAreSentWhenTheyChange) {
  // The first selection sends four records: style, phase, cap and join. An equal selection
  // afterwards sends none.
  LineAttributes line{0, 5, 2, 1, 3, 4, 2560, -1, 0};
  ASSERT_TRUE(GrSelectLineAttributes(device_, &line));
  EXPECT_EQ(Buffer()->Count, 4);
  ASSERT_TRUE(GrSelectLineAttributes(device_, &line));
  EXPECT_EQ(Buffer()->Count, 4);
  line.Cap = 7;  // not 1 or 2: round
  // The miter limit travels in the join record, so changing it repeats that record with the same
  // join. With the cap this makes two new records, the last twelve bytes expected below.
  line.MiterLimit = 256;
  ASSERT_TRUE(GrSelectLineAttributes(device_, &line));
  Bytes_ stream = RecordStream(Flushed());
  Bytes_ want = {0x33, 5, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 4, 0, 0, 0x35, 1, 0, 0, 0x36, 2, 0, 0, 0, 10, 0, 0,
                 0x35, 0, 0, 0, 0x36, 2, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(stream, want);
  // A new page sends everything again.
  device_->LineValid = 0;
  ASSERT_TRUE(GrSelectLineAttributes(device_, &line));
  // The flush emptied the buffer, so these four records come from this call alone, although no
  // attribute has changed.
  EXPECT_EQ(Buffer()->Count, 4);
}

TEST_F(EncoderTest, JobNameLineIsCutCleanedAndKeepsDoubleByteCharacters) {
  char line[300];
  std::string name(300, 'n');
  name[3] = '"';
  DWORD n = GrJobNameLine(name.data(), DWORD(name.size()), line, sizeof line);
  // The text before the name has 20 bytes and the ending 3, which leaves 232 for the name in 255:
  // three letters, the quote turned into an apostrophe, and 228 more letters.
  std::string want = "@PJL SET JOBNAME = \"nnn'" + std::string(228, 'n') + "\"\r\n";
  EXPECT_EQ(std::string(line, n), want);
  EXPECT_LE(n, 255u);

  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  std::string sjis(231, 'a');
  sjis += "\x82\xA0";  // a double-byte character whose lead byte falls at 232
  n = GrJobNameLine(sjis.data(), DWORD(sjis.size()), line, sizeof line);
  // The limit of 232 would separate the lead byte from its trail byte, so the whole character is
  // dropped and 231 bytes remain.
  EXPECT_EQ(std::string(line, n), "@PJL SET JOBNAME = \"" + std::string(231, 'a') + "\"\r\n");
  std::string fits(230, 'a');
  fits += "\x82\x22";
  n = GrJobNameLine(fits.data(), DWORD(fits.size()), line, sizeof line);
  // 0x22 cannot be a trail byte: the lone lead byte goes and the quote is
  // turned as every quote is, so no byte of the name ends the value.
  EXPECT_EQ(std::string(line, n), "@PJL SET JOBNAME = \"" + std::string(230, 'a') + "'\"\r\n");
  // Carriage return, line feed and escape are removed, and so is the lead byte that no valid trail
  // byte follows. The literal is split because 'c' would otherwise be read as part of the
  // hexadecimal escape.
  std::string controls = "a\r\nb\x82\x0A" "c\x1B";
  n = GrJobNameLine(controls.data(), DWORD(controls.size()), line, sizeof line);
  EXPECT_EQ(std::string(line, n), "@PJL SET JOBNAME = \"abc\"\r\n");

  ASSERT_TRUE(GrPutJobNameElement(Buffer(), "Doc", 3));
  const char text[] = "@PJL SET JOBNAME = \"Doc\"\r\n";
  // An 8-byte element head with the text length, 20 + 3 + 3 = 26, precedes the line. The sink has
  // it without a flush by the test, and the terminating zero is not sent.
  Bytes_ element = {0xF3, 0, 0, 0, 26, 0, 0, 0};
  element.insert(element.end(), text, text + 26);
  EXPECT_EQ(sink_.bytes, element);
}

TEST_F(EncoderTest, DeviceTextKeepsLowUnitsAndConvertsTheRestAlone) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  const char16_t text[] = u"A\u0080\u3042\u00E9";
  char out[16];
  // The length 8 counts bytes, so it covers the four units without the terminator. U+0080 stays
  // one byte, U+3042 becomes 82 A0, and the last unit becomes a question mark, five bytes in all.
  DWORD n = GrUnicodeToDeviceText(out, sizeof out, text, 8, GR_TEXT_SINGLE_LOW);
  EXPECT_EQ(std::string(out, n), std::string("A\x80\x82\xA0?", 5));
  // After two single bytes one byte of room is left, too little for the double-byte character, so
  // conversion stops at 2.
  EXPECT_EQ(GrUnicodeToDeviceText(out, 3, text, 8, GR_TEXT_SINGLE_LOW), 2u);  // a character never split
}

}  // namespace
