// The engine's transfers between bitmaps of every format, its colour
// profiles and its failure injection.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plat/color_profile.h"
#include "engine_bitmap_fixture.h"
#include "plat/engine_bitmap.h"

namespace {
using grtest::Bitmap;

// Draws between tiny bitmaps and reads single pixels back, so each expected value can be worked
// out by hand. The tests cover format conversion, stretching, masked raster operations, refusals,
// injected failures and the opening and closing of memory colour profiles. Fill gives a whole
// bitmap one start value through EngEraseSurface and needs a bitmap that was created and locked.
// Its assertion leaves only the helper, so the calling test runs on after a failure.
void Fill(Bitmap &b, ULONG colour) {
  RECTL all{0, 0, b.so->sizlBitmap.cx, b.so->sizlBitmap.cy};
  ASSERT_TRUE(EngEraseSurface(b.so, &all, colour));
}

TEST(EngineBlt, ConvertsBetweenFormatsThroughTheTranslation) {
  // Colours have red in the low byte under this table's use: index 1 must come out as 0x00FF00,
  // while without a table a set bit becomes white.
  ULONG table[2] = {0x0000FF, 0x00FF00};  // index 0 red, 1 green (blue low)
  XLATEOBJ mapped{1, XO_TABLE, 0, 0, 2, table};
  struct Case {
    const char *name;
    ULONG from, to;
    ULONG stored;   // what the source pixel holds
    XLATEOBJ *colours;
    ULONG want;     // what the target pixel holds
  } cases[] = {
      {"1 to 24 through the table", BMF_1BPP, BMF_24BPP, 1, &mapped, 0x00FF00},
      {"1 to 24 without a table is grey", BMF_1BPP, BMF_24BPP, 1, nullptr, 0xFFFFFF},
      {"4 to 24 grey ramp", BMF_4BPP, BMF_24BPP, 5, nullptr, 0x555555},
      {"8 to 8 keeps the index", BMF_8BPP, BMF_8BPP, 200, nullptr, 200},
      {"16 to 24 widens by 255/31", BMF_16BPP, BMF_24BPP, 0x0000FF, nullptr, 0x0000FF},
      {"24 to 16", BMF_24BPP, BMF_16BPP, 0xFF0000, nullptr, 0x7C00},
      {"32 to 24", BMF_32BPP, BMF_24BPP, 0x123456, nullptr, 0x123456},
      {"24 to 1 bright is white", BMF_24BPP, BMF_1BPP, 0xC0C0C0, nullptr, 1},
      {"24 to 1 dark is black", BMF_24BPP, BMF_1BPP, 0x202020, nullptr, 0},
      {"24 to 8 grey level", BMF_24BPP, BMF_8BPP, 0x808080, nullptr, 0x80},
  };
  for (const Case &c : cases) {
    Bitmap source(3, 2, c.from), target(3, 2, c.to);
    // One pixel away from the top left corner is set, so a wrong row or column step would miss it.
    RECTL one{1, 1, 2, 2};
    // Indexed formats store the value as it is, while the 16-bit format takes a colour and reduces
    // it: 0x0000FF is stored as 0x1F.
    ASSERT_TRUE(EngEraseSurface(source.so, &one, c.stored)) << c.name;
    if (c.from == BMF_16BPP) { ASSERT_EQ(source.At(1, 1), 0x1Fu) << c.name; }  // 5-5-5, blue low
    RECTL all{0, 0, 3, 2};
    POINTL origin{0, 0};
    ASSERT_TRUE(EngCopyBits(target.so, source.so, nullptr, c.colours, &all, &origin)) << c.name;
    // Grey ramps spread the index over 0 to 255, so 4-bit index 5 becomes 5 × 17 = 85, or 0x55. In
    // the other direction 0xFF0000 fills the top five bits of 5-5-5, which is 0x7C00.
    EXPECT_EQ(target.At(1, 1), c.want) << c.name;
  }
}

TEST(EngineBlt, StretchScalesAndMirrorsWhenEdgesAreSwapped) {
  // The rows run upwards in memory, yet coordinates still count from the top, so the stretch must
  // follow the sign of the step.
  Bitmap source(2, 2, BMF_24BPP, 0);  // bottom-up, negative step
  ASSERT_LT(source.so->lDelta, 0);
  RECTL p{0, 0, 1, 1};
  ASSERT_TRUE(EngEraseSurface(source.so, &p, 0x0000FF));  // top left
  p = {1, 1, 2, 2};
  ASSERT_TRUE(EngEraseSurface(source.so, &p, 0x00FF00));  // bottom right
  struct Case {
    const char *name;
    RECTL target;
    ULONG topLeft, bottomRight;
  } cases[] = {
      {"plain doubling", {0, 0, 4, 4}, 0x0000FF, 0x00FF00},
      {"mirrored across", {4, 0, 0, 4}, 0, 0},
      {"mirrored both ways", {4, 4, 0, 0}, 0x00FF00, 0x0000FF},
  };
  // Taken by plain reference because EngStretchBlt expects pointers to rectangles that are not
  // const.
  for (Case &c : cases) {
    Bitmap target(4, 4, BMF_24BPP);
    RECTL from{0, 0, 2, 2};
    ASSERT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &c.target, &from,
                              nullptr, COLORONCOLOR))
        << c.name;
    // Each source pixel covers a 2 × 2 block, so (0, 0) and (1, 1) agree. Mirroring across brings
    // the two unpainted corners here, which is why that case expects 0.
    EXPECT_EQ(target.At(0, 0), c.topLeft) << c.name;
    EXPECT_EQ(target.At(1, 1), c.topLeft) << c.name;
    EXPECT_EQ(target.At(3, 3), c.bottomRight) << c.name;
  }
}

