// Pictures drawn into a canvas and read back by pixel: the transparent
// colour by bit depth, the three backgrounds, the ways of combining, the
// placement by the picture table, the preview bitmap and the off-screen
// buffer with its stretching.
#include <gtest/gtest.h>

#include <vector>

#include "picture_fixture.h"
#include "plat/modules.h"
#include "plat/ui_modules.h"
#include "plat/ui_paint.h"
#include "ui/framework/picture_call_log.h"

namespace vorntest {
namespace {

// Draws small fixture pictures into a 40 x 30 canvas and compares pixels read back with GetPixel
// against colour tables. Direct draws pass the canvas as an argument, while draws placed by window
// or table row reach it through the paint DC in the shared UI state, which also holds the face
// colour, the preview bitmap and the off-screen buffer. The tests set that state before a draw,
// check what the draw left in it and take the paint DC out again when done. The canvas is refilled
// with a known backdrop between draws, so leftovers cannot pass for results.
constexpr COLORREF kFace = RGB(1, 2, 3);
// RGB() leaves the top byte zero, so this value cannot equal a real colour in a table; With()
// replaces it before a comparison.
constexpr COLORREF F = 0xFFFFFFFF;  // in a pixel table: the background shows

class PictureDrawTest : public PictureFixture {
 protected:
  // The base SetUp comes first because adding pictures needs its context. The page holds one 32 x
  // 32 static control, 3001, whose window the placement tests use.
  void SetUp() override {
    PictureFixture::SetUp();
    AddFixturePictures();
    // Differs from the backdrop (10, 20, 30), so a background pixel tells whether the face colour
    // was painted or the canvas left alone.
    Ui().faceColor = kFace;
    MakePage(1002, {{u"STATIC", 3001, 0, 10, 10, 32, 32, 2}});
  }
  // Draws with the whole canvas as the rectangle and returns the call's result: 1 for a drawn
  // picture, 0 when there was nothing to draw. With the default null page no theme background is
  // used.
  int Draw(ULONG_PTR picture, DWORD flags, int x = 0, int y = 0, PageRecord *page = nullptr,
           ItemControl *control = nullptr, BOOL noTheme = FALSE) {
    const RECT all{0, 0, kW, kH};
    return UiDrawPictureThemed(context_, page, control, canvas_, &all, x, y, picture, flags, noTheme);
  }
  // The 4 x 2 pixels at (x, y), top row first.
  std::vector<COLORREF> Picture(int x = 0, int y = 0) {
    std::vector<COLORREF> p;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) p.push_back(At(x + c, y + r));
    return p;
  }
  // Takes the table by value, so the same row can be compared first with the face colour and then
  // with the backdrop.
  static std::vector<COLORREF> With(std::vector<COLORREF> p, COLORREF background) {
    for (COLORREF &c : p)
      if (c == F) c = background;
    return p;
  }
};

// The fixture pictures, top row first; F where the background shows.
const struct PictureCase {
  const char *name;
  ULONG_PTR id;
  // COLORREF keeps blue in the high byte: 0xFF0000 is blue, 0x0000FF red, and 0x3300CC is red 0xCC
  // with blue 0x33, the fixture's kKey.
  std::vector<COLORREF> pixels;
} kPictures[] = {
    {"1 bit: the fixed colour 0x3300CC", 6101, {0x00FF00, F, 0x00FF00, F, F, 0x00FF00, F, 0x00FF00}},
    {"4 bits: the bottom-left pixel's white; the fixed colour stays",
     6102,
     {0x00FF00, F, 0xFF0000, F, F, 0x0000FF, 0x3300CC, F}},
    {"8 bits: the fixed colour 0x3300CC",
     6103,
     {0xFFFFFF, 0xFF0000, 0x0000FF, F, F, 0x0000FF, 0xFF0000, 0xFFFFFF}},
    {"24 bits: opaque, the fixed colour too",
     7901,
     {0xFFFFFF, 0xFF0000, 0x0000FF, 0x3300CC, 0x3300CC, 0x0000FF, 0xFF0000, 0xFFFFFF}},
};

TEST_F(PictureDrawTest, TheTransparentColourDependsOnTheBitDepth) {
  for (const PictureCase &c : kPictures) {
    SCOPED_TRACE(c.name);
    Fill(kBackdrop);
    // The offset (3, 4) leaves canvas free on all sides, so the checks below can see what happened
    // around the picture.
    ASSERT_EQ(Draw(c.id, 0, 3, 4), 1);
    EXPECT_EQ(Picture(3, 4), With(c.pixels, kFace)) << "on the face colour";
    EXPECT_EQ(At(0, 0), kFace) << "around the picture";
    // The far corner shows that the face colour fills the whole rectangle and not just the
    // picture's 4 x 2 pixels.
    EXPECT_EQ(At(kW - 1, kH - 1), kFace);
    Fill(kBackdrop);
    Draw(c.id, kPicTransparent, 3, 4);
    EXPECT_EQ(Picture(3, 4), With(c.pixels, kBackdrop)) << "over what is there";
    EXPECT_EQ(At(0, 0), kBackdrop);
  }
}

TEST_F(PictureDrawTest, CopyAndMaskFlagsCombineTheWholePictureWithWhatIsThere) {
  // The 4-bit picture's top-left pixel is green, the second white.
  const struct {
    const char *name;
    DWORD flags;
    // Worked from the backdrop (10, 20, 30). Green AND it gives (0, 20, 0). Merge-paint ORs the
    // inverted picture, so green becomes (255, 0, 255) and the result is (255, 20, 255). OR gives
    // (10, 255, 30). White leaves the backdrop under AND and, inverted to black, under
    // merge-paint.
    COLORREF green, white;
  } cases[] = {
      {"copy", kPicOpaque, RGB(0, 255, 0), RGB(255, 255, 255)},
      {"AND", kPicAnd, RGB(0, 20, 0), kBackdrop},
      {"merge-paint", kPicMergePaint, RGB(255, 20, 255), kBackdrop},
      {"no mask: OR", kPicNoMask, RGB(10, 255, 30), RGB(255, 255, 255)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Fill(kBackdrop);
    Draw(6102, c.flags, 3, 4);
    EXPECT_EQ(At(3, 4), c.green);
    EXPECT_EQ(At(4, 4), c.white);
    EXPECT_EQ(At(0, 0), kBackdrop) << "what is around stays";
  }
}

TEST_F(PictureDrawTest, AnchoringFlagsPutTheCentreOrTheFarEdgeAtTheGivenPoint) {
  const struct {
    DWORD flags;
    // Where the 4 x 2 picture's top-left pixel lands for the point (20, 10): centring takes off
    // half the size, 20 - 2 = 18 and 10 - 1 = 9, and the far edge the full size, 20 - 4 = 16 and
    // 10 - 2 = 8.
    int left, top;
  } cases[] = {{0, 20, 10}, {kPicCentreX, 18, 10}, {kPicRight, 16, 10}, {kPicCentreY, 20, 9},
               {kPicBottom, 20, 8}, {kPicCentreX | kPicCentreY, 18, 9}};
  for (const auto &c : cases) {
    Fill(kBackdrop);
    // Opaque, because the bottom-right pixel checked below is white, the 4-bit picture's
    // transparent colour, and would otherwise show the background.
    Draw(6102, c.flags | kPicOpaque, 20, 10);
    EXPECT_EQ(At(c.left, c.top), RGB(0, 255, 0)) << std::hex << c.flags;
    EXPECT_EQ(At(c.left + 3, c.top + 1), RGB(255, 255, 255)) << std::hex << c.flags;
  }
}

TEST_F(PictureDrawTest, APictureIsPlacedByItsTableRowOrAtTheCornerOrCentred) {
  // UiDrawPicture has no DC parameter; with this set its output lands on the canvas, even when a
  // window is given.
  Ui().paintDC = canvas_;
  // Without a row: the window's top-left corner, or centred in a rectangle.
  UiDrawPicture(context_, &page_, &Ctl(3001), Win(3001), nullptr, 6102, kPicOpaque, FALSE);
  EXPECT_EQ(At(0, 0), RGB(0, 255, 0));
  Fill(kBackdrop);
  const RECT box{10, 10, 30, 20};
  UiDrawPicture(context_, &page_, &Ctl(3001), nullptr, &box, 6102, kPicOpaque, FALSE);
  // The rectangle's centre is (20, 15); less half the picture, 2 and 1, that gives (18, 14).
  EXPECT_EQ(At(18, 14), RGB(0, 255, 0)) << "centred in the rectangle";
  EXPECT_EQ(At(17, 14), kBackdrop);

  // The model's row of 6239 centres it in the 32 x 32 window; with flag 2
  // the area is the picture's own 64 x 64.
  PictureDrawCallsReset();
  UiDrawPicture(context_, &page_, &Ctl(3001), Win(3001), nullptr, 6239, 0, FALSE);
  UiDrawPicture(context_, &page_, &Ctl(3001), Win(3001), nullptr, 6239, kPicStretch, FALSE);
  ASSERT_EQ(PictureDrawCalls().size(), 2u);
  const PictureDrawCall &centred = PictureDrawCalls()[0], &own = PictureDrawCalls()[1];
  // The row's own flags, as the caller passed 0. The second call passed kPicStretch, which is
  // added to them: 0x50 | 2 = 0x52.
  EXPECT_EQ(centred.flags, 0x50u);
  // Half of the 32-pixel window. In the second call the area is 64 wide, so the same centring
  // gives 32.
  EXPECT_EQ(centred.x, 16);
  EXPECT_EQ(centred.y, 16);
  EXPECT_EQ(own.rect.right, 64);
  EXPECT_EQ(own.rect.bottom, 64);
  EXPECT_EQ(own.x, 32);
  EXPECT_EQ(own.flags, 0x52u);
  EXPECT_EQ(Ui().faceColor, kFace) << "restored";
  // This is also the condition of the next case: with a paint DC still set, the draw without a
  // window would have a target.
  Ui().paintDC = nullptr;
  // Without a window and a paint DC nothing is drawn.
  PictureDrawCallsReset();
  UiDrawPicture(context_, &page_, nullptr, nullptr, &box, 6102, 0, FALSE);
  EXPECT_TRUE(PictureDrawCalls().empty());
}

TEST_F(PictureDrawTest, TheThemeBackgroundShowsOnlyWhenEveryConditionHolds) {
  const COLORREF body = plat::ui::TabBodyColor();
  const COLORREF system = GetSysColor(COLOR_BTNFACE);
  // The theme module without IsThemeActive.
  HMODULE full = LoadLibraryW(u"UxTheme.DLL");
  // The three entry points are collected before the loop, because cases there unregister or
  // replace the library they come from.
  const plat::ModuleExport partial[] = {{"OpenThemeData", GetProcAddress(full, "OpenThemeData")},
                                        {"CloseThemeData", GetProcAddress(full, "CloseThemeData")},
                                        {"DrawThemeBackground", GetProcAddress(full, "DrawThemeBackground")}};
  FreeLibrary(full);
  const struct {
    const char *name;
    // Runs after the loop has put the starting state back, so a case takes away a single
    // condition.
    std::function<void()> arrange;
    bool themed;
  } cases[] = {
      {"every condition", [] {}, true},
      {"a modal page", [&] { page_.PageModal = 1; }, false},
      {"the no-theme argument", [] {}, false},
      {"visual styles off", [] { plat::ui::ThemeSetActive(false); }, false},
      {"common controls 5.82", [] { plat::ui::CommonControlsSetVersion(5, 82); }, false},
      {"a face colour of the caller's", [&] { Ui().faceColor = RGB(7, 8, 9); }, false},
      {"no theme library", [] { plat::ModuleUnregisterInProcess(u"UxTheme.DLL"); }, false},
      {"a theme function missing",
       [&] { plat::ModuleRegisterInProcess(u"UxTheme.DLL", partial, std::size(partial)); }, false},
      {"no common-controls library", [] { plat::ModuleUnregisterInProcess(u"comctl32.dll"); }, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases unregister or replace modules, so the system ones are registered again before
    // the next arrangement.
    plat::ui::SystemModulesRegister();
    page_.PageModal = 0;
    // The theme background needs the face colour to be the system's button face; the case with
    // RGB(7, 8, 9) shows that another colour is painted plainly.
    Ui().faceColor = system;
    c.arrange();
    Fill(kBackdrop);
    // The no-theme case changes an argument and not the state, so it is picked out by its name.
    // The string here and the one in the table must stay the same.
    Draw(6102, 0, 3, 4, &page_, &Ctl(3001), std::string(c.name) == "the no-theme argument");
    // Read after arrange(), since one case sets its own face colour and that colour is then the
    // expected background.
    const COLORREF background = c.themed ? body : Ui().faceColor;
    // Index 1 is the row of 6102, the picture drawn above; reordering kPictures would break this.
    EXPECT_EQ(Picture(3, 4), With(kPictures[1].pixels, background));
    EXPECT_EQ(At(0, 0), background);
  }
  plat::ui::SystemModulesRegister();
  Fill(kBackdrop);
  Draw(6102, 0, 3, 4);
  EXPECT_EQ(At(0, 0), system) << "without a page there is no theme";
}

TEST_F(PictureDrawTest, ThePreviewBitmapIsTakenOverAndDrawnCentredAndOpaque) {
  HDC screen = GetDC(nullptr);
  // Made from the screen DC, as a bitmap compatible with a fresh memory DC would be monochrome.
  // The size 4 x 2 matches what Picture() reads.
  HBITMAP preview = CreateCompatibleBitmap(screen, 4, 2);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, preview);
  PatBlt(dc, 0, 0, 4, 2, WHITENESS);
  // A bitmap can be selected into one DC at a time, so it is taken out here before the drawing
  // code gets it.
  SelectObject(dc, old);
  DeleteDC(dc);
  // From here the bitmap belongs to the UI state, so the test does not delete it.
  Ui().previewBitmap = preview;
  // Picture 0 with a preview set draws the preview.
  ASSERT_EQ(Draw(0, 0), 1);
  EXPECT_EQ(Ui().previewBitmap, nullptr);
  // On the 40 x 30 canvas the centred picture starts at (20 - 2, 15 - 1) = (18, 14); column 17,
  // checked next, lies just outside it.
  EXPECT_EQ(Picture(kW / 2 - 2, kH / 2 - 1), std::vector<COLORREF>(8, RGB(255, 255, 255)));
  EXPECT_EQ(At(kW / 2 - 3, kH / 2), kFace);
  EXPECT_EQ(Draw(0, 0), 0) << "taken: nothing the second time";
}

TEST_F(PictureDrawTest, TheOffscreenBufferIsCopiedOrStretchedFromThePicturesSize) {
  Ui().paintDC = canvas_;
  const RECT small{0, 0, 8, 4};
  // Stretch mode: the picture at its own size, stretched x4 at the end.
  UiOffscreenBegin(context_);
  // The first draw after UiOffscreenBegin sets up the buffer. In stretch mode it takes the
  // picture's 4 x 2 pixels as its size, not the rectangle's 8 x 4.
  UiDrawPictureThemed(context_, nullptr, nullptr, canvas_, &small, 0, 0, 6103, kPicStretch, FALSE);
  EXPECT_EQ(At(0, 0), kBackdrop) << "drawn into the buffer";
  EXPECT_EQ(Ui().offscreenStretch, 1u);
  EXPECT_EQ(Ui().offscreenWidth, 4u);
  EXPECT_EQ(Ui().offscreenHeight, 2u);
  const RECT target{0, 0, 16, 8};
  UiOffscreenEnd(context_, nullptr, &target);
  EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(3, 3), RGB(255, 255, 255));
  // A buffer pixel covers 4 x 4 canvas pixels: column 4 falls in picture column 1, which is blue,
  // and column 12 in column 3, the fixed colour.
  EXPECT_EQ(At(4, 0), RGB(0, 0, 255));
  EXPECT_EQ(At(12, 0), kKey) << "in stretch mode the picture keeps every colour";
  EXPECT_EQ(At(16, 8), kBackdrop);
  EXPECT_EQ(Ui().offscreenPending, 0u);
  EXPECT_EQ(Ui().offscreenDC, nullptr);
  EXPECT_EQ(Ui().offscreenStretch, 0u);

  // Normal mode: a buffer of the rectangle's size, copied 1:1.
  Fill(kBackdrop);
  UiOffscreenBegin(context_);
  const RECT box{20, 10, 30, 16};
  // The picture is 2 right and 1 down from the box's corner, so after the copy to (0, 0) its first
  // pixel is expected at (2, 1).
  UiDrawPictureThemed(context_, nullptr, nullptr, canvas_, &box, 22, 11, 6103, kPicOpaque, FALSE);
  const RECT elsewhere{0, 0, 10, 6};
  UiOffscreenEnd(context_, nullptr, &elsewhere);
  EXPECT_EQ(At(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(At(0, 0), kBackdrop) << "the buffer began as the rectangle's pixels";
  EXPECT_EQ(At(22, 11), kBackdrop) << "the rectangle itself untouched";
  UiOffscreenEnd(context_, nullptr, &elsewhere);  // no longer pending: nothing

  // A file picture in stretch mode is stretched onto the rectangle at once.
  Fill(kBackdrop);
  const std::string bytes = FixtureBytes("key8.bmp");
  HANDLE f = CreateFileW(u"C:\\k.bmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(f);
  const std::u16string path = u"C:\\k.bmp";
  // A file is named by passing the address of its path as the picture value, so the string must
  // outlive the call. No buffer is pending, so the canvas changes at once.
  UiDrawPictureThemed(context_, nullptr, nullptr, canvas_, &small, 0, 0, reinterpret_cast<ULONG_PTR>(path.c_str()),
                      kPicStretch, FALSE);
  EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
  // Stretching 4 x 2 to 8 x 4 doubles the pixels: x = 2 is picture column 1, x = 6 column 3, and y
  // = 2 the second row.
  EXPECT_EQ(At(2, 0), kBlue);
  EXPECT_EQ(At(6, 0), kKey);
  EXPECT_EQ(At(6, 2), kWhite);
  Ui().paintDC = nullptr;
}

TEST_F(PictureDrawTest, TheOneShotSwitchDrawsTheNextPictureAdjustedOverWhatIsThere) {
  Ui().paintDC = canvas_;
  Ui().colorAdjust[0] = 100;  // lightness
  // Arms the adjustment for a single picture; the draw below must set it back to 0.
  Ui().adjustOnce = 1;
  UiOffscreenBegin(context_);
  const RECT box{0, 0, kW, kH};
  UiDrawPicture(context_, &page_, &Ctl(3001), nullptr, &box, 6103, kPicStretch, FALSE);
  EXPECT_EQ(Ui().adjustOnce, 0u);
  // The picture's own size, so that one buffer pixel lands on one canvas pixel and the adjusted
  // colours can be compared exactly.
  const RECT target{0, 0, 4, 2};
  UiOffscreenEnd(context_, nullptr, &target);
  const BOOL grey = UiGreyMode(context_);
  // The expected colour comes from UiAdjustColor itself, so this checks that drawing applies it.
  // The inequality below catches an adjustment that changes nothing.
  EXPECT_EQ(At(1, 0), UiAdjustColor(context_, kBlue, grey));
  EXPECT_EQ(At(2, 0), UiAdjustColor(context_, kRed, grey));
  EXPECT_NE(At(2, 0), kRed);
  EXPECT_EQ(At(3, 0), kBackdrop) << "the unadjusted transparent colour shows what was there";
  // The switch is spent: the next picture is drawn as it is.
  Fill(kBackdrop);
  UiDrawPicture(context_, &page_, &Ctl(3001), nullptr, &box, 6103, kPicOpaque, FALSE);
  // Column 18 + 2 = 20 is the picture's third pixel. The test leaves the lightness at 100, so
  // plain red shows that the switch decides, not the setting.
  EXPECT_EQ(At(kW / 2 - 2 + 2, kH / 2 - 1), kRed);
  Ui().paintDC = nullptr;
}

TEST_F(PictureDrawTest, APreviewNeverDrawnAndABufferNeverCopiedOutAreFreedWithTheContext) {
  HBITMAP preview = CreateBitmap(2, 2, 1, 32, nullptr);
  Ui().previewBitmap = preview;
  UiOffscreenBegin(context_);
  // Creates the buffer but leaves the preview alone, because a picture id is given. UiOffscreenEnd
  // is left out on purpose, so the buffer is still held at the release.
  Draw(6103, 0);
  // Kept in a local because the release clears the field, and the handle is needed afterwards.
  auto *buffer = static_cast<HDC>(Ui().offscreenDC);
  ASSERT_NE(buffer, nullptr);
  UiPicturesRelease(context_);  // as the context's release does
  // GetObjectType gives 0 for a handle that no longer names a GDI object, which shows a real
  // deletion and not just a cleared pointer.
  EXPECT_EQ(GetObjectType(preview), 0u);
  EXPECT_EQ(GetObjectType(buffer), 0u);
  EXPECT_EQ(Ui().previewBitmap, nullptr);
  EXPECT_EQ(Ui().offscreenDC, nullptr);
  EXPECT_EQ(Ui().offscreenPending, 0u);
}

}  // namespace
}  // namespace vorntest
