// The stamp and copy-guard overlays drawn on small page pictures: colours
// by density and code, turned and circled boxes, transparent against
// opaque stamps, the copy-guard tint, its reversed rows, and the papers
// that give no scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/files.h"
#include "settings/item_store.h"
#include "ui/pages/preview_frame.h"
#include "ui/pages/stamp_module.h"
#include "../ui_printer_fixture.h"

namespace {

// Items of the stamp list, word by word (word 14 is not drawn).
const WORD kStampList[15] = {8, 949, 965, 971, 958, 967, 957, 964, 966, 950, 972, 959, 960, 955, 961};

// A 32-bit top-down picture whose pixels (0x00RRGGBB) the test reads.
struct Picture {
  Picture(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  uint32_t &At(int x, int y) { return static_cast<uint32_t *>(bits)[y * width + x]; }
  void Fill(uint32_t p) { std::fill_n(static_cast<uint32_t *>(bits), width * height, p); }
  std::vector<uint32_t> Pixels() { return {static_cast<uint32_t *>(bits), static_cast<uint32_t *>(bits) + width * height}; }
  int Count(uint32_t p) {
    const std::vector<uint32_t> all = Pixels();
    return int(std::count(all.begin(), all.end(), p));
  }
  // The box of pixels equal to p; empty when none.
  RECT BoxOf(uint32_t p) {
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) == p) {
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box.right ? box : RECT{};
  }
  int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void *bits = nullptr;
};

class StampPreviewTest : public vorntest::UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    preview_.ControlId = 2039;
    preview_.TypeData = kStampList;
    // Two inches of shorter side at 600 dpi: 72 points are 25 pixels.
    Paper(1200, 1500, 600);
    Number(60, 1);
    Number(117, 1);
    Text(949, u"WM");
    Number(957, 100);
    Number(966, 72);
    Number(964, 0);
    Code(958, 0);
    Code(967, 0);
    Code(959, 0);
    Code(960, 0);
    Number(955, 0);
  }
  void Paper(ULONG_PTR length, ULONG_PTR width, ULONG_PTR dpi) {
    ItemSetValue(context_, 47, length);
    ItemSetValue(context_, 48, width);
    ItemSetValue(context_, 38, dpi);
  }
  void Number(WORD item, ULONG_PTR n) { ItemSetByOptionId(context_, item, n); }
  void Code(WORD item, ULONG_PTR v) { ItemSetValue(context_, item, v); }
  void Text(WORD item, const char16_t *t) { ItemSetString(context_, ItemFindDescriptor(context_, item), t); }
  // The stamp over a W x H picture that fills the canvas.
  void DrawStamp(Picture &p) {
    const RECT rect{0, 0, p.width, p.height};
    PreviewDrawStamp(context_, &preview_, p.width, p.height, p.dc, &rect);
  }
  // The copy guard over a (W + 2) x (H + 2) picture whose work area
  // then covers the canvas from (0, 1).
  void DrawGuard(Picture &p, WORD control) {
    guard_.ControlId = control;
    const RECT rect{0, 0, p.width, p.height};
    PreviewDrawCopyGuard(context_, &guard_, p.width - 2, p.height - 2, p.dc, &rect);
  }
  ItemControl preview_{};
  ItemControl guard_{};
};

TEST(PreviewColour, GreyRaisedByTheColourCode) {
  struct Case {
    long grey, code;
    COLORREF want;
  };
  const Case cases[] = {
      {0, 0, 0x000000},   {255, 0, 0xFFFFFF}, {0, 1, 0x0000FF},   {0, 2, 0x00FF00},   {0, 3, 0xFF0000},
      {0, 4, 0xFFFF00},   {0, 5, 0xFF00FF},   {0, 6, 0x00FFFF},   {128, 7, 0x808080}, {128, 3, 0xFF8080},
      {-40, 0, 0x000000}, {900, 1, 0xFFFFFF},
  };
  for (const Case &c : cases) EXPECT_EQ(PreviewColour(c.grey, c.code), c.want) << c.grey << " " << c.code;
}

TEST(PreviewPlace, PositionCodes) {
  struct Case {
    long code;
    POINT want;
  };
  const Case cases[] = {{0, {40, 20}}, {2, {40, 0}},  {4, {80, 0}},  {8, {0, 40}},
                        {16, {40, 40}}, {32, {80, 40}}, {1, {0, 0}}, {64, {0, 0}}};
  for (const Case &c : cases) {
    const POINT at = PreviewPlace(c.code, 20, 10, 100, 50);
    EXPECT_EQ(at.x, c.want.x) << c.code;
    EXPECT_EQ(at.y, c.want.y) << c.code;
  }
}