TEST(EngineBlt, MasksChooseTheForegroundOrBackgroundRop) {
  Bitmap mask(2, 1, BMF_1BPP), source(2, 1, BMF_24BPP);
  RECTL left{0, 0, 1, 1};
  // Sets the left mask bit and leaves the right one at 0, so one transfer shows both halves of the
  // raster operation.
  ASSERT_TRUE(EngEraseSurface(mask.so, &left, 1));
  Fill(source, 0x112233);
  struct Case {
    ROP4 rop;
    // The low byte of the operation applies where the mask is 1 and the high byte where it is 0.
    // For 0xAACC the left pixel takes the source (CC) and the right one keeps the white target
    // (AA).
    ULONG left, right;
  } cases[] = {{0xAACC, 0x112233, 0xFFFFFF}, {0xCCAA, 0xFFFFFF, 0x112233}};
  for (const Case &c : cases) {
    Bitmap target(2, 1, BMF_24BPP);
    Fill(target, 0xFFFFFF);
    RECTL all{0, 0, 2, 1};
    POINTL origin{0, 0};
    ASSERT_TRUE(EngBitBlt(target.so, source.so, mask.so, nullptr, nullptr, &all, &origin, &origin, nullptr, nullptr,
                          c.rop));
    EXPECT_EQ(target.At(0, 0), c.left) << std::hex << c.rop;
    EXPECT_EQ(target.At(1, 0), c.right) << std::hex << c.rop;
  }
  // 0x6666 (source xor target) onto white inverts a mask.
  Bitmap inverted(2, 1, BMF_1BPP);
  Fill(inverted, 0xFFFFFFFF);
  RECTL all{0, 0, 2, 1};
  POINTL origin{0, 0};
  // The mask serves as the source here. Its bits 1 and 0 against a target of ones give 0 and 1.
  ASSERT_TRUE(EngBitBlt(inverted.so, mask.so, nullptr, nullptr, nullptr, &all, &origin, nullptr, nullptr, nullptr,
                        0x6666));
  EXPECT_EQ(inverted.At(0, 0), 0u);
  EXPECT_EQ(inverted.At(1, 0), 1u);
}

