// The engine's own drawing on small bitmaps, read back pixel by pixel: the
// clip of every transfer, the mixes and raster operations, pattern brushes
// of every depth, and halftoning to one bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_bitmap_fixture.h"
#include "plat/engine_bitmap.h"
#include "plat/engine_vector.h"

namespace {
using grtest::Bitmap;

constexpr ULONG kWhite = 0xFFFFFF;

void Fill(Bitmap &b, ULONG colour) {
  RECTL all{0, 0, b.so->sizlBitmap.cx, b.so->sizlBitmap.cy};
  ASSERT_TRUE(EngEraseSurface(b.so, &all, colour));
}

// A 24-bit bitmap as rows of '#' (black), '.' (white) and '?' (other).
std::string Picture(const Bitmap &b) {
  std::string out;
  for (LONG y = 0; y < b.so->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < b.so->sizlBitmap.cx; ++x) out += b.At(x, y) == 0 ? '#' : b.At(x, y) == kWhite ? '.' : '?';
    out += '\n';
  }
  return out;
}

// Black drawn over a white 4 x 3 bitmap by each transfer through each clip.
TEST(EngineDrawing, EveryTransferKeepsInsideItsClip) {
  Bitmap source(4, 3, BMF_24BPP);
  Fill(source, 0);
  BRUSHOBJ *black = plat::EngBrushCreate({0});
  RECTL two[2] = {{0, 0, 1, 3}, {2, 1, 4, 2}};
  CLIPOBJ *trivial = plat::EngClipTrivial({0, 0, 4, 3});
  CLIPOBJ *rect = plat::EngClipRect({1, 1, 3, 3}, 7);
  CLIPOBJ *complex = plat::EngClipRects(two, 2, 8);
  CLIPOBJ *outside = plat::EngClipRect({10, 10, 12, 12}, 9);
  struct Clip {
    const char *name;
    CLIPOBJ *clip;
    const char *want;
  } clips[] = {
      {"none", nullptr, "####\n####\n####\n"},
      {"trivial", trivial, "####\n####\n####\n"},
      {"rectangle", rect, "....\n.##.\n.##.\n"},
      {"two rectangles", complex, "#...\n#.##\n#...\n"},
      {"off the bitmap", outside, "....\n....\n....\n"},
  };
  enum { kBitBlt, kCopyBits, kStretch, kStretchRop, kFill };
  for (int call : {kBitBlt, kCopyBits, kStretch, kStretchRop, kFill}) {
    for (const Clip &c : clips) {
      SCOPED_TRACE(testing::Message() << "call " << call << ", clip " << c.name);
      Bitmap target(4, 3, BMF_24BPP);
      Fill(target, kWhite);
      RECTL all{0, 0, 4, 3}, half{0, 0, 2, 2};  // the stretches double the source's top-left
      POINTL zero{0, 0};
      BOOL done = FALSE;
      switch (call) {
        case kBitBlt:
          done = EngBitBlt(target.so, source.so, nullptr, c.clip, nullptr, &all, &zero, nullptr, nullptr, nullptr,
                           0xCCCC);
          break;
        case kCopyBits: done = EngCopyBits(target.so, source.so, c.clip, nullptr, &all, &zero); break;
        case kStretch:
          done = EngStretchBlt(target.so, source.so, nullptr, c.clip, nullptr, nullptr, nullptr, &all, &half,
                               nullptr, COLORONCOLOR);
          break;
        case kStretchRop:
          done = EngStretchBltROP(target.so, source.so, nullptr, c.clip, nullptr, nullptr, nullptr, &all, &half,
                                  nullptr, COLORONCOLOR, nullptr, 0xCCCC);
          break;
        default:
          done = EngBitBlt(target.so, nullptr, nullptr, c.clip, nullptr, &all, nullptr, nullptr, black, &zero,
                           0xF0F0);
          break;
      }
      ASSERT_TRUE(done);
      EXPECT_EQ(Picture(target), c.want);
    }
  }
  for (CLIPOBJ *clip : {trivial, rect, complex, outside}) plat::EngClipDelete(clip);
  plat::EngBrushDelete(black);
}