// A quarter turn swaps the box's sides; a half turn keeps them; the text
// point stays inside the box.
TEST(PreviewTurnBox, QuarterTurnSwapsTheSides) {
  struct Case {
    long angle;
    int w, h;
  };
  const Case cases[] = {{0, 40, 10}, {90, 10, 40}, {180, 40, 10}, {270, 10, 40}, {450, 10, 40}, {-90, 10, 40}};
  for (const Case &c : cases) {
    PreviewTextBox box;
    box.width = 40;
    box.height = 10;
    PreviewTurnBox(&box, c.angle, POINT{1, 5});
    EXPECT_EQ(box.boxWidth, c.w) << c.angle;
    EXPECT_EQ(box.boxHeight, c.h) << c.angle;
    EXPECT_GE(box.origin.x, 0);
    EXPECT_LE(box.origin.x, box.boxWidth);
    EXPECT_GE(box.origin.y, 0);
    EXPECT_LE(box.origin.y, box.boxHeight);
  }
  PreviewTextBox turned;
  turned.width = 40;
  turned.height = 10;
  PreviewTurnBox(&turned, 45, POINT{0, 0});
  // round(100 sin 45) = 71: (40 + 10) 71 / 100 either way.
  EXPECT_EQ(turned.boxWidth, 35);
  EXPECT_EQ(turned.boxHeight, 35);
}

// The mask of an inexact colour, drawn black on white, tints the work
// area: transparent, the tint is ANDed where drawn and the page stays
// elsewhere; opaque, the tint replaces the page where drawn.
TEST(PreviewMask, TintsWhereTheMaskIsDrawn) {
  struct Case {
    bool opaque;
    uint32_t page;
    uint32_t drawn;  // where the mask is black
  };
  const COLORREF tint = 0x8080FF;  // (255, 128, 128)
  const Case cases[] = {
      {false, 0xFFFFFF, 0xFF8080}, {false, 0x404040, 0x400000}, {true, 0x404040, 0xFF8080}, {true, 0xFFFFFF, 0xFF8080}};
  for (const Case &c : cases) {
    Picture page(12, 12);
    page.Fill(c.page);
    const RECT rect{0, 0, 12, 12};
    PreviewFrame frame;
    ASSERT_TRUE(PreviewFrameOpen(&frame, page.dc, 12, 12, &rect, PreviewPlacement::CopyGuard));
    PreviewFrameCopyPicture(&frame);
    Picture mask(frame.width, frame.height);
    mask.Fill(0xFFFFFF);
    for (int x = 0; x < 4; ++x) mask.At(x, 2) = 0;
    frame.mask = mask.dc;
    frame.draw = mask.dc;
    frame.colour = tint;
    PreviewFrameApplyMask(&frame, c.opaque);
    frame.mask = nullptr;  // the test's own
    PreviewFrameClose(&frame, SRCCOPY);
    // The work area lies at (-1, 0) on this picture.
    EXPECT_EQ(page.At(0, 2), c.drawn) << c.opaque << std::hex << " " << c.page;
    EXPECT_EQ(page.At(2, 2), c.drawn);
    EXPECT_EQ(page.At(3, 2), c.page);
    EXPECT_EQ(page.At(2, 3), c.page);
  }
}

// Density 100 draws the frame in the code's full colour, a lower density
// in a lighter one, density 0 nothing visible on white.
TEST_F(StampPreviewTest, DensityAndColourCodeGiveTheFrameColour) {
  struct Case {
    ULONG_PTR density, code;
    uint32_t pixel;  // 0x00RRGGBB
  };
  const Case cases[] = {{100, 0, 0x000000}, {100, 1, 0xFF0000}, {100, 3, 0x0000FF}, {50, 0, 0x808080}, {50, 2, 0x80FF80}};
  Code(958, 1);  // rectangle frame
  for (const Case &c : cases) {
    Number(957, c.density);
    Code(967, c.code);
    Picture p(80, 60);
    p.Fill(0xFFFFFF);
    DrawStamp(p);
    EXPECT_GT(p.Count(c.pixel), 20) << c.density << " " << c.code;
  }
  Number(957, 0);
  Picture blank(80, 60);
  blank.Fill(0xFFFFFF);
  DrawStamp(blank);
  EXPECT_EQ(blank.Count(0xFFFFFF), 80 * 60);
}