TEST(EngineBlt, RefusesWhatItCannotDraw) {
  Bitmap target(2, 2, BMF_24BPP);
  RECTL empty{1, 1, 1, 2}, all{0, 0, 2, 2};
  POINTL origin{0, 0};
  EXPECT_FALSE(EngCopyBits(target.so, nullptr, nullptr, nullptr, &all, &origin));
  EXPECT_FALSE(EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &empty, nullptr, nullptr, nullptr, nullptr,
                         0xCCCC));
  EXPECT_TRUE(EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, nullptr, nullptr,
                        0xFFFF));  // whiteness needs no source
  EXPECT_EQ(target.At(1, 1), 0xFFFFFFu);
  // A format number the engine does not take yields a null handle, not a bitmap of some other
  // depth.
  EXPECT_EQ(EngCreateBitmap({2, 2}, 0, 7, 0, nullptr), nullptr);
}

TEST(EngineBlt, InjectedFailuresHitTheBitmapsAfterTheCount) {
  // A count of 1 lets one more bitmap through and fails those after it, so the order of the two
  // declarations matters.
  plat::EngFailBitmapsAfter(1);
  Bitmap first(1, 1, BMF_8BPP), second(1, 1, BMF_8BPP);
  // -1 switches the injection off. Without it the setting would go on to fail the bitmaps created
  // later.
  plat::EngFailBitmapsAfter(-1);
  Bitmap third(1, 1, BMF_8BPP);
  EXPECT_NE(first.handle, nullptr);
  EXPECT_EQ(second.handle, nullptr);
  EXPECT_NE(third.handle, nullptr);
}

// Builds a zeroed profile with the two header fields these cases vary: the size in the first four
// bytes, high byte first as ICC profiles store it, and the signature at offset 36. Each is written
// only if the buffer reaches that far.
std::vector<BYTE> ProfileBytes(DWORD size, DWORD declared, const char *signature) {
  std::vector<BYTE> b(size, 0);
  if (size >= 4) {
    b[0] = BYTE(declared >> 24), b[1] = BYTE(declared >> 16), b[2] = BYTE(declared >> 8), b[3] = BYTE(declared);
  }
  if (size >= 40) std::memcpy(b.data() + 36, signature, 4);
  return b;
}

TEST(ColourProfiles, MemoryProfilesAreCheckedAndCounted) {
  struct Case {
    const char *name;
    DWORD size, declared;
    const char *signature;
    bool opens;
  } cases[] = {
      {"well formed", 200, 200, "acsp", true},
      {"declared smaller than the buffer", 200, 128, "acsp", true},
      {"too short", 127, 127, "acsp", false},
      {"declared past the buffer", 200, 201, "acsp", false},
      {"wrong signature", 200, 200, "acsq", false},
  };
  // Counts are compared with their values at the start, so handles already open elsewhere do not
  // disturb the result.
  const size_t profiles = plat::OpenColorProfiles(), transforms = plat::OpenColorTransforms();
  for (const Case &c : cases) {
    std::vector<BYTE> bytes = ProfileBytes(c.size, c.declared, c.signature);
    // The profile refers to the vector's memory, which stays alive until the handle is closed at
    // the end of the same pass.
    PROFILE p{PROFILE_MEMBUFFER, bytes.data(), c.size};
    HPROFILE h = OpenColorProfileW(&p, PROFILE_READ, 1, 3);
    // An ICC header has 128 bytes, so 127 is refused. The declared size may be smaller than the
    // buffer, but 201 in a buffer of 200 is refused.
    EXPECT_EQ(h != nullptr, c.opens) << c.name;
    if (!h) continue;
    LOGCOLORSPACEW space{};
    HTRANSFORM t = CreateColorTransformW(&space, h, nullptr, BEST_MODE);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(plat::OpenColorTransforms(), transforms + 1);
    EXPECT_TRUE(DeleteColorTransform(t));
    // A handle is good for one deletion. The second must fail and must not lower the count again.
    EXPECT_FALSE(DeleteColorTransform(t));
    EXPECT_TRUE(CloseColorProfile(h));
  }
  // Refused profiles skip the rest of the loop, so equal counts here also show that a failed
  // opening leaves nothing registered.
  EXPECT_EQ(plat::OpenColorProfiles(), profiles);
  EXPECT_EQ(plat::OpenColorTransforms(), transforms);
}

}  // namespace
