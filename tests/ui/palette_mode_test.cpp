// The palette of a 256-colour display: adjusted pictures realise their
// colours there, and on a display that shows every colour no palette is
// made. Whether the display has a palette is found once per process, so
// the 256-colour case runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picture_fixture.h"
#include "plat/ui_surface.h"

namespace vorntest {
namespace {

class PaletteModeTest : public PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    AddPicture(0, "6103", "key8.bmp");
    Ui().colorAdjust[0] = 100;  // lightness: colours the system palette lacks
    MakePage(1002, {});
  }
  // Draws the 8-bit picture adjusted at its own size onto the page window.
  void DrawAdjusted() {
    HDC dc = GetDC(window_);
    const RECT box{0, 0, 40, 20};
    UiDrawPictureThemed(context_, &page_, nullptr, dc, &box, 0, 0, 6103, kPicStretch, FALSE);
    ReleaseDC(window_, dc);
  }
  bool SystemPaletteHolds(COLORREF colour) {
    HDC dc = GetDC(nullptr);
    PALETTEENTRY entries[256] = {};
    const UINT n = GetSystemPaletteEntries(dc, 0, 256, entries);
    ReleaseDC(nullptr, dc);
    for (UINT i = 0; i < n; ++i)
      if (RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) == colour) return true;
    return false;
  }
};

TEST_F(PaletteModeTest, OnA256ColourDisplayAdjustedColoursAreRealised) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::ui::SetDisplayBits(8);
        const COLORREF red = UiAdjustColor(context_, kRed, UiGreyMode(context_));
        int failures = 0;
        failures += UiPaletteMode(nullptr, 0, 0) == nullptr;  // a palette display
        failures += SystemPaletteHolds(red);                  // not shown before
        DrawAdjusted();
        failures += !SystemPaletteHolds(red);
        std::exit(failures);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PaletteModeTest, OnATrueColourDisplayNoPaletteIsMadeOrSelected) {
  EXPECT_EQ(UiPaletteMode(nullptr, 0, 0), nullptr);
  HDC dc = GetDC(window_);
  const HGDIOBJ before = GetCurrentObject(dc, OBJ_PAL);
  EXPECT_EQ(UiPaletteMode(dc, 0, kRed), nullptr);
  EXPECT_EQ(UiPaletteMode(dc, -1, 0), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), before);
  ReleaseDC(window_, dc);
  DrawAdjusted();
  // Found once per process: a later change of the display is not seen.
  plat::ui::SetDisplayBits(8);
  EXPECT_EQ(UiPaletteMode(nullptr, 0, 0), nullptr);
  plat::ui::SetDisplayBits(32);
}

}  // namespace
}  // namespace vorntest