// At 90 degrees the rectangle frame stands upright; a circle frame keeps
// equal sides at any angle.
TEST_F(StampPreviewTest, TurnedRectangleAndCircleFrames) {
  Code(958, 1);
  Number(964, 90);
  Text(949, u"WMWM");
  Picture upright(120, 120);
  upright.Fill(0xFFFFFF);
  DrawStamp(upright);
  const RECT r = upright.BoxOf(0);
  ASSERT_GT(r.right, 0);
  EXPECT_GT(r.bottom - r.top, r.right - r.left);

  Code(958, 2);
  Text(949, u"WIDE");
  for (ULONG_PTR angle : {0, 30, 90}) {
    Number(964, angle);
    Picture p(120, 120);
    p.Fill(0xFFFFFF);
    DrawStamp(p);
    const RECT ink = p.BoxOf(0);
    ASSERT_GT(ink.right, 0) << angle;
    EXPECT_NEAR(ink.right - ink.left, ink.bottom - ink.top, 1) << angle;
  }
}

// A transparent stamp is ANDed onto the page and never lightens it; an
// opaque one replaces the page where it draws.
TEST_F(StampPreviewTest, TransparentNeverLightensOpaqueReplaces) {
  Code(958, 1);
  Number(957, 50);  // grey 0x80 over a page of 0x40
  Picture transparent(80, 60), opaque(80, 60);
  transparent.Fill(0x404040);
  opaque.Fill(0x404040);
  DrawStamp(transparent);
  Number(955, 1);
  DrawStamp(opaque);
  for (uint32_t pixel : transparent.Pixels())
    EXPECT_TRUE((pixel & 0xFF) <= 0x40 && ((pixel >> 8) & 0xFF) <= 0x40 && (pixel >> 16) <= 0x40) << std::hex << pixel;
  EXPECT_LT(transparent.Count(0x404040), 80 * 60);
  EXPECT_GT(opaque.Count(0x808080), 20);
  EXPECT_GT(opaque.Count(0x404040), 0);  // outside the stamp the page stays
}

// Under an inch of paper, no resolution or no paper at all: the text has
// no scale and nothing is drawn.
TEST_F(StampPreviewTest, NoScaleDrawsNoText) {
  Code(958, 1);
  struct Case {
    ULONG_PTR length, width, dpi;
  };
  for (const Case &c : {Case{500, 1500, 600}, Case{1200, 1500, 0}, Case{0, 0, 600}}) {
    Paper(c.length, c.width, c.dpi);
    Picture p(80, 60);
    p.Fill(0xFFFFFF);
    DrawStamp(p);
    EXPECT_EQ(p.Count(0xFFFFFF), 80 * 60) << c.length << " " << c.dpi;
  }
}

// An image stamp: the BMP scaled by its scale and the destination, once at
// its place or tiled without gaps; a paper of no dots draws no image.
TEST_F(StampPreviewTest, ImageStampIsScaledPlacedAndTiled) {
  // A 2 x 2 red picture, 24 bits, bottom-up.
  std::string bmp = "BM";
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += char((v >> (8 * i)) & 0xFF);
  };
  put(70, 4), put(0, 4), put(54, 4);
  put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2), put(0, 4), put(16, 4);
  for (int i = 0; i < 4; ++i) put(0, 4);
  for (int row = 0; row < 2; ++row) put(0xFF0000, 3), put(0xFF0000, 3), put(0, 2);
  HANDLE file = CreateFileW(u"C:\\stamp.bmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bmp.data(), DWORD(bmp.size()), &written, nullptr);
  CloseHandle(file);
  Number(117, 2);
  Text(950, u"C:\\stamp.bmp");
  Number(972, 1000);  // 2 dots at 1000 % and 600 dpi over 1200 dots: 5 pixels
  struct Case {
    ULONG_PTR repeat, paper;
    int red;
  };
  // Tiled, the whole work area is red: 78 x 58 from two rows above the
  // picture, so 56 of its rows on the canvas.
  for (const Case &c : {Case{0, 1200, 25}, Case{1, 1200, 78 * 56}, Case{0, 0, 0}}) {
    Code(960, c.repeat);
    Paper(c.paper, c.paper ? 1500 : 0, 600);
    Picture p(80, 60);
    p.Fill(0xFFFFFF);
    DrawStamp(p);
    EXPECT_EQ(p.Count(0xFF0000), c.red) << c.repeat << " " << c.paper;
  }
}

