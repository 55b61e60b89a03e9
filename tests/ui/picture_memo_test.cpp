// Pictures drawn from their kept masked forms: every pixel of the canvas is
// what the whole composition drew before anything was kept, and a changed
// face colour, way of drawing or picture is drawn anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "memory_canvas.h"
#include "picture_fixture.h"
#include "ui/framework/picture_memo.h"

namespace vorntest {
namespace {

class PictureMemoTest : public PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    AddFixturePictures();
    PictureMemoClear();
  }
  // A backdrop whose every pixel differs from its neighbours.
  static void Pattern(HDC dc) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, RGB(x * 6, y * 8, (x * y) & 0xFF));
  }
  std::vector<COLORREF> Pixels(HDC dc) {
    std::vector<COLORREF> p;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) p.push_back(GetPixel(dc, x, y));
    return p;
  }
  // The canvas after one draw over the backdrop.
  std::vector<COLORREF> Drawn(ULONG_PTR picture, DWORD flags, COLORREF face, const RECT &rect, int x, int y) {
    MemoryCanvas canvas(kW, kH);
    Pattern(canvas.dc());
    Ui().faceColor = face;
    EXPECT_EQ(UiDrawPictureThemed(context_, nullptr, nullptr, canvas.dc(), &rect, x, y, picture, flags, TRUE), 1);
    return Pixels(canvas.dc());
  }
  static uint32_t Hash(const std::vector<COLORREF> &pixels) {
    uint32_t h = 2166136261u;
    for (COLORREF c : pixels)
      for (int i = 0; i < 4; ++i) h = (h ^ ((c >> (8 * i)) & 0xFF)) * 16777619u;
    return h;
  }
};

constexpr COLORREF kFaceA = RGB(1, 2, 3), kFaceB = RGB(200, 100, 50);
constexpr RECT kAll{0, 0, 40, 30}, kPart{5, 3, 17, 9};

// The canvases' hashes as the whole composition drew them before pictures
// were kept: on the face colour and over what is there, inside the
// rectangle, across its edges and anchored.
const struct MemoCase {
  const char *name;
  ULONG_PTR picture;
  DWORD flags;
  COLORREF face;
  RECT rect;
  int x, y;
  uint32_t hash;
} kCases[] = {
    {"1 bit on the face", 6101, 0, kFaceA, kAll, 3, 4, 0xD3E0115D},
    {"1 bit over what is there", 6101, kPicTransparent, kFaceA, kAll, 3, 4, 0x4866D81B},
    {"4 bits on the face", 6102, 0, kFaceA, kAll, 3, 4, 0xFB784493},
    {"4 bits on another face", 6102, 0, kFaceB, kAll, 3, 4, 0xCA21F193},
    {"4 bits over what is there", 6102, kPicTransparent, kFaceB, kAll, 3, 4, 0x860F8B34},
    {"8 bits on the face", 6103, 0, kFaceA, kAll, 3, 4, 0x599344E5},
    {"8 bits over what is there", 6103, kPicTransparent, kFaceA, kAll, 3, 4, 0x9B9DAF64},
    {"24 bits, not masked", 7901, 0, kFaceA, kAll, 3, 4, 0x6D024435},
    {"in a part, across its left and top", 6102, 0, kFaceB, kPart, 3, 1, 0x51B1F309},
    {"in a part, across its right and bottom", 6103, 0, kFaceA, kPart, 15, 8, 0xD2FD5067},
    {"over what is there, across the edges", 6102, kPicTransparent, kFaceA, kPart, 15, 7, 0xDD7C30C8},
    {"over what is there, outside", 6103, kPicTransparent, kFaceA, kPart, 30, 20, 0x12EE329D},
    {"centred", 6101, kPicCentreX | kPicCentreY, kFaceB, kPart, 11, 6, 0x0797E0B1},
    {"across the canvas's corner", 6103, 0, kFaceA, kAll, -2, -1, 0xD18C57A7},
};

TEST_F(PictureMemoTest, KeptPicturesDrawWhatTheWholeCompositionDrew) {
  for (int round = 0; round < 2; ++round) {
    for (const MemoCase &c : kCases) {
      SCOPED_TRACE(c.name);
      const std::vector<COLORREF> first = Drawn(c.picture, c.flags, c.face, c.rect, c.x, c.y);
      EXPECT_EQ(Hash(first), c.hash) << std::hex << Hash(first) << (round ? " (kept from the start)" : "");
      EXPECT_EQ(Drawn(c.picture, c.flags, c.face, c.rect, c.x, c.y), first) << "drawn again from the kept form";
    }
  }
}

TEST_F(PictureMemoTest, AChangedFaceWayOrPictureIsDrawnAnew) {
  const std::vector<COLORREF> onA = Drawn(6102, 0, kFaceA, kAll, 3, 4);
  const std::vector<COLORREF> onB = Drawn(6102, 0, kFaceB, kAll, 3, 4);
  EXPECT_NE(onA, onB);
  EXPECT_EQ(onB[0], kFaceB) << "the new face around the picture";
  EXPECT_EQ(onB[4 * kW + 4], kFaceB) << "and where the picture is transparent";
  const std::vector<COLORREF> over = Drawn(6102, kPicTransparent, kFaceB, kAll, 3, 4);
  EXPECT_NE(over, onB);
  EXPECT_EQ(over[4 * kW + 4], RGB(4 * 6, 4 * 8, 16)) << "the backdrop where the picture is transparent";

  // The library's picture 6102 replaced by the 8-bit one.
  AddPicture(0, "6102", "key8.bmp");
  PictureMemoClear();
  const std::vector<COLORREF> fresh = Drawn(6102, 0, kFaceB, kAll, 3, 4);
  AddPicture(0, "6102", "white4.bmp");
  EXPECT_EQ(Drawn(6102, 0, kFaceB, kAll, 3, 4), onB) << "the 4-bit picture back";
  AddPicture(0, "6102", "key8.bmp");
  EXPECT_EQ(Drawn(6102, 0, kFaceB, kAll, 3, 4), fresh) << "the 8-bit picture, not the kept 4-bit one";
  EXPECT_NE(fresh, onB);
}

}  // namespace
}  // namespace vorntest