// The pen 0x3355AA over the target 0x0F0F0F: each foreground mix of a path
// fill and the transfer's raster operation of the same result.
TEST(EngineDrawing, MixesAndRopsCombinePenSourceAndTarget) {
  constexpr ULONG pen = 0x3355AA, there = 0x0F0F0F;
  struct Case {
    const char *name;
    MIX mix;
    ROP4 rop;
    ULONG want;
  } cases[] = {
      {"black", 1, 0x0000, 0x000000},
      {"not pen or target (nor)", 2, 0x0505, ~(pen | there) & kWhite},
      {"not pen", 4, 0x0F0F, ~pen & kWhite},
      {"not target", 6, 0x5555, ~there & kWhite},
      {"xor", 7, 0x5A5A, pen ^ there},
      {"and", 9, 0xA0A0, pen & there},
      {"target kept", 11, 0xAAAA, there},
      {"copy", 13, 0xF0F0, pen},
      {"or", 15, 0xFAFA, pen | there},
      {"white", 16, 0xFFFF, kWhite},
      {"a mix outside 1-16 copies", 0, 0xF0F0, pen},
  };
  PATHOBJ *path = EngCreatePath();
  POINTFIX corners[3] = {{3 * 16, 0}, {3 * 16, 3 * 16}, {0, 3 * 16}};
  PATHOBJ_bMoveTo(path, {0, 0});
  PATHOBJ_bPolyLineTo(path, corners, 3);
  PATHOBJ_bCloseFigure(path);
  BRUSHOBJ *brush = plat::EngBrushCreate({pen});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap filled(3, 3, BMF_24BPP), blitted(3, 3, BMF_24BPP);
    Fill(filled, there);
    Fill(blitted, there);
    ASSERT_TRUE(EngFillPath(filled.so, path, nullptr, brush, nullptr, c.mix | c.mix << 8, FP_ALTERNATEMODE));
    EXPECT_EQ(filled.At(1, 1), c.want);
    RECTL all{0, 0, 3, 3};
    POINTL zero{0, 0};
    ASSERT_TRUE(EngBitBlt(blitted.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, brush, &zero, c.rop));
    EXPECT_EQ(blitted.At(1, 1), c.want);
  }
  // A raster operation of all three: (source xor pattern) and target.
  Bitmap source(1, 1, BMF_24BPP), target(1, 1, BMF_24BPP);
  Fill(source, 0x00FF00);
  Fill(target, 0x0F0F0F);
  RECTL one{0, 0, 1, 1};
  POINTL zero{0, 0};
  ASSERT_TRUE(EngBitBlt(target.so, source.so, nullptr, nullptr, nullptr, &one, &zero, nullptr, brush, &zero, 0x2828));
  EXPECT_EQ(target.At(0, 0), ((0x00FF00 ^ pen) & 0x0F0F0F));
  plat::EngBrushDelete(brush);
  EngDeletePath(path);
}