// The watermark off, or a picture without the stamp list: nothing.
TEST_F(StampPreviewTest, NothingWithoutWatermarkOrList) {
  Code(958, 1);
  Number(60, 0);
  Picture off(80, 60);
  off.Fill(0xFFFFFF);
  DrawStamp(off);
  EXPECT_EQ(off.Count(0xFFFFFF), 80 * 60);
  Number(60, 1);
  preview_.TypeData = nullptr;
  DrawStamp(off);
  EXPECT_EQ(off.Count(0xFFFFFF), 80 * 60);
}

class CopyGuardPreviewTest : public StampPreviewTest {
 protected:
  void SetUp() override {
    StampPreviewTest::SetUp();
    Number(79, 1);
    Code(512, 0);
    Code(513, 5);
    Number(515, 0);
    Number(517, 0);
    Number(519, 0);
    Number(520, 0);
    Code(523, 0);
    Text(524, u"COPY");
    Number(527, 36);
    Number(528, 0);
    Number(529, 0);
  }
  // A picture of 82 x 62 in a canvas of 84 x 64: its work area of 80 x 60
  // lies at (0, 1).
  static constexpr int kW = 84, kH = 64;
};

// The printed page shows only the even tint: black at density 5, white at
// 0, and no trace of the text.
TEST_F(CopyGuardPreviewTest, PrintedPictureIsAnEvenTint) {
  for (ULONG_PTR density : {5u, 0u}) {
    Code(513, density);
    Picture p(kW, kH);
    p.Fill(0x808080);
    DrawGuard(p, 2931);
    const uint32_t tint = density == 5 ? 0x000000 : 0xFFFFFF;
    EXPECT_EQ(p.Count(tint), 80 * 60) << density;
    EXPECT_EQ(p.At(0, 1), tint);
    EXPECT_EQ(p.At(79, 60), tint);
    EXPECT_EQ(p.At(80, 60), 0x808080u);
  }
}

// Only the two pictures of the copy-protect dialog, and only with the
// function on.
TEST_F(CopyGuardPreviewTest, OtherControlsAndSwitchedOffDrawNothing) {
  Picture p(kW, kH);
  p.Fill(0x808080);
  DrawGuard(p, 2039);
  Number(79, 0);
  DrawGuard(p, 2931);
  EXPECT_EQ(p.Count(0x808080), kW * kH);
}

// The copy in repeated rows with reverse on: odd rows start at the left
// edge, even rows (turned over) at the right edge. The text is one letter
// and spaces wider than the picture, so each row holds one copy and its
// letter shows which end the row starts from.
TEST_F(CopyGuardPreviewTest, ReversedRowsStartAtTheRightEdge) {
  Code(513, 5);
  Number(519, 1);
  Number(520, 1);
  Text(524, (u"I" + std::u16string(40, u' ')).c_str());
  Picture p(kW, kH);
  p.Fill(0xFFFFFF);
  DrawGuard(p, 2943);
  // Bands of rows with ink: the first is row 1, the second row 2.
  std::vector<std::pair<int, int>> bands;
  for (int y = 1; y <= 60; ++y) {
    bool any = false;
    for (int x = 0; x < 80; ++x) any |= p.At(x, y) != 0xFFFFFF;
    if (!any) continue;
    if (bands.empty() || bands.back().second != y) bands.push_back({y, y + 1});
    else bands.back().second = y + 1;
  }
  ASSERT_GE(bands.size(), 2u);
  auto inkColumns = [&](std::pair<int, int> band) {
    int left = 80, right = -1;
    for (int y = band.first; y < band.second; ++y)
      for (int x = 0; x < 80; ++x)
        if (p.At(x, y) != 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
    return std::make_pair(left, right);
  };
  const auto first = inkColumns(bands[0]), second = inkColumns(bands[1]);
  EXPECT_LE(first.first, 3);
  EXPECT_LE(first.second, 10);
  EXPECT_GE(second.first, 70);
  EXPECT_GE(second.second, 76);
  if (bands.size() >= 3) {
    EXPECT_LE(inkColumns(bands[2]).second, 10) << "row 3 reads upright again";
  }
}

// The event hook draws both overlays with the record's values.
TEST_F(StampPreviewTest, PictureEventDrawsTheStamp) {
  Code(958, 1);
  Picture p(80, 60);
  p.Fill(0xFFFFFF);
  const RECT rect{0, 0, 80, 60};
  HookPictureOverlayEvent event{&preview_, 80, 60, p.dc, &rect, 0};
  EXPECT_EQ(StampModuleEvent(context_, HOOK_EVT_PICTURE_OVERLAY, &event, nullptr), 1u);
  EXPECT_GT(p.Count(0), 20);
  EXPECT_EQ(StampModuleEvent(context_, 5, &event, nullptr), 0u);
}

}  // namespace