// A 2 x 1 pattern of each depth, tiled over a 24-bit bitmap by a transfer
// and by a path fill, from the brush origin (1, 0): the pattern's second
// pixel comes first.
TEST(EngineDrawing, PatternBrushesOfEveryDepthKeepTheirColours) {
  ULONG table[16] = {};
  table[0] = 0x0000FF, table[1] = 0x00FF00, table[5] = 0x123456;
  XLATEOBJ colours{1, XO_TABLE, 0, 0, 16, table};
  struct Case {
    const char *name;
    ULONG format;
    ULONG first, second;  // stored values
    XLATEOBJ *xlate;
    ULONG wantFirst, wantSecond;
  } cases[] = {
      {"1 bit through the table", BMF_1BPP, 0, 1, &colours, 0x0000FF, 0x00FF00},
      {"1 bit without a table", BMF_1BPP, 0, 1, nullptr, 0x000000, kWhite},
      {"4 bits through the table", BMF_4BPP, 5, 1, &colours, 0x123456, 0x00FF00},
      {"4 bits as grey", BMF_4BPP, 5, 15, nullptr, 0x555555, kWhite},
      {"8 bits as grey", BMF_8BPP, 200, 0, nullptr, 0xC8C8C8, 0x000000},
      {"16 bits widen by 255/31", BMF_16BPP, 0x7FFF, 0x001F, nullptr, kWhite, 0x0000FF},
      {"24 bits", BMF_24BPP, 0x123456, 0xABCDEF, nullptr, 0x123456, 0xABCDEF},
      {"32 bits", BMF_32BPP, 0x123456, 0xABCDEF, nullptr, 0x123456, 0xABCDEF},
  };
  PATHOBJ *path = EngCreatePath();
  POINTFIX corners[3] = {{4 * 16, 0}, {4 * 16, 16}, {0, 16}};
  PATHOBJ_bMoveTo(path, {0, 0});
  PATHOBJ_bPolyLineTo(path, corners, 3);
  PATHOBJ_bCloseFigure(path);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap pattern(2, 1, c.format);
    ASSERT_NE(pattern.so, nullptr);
    RECTL first{0, 0, 1, 1}, second{1, 0, 2, 1};
    // Erasing stores an index as it is; the other formats take a colour.
    const bool indexed = c.format == BMF_1BPP || c.format == BMF_4BPP || c.format == BMF_8BPP;
    ASSERT_TRUE(EngEraseSurface(pattern.so, &first, indexed ? c.first : c.wantFirst));
    ASSERT_TRUE(EngEraseSurface(pattern.so, &second, indexed ? c.second : c.wantSecond));
    if (c.format == BMF_16BPP) { ASSERT_EQ(pattern.At(0, 0), c.first); }  // 5-5-5, blue low
    plat::EngBrushSpec spec;
    spec.solidColor = 0xFFFFFFFF;
    spec.pattern = pattern.handle;
    spec.xlate = c.xlate;
    BRUSHOBJ *brush = plat::EngBrushCreate(spec);
    POINTL origin{1, 0};
    Bitmap blitted(4, 1, BMF_24BPP), filled(4, 1, BMF_24BPP);
    RECTL all{0, 0, 4, 1};
    ASSERT_TRUE(EngBitBlt(blitted.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, brush, &origin,
                          0xF0F0));
    ASSERT_TRUE(EngFillPath(filled.so, path, nullptr, brush, &origin, 0x0D0D, FP_ALTERNATEMODE));
    for (const Bitmap *b : {&blitted, &filled}) {
      EXPECT_EQ(b->At(0, 0), c.wantSecond);
      EXPECT_EQ(b->At(1, 0), c.wantFirst);
      EXPECT_EQ(b->At(2, 0), c.wantSecond);
      EXPECT_EQ(b->At(3, 0), c.wantFirst);
    }
    plat::EngBrushDelete(brush);
  }
  EngDeletePath(path);
}

// Halftoning to one bit spreads a grey level over the dither's 8 x 8 cells;
// colour on colour takes one threshold for every pixel.
TEST(EngineDrawing, HalftoneDithersGreyToOneBit) {
  struct Case {
    ULONG grey;
    ULONG mode;
    int white;  // of 64 pixels
  } cases[] = {
      {0x000000, HALFTONE, 0},  {0x404040, HALFTONE, 16},     {0x808080, HALFTONE, 32},
      {0xFFFFFF, HALFTONE, 64}, {0x404040, COLORONCOLOR, 0}, {0x808080, COLORONCOLOR, 64},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.grey << " mode " << c.mode);
    Bitmap source(1, 1, BMF_24BPP), target(8, 8, BMF_1BPP);
    Fill(source, c.grey);
    RECTL from{0, 0, 1, 1}, to{0, 0, 8, 8};
    ASSERT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                              c.mode));
    int white = 0;
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 8; ++x) white += int(target.At(x, y));
    EXPECT_EQ(white, c.white);
  }
}

}  // namespace
