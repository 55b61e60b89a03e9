// PNG files, the display's palette mode and printer DCs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "gdi_fixture.h"
#include "plat/spooler.h"
#include "plat/ui_surface.h"
#include "printer_fixture.h"

using vorntest::DibCanvas;

namespace {

class GdiDevices : public vorntest::PrinterTest {};

TEST_F(GdiDevices, PngReadsBackAtTheBitmapsSizeAndPixels) {
  DibCanvas c(7, 5);
  // Red grows with x, green with y, and blue follows x ^ y. The largest values are 0xD8, 0xCC and
  // 0x77, so no channel carries into the next, and swapped channels or axes would show.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) c.At(x, y) = static_cast<uint32_t>(x * 0x240000 + y * 0x3300 + (x ^ y) * 17);
  const std::string path = Root() + "/shot.png";
  ASSERT_TRUE(plat::ui::WritePng(c.dc, path.c_str()));
  std::vector<uint32_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::ReadPng(path.c_str(), &back, &w, &h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(back, c.Pixels());

  // A bitmap of another depth is written as it shows.
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, nullptr);
  // Path and vector are reused, so the 7 by 5 file must be replaced and its 35 pixels dropped for
  // six zeros to compare equal.
  ASSERT_TRUE(plat::ui::WritePng(mono, path.c_str()));
  ASSERT_TRUE(plat::ui::ReadPng(path.c_str(), &back, &w, &h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(back, std::vector<uint32_t>(6, 0));
  DeleteObject(mono);

  const std::string nowhere = Root() + "/missing/dir/shot.png";
  EXPECT_FALSE(plat::ui::WritePng(c.dc, nowhere.c_str()));
  // A failed write must not leave a partial file either; access returning nonzero means none is
  // there.
  EXPECT_NE(access((nowhere + ".part").c_str(), F_OK), 0);
  EXPECT_FALSE(plat::ui::ReadPng(nowhere.c_str(), &back, &w, &h));
}

TEST_F(GdiDevices, ThePaletteDisplayShowsOnlyItsColours) {
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetNearestColor(screen, RGB(0x33, 0x33, 0xFF)), RGB(0x33, 0x33, 0xFF));

  // The mode is shared state that also changes DCs already open, as the next checks on the same
  // screen DC show. It has to be set back to 32 at the end, or later tests would run on a palette
  // display.
  plat::ui::SetDisplayBits(8);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  // This blue is not among the display's colours yet, so a neighbour is returned, whereas pure red
  // is there and comes back exactly.
  EXPECT_NE(GetNearestColor(screen, RGB(0x33, 0x33, 0xFF)), RGB(0x33, 0x33, 0xFF));
  EXPECT_EQ(GetNearestColor(screen, RGB(255, 0, 0)), RGB(255, 0, 0));

  // A realised palette adds its colours to what the display shows.
  LOGPALETTE lp{0x300, 1, {{0x33, 0x33, 0xFF, 0}}};
  HPALETTE pal = CreatePalette(&lp);
  HPALETTE old = SelectPalette(screen, pal, FALSE);
  EXPECT_EQ(RealizePalette(screen), 1u);
  EXPECT_EQ(GetNearestColor(screen, RGB(0x33, 0x33, 0xFF)), RGB(0x33, 0x33, 0xFF));
  // Window pixels are stored in the palette's colours.
  std::vector<uint32_t> pixels(4, 0);
  // The DC draws straight into the vector, which therefore has to outlive it.
  HDC window = plat::ui::SurfaceDCCreate(plat::ui::PixelBuffer{pixels.data(), 2, 2, 2}, POINT{0, 0}, RECT{0, 0, 2, 2});
  HBRUSH odd = CreateSolidBrush(RGB(0x30, 0x30, 0xF0));
  RECT all{0, 0, 2, 2};
  FillRect(window, &all, odd);
  // 0x3030F0 is off by 3, 3 and 15 from the realised 0x3333FF, so that entry is stored in place of
  // the brush's colour.
  EXPECT_EQ(GetPixel(window, 1, 1), RGB(0x33, 0x33, 0xFF));
  DeleteObject(odd);
  DeleteDC(window);
  // The old palette goes back first, because a palette should not be deleted while a DC still has
  // it selected.
  SelectPalette(screen, old, FALSE);
  DeleteObject(pal);
  plat::ui::SetDisplayBits(32);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  DeleteDC(screen);
}

TEST_F(GdiDevices, PrinterDcsKnowTheirPageAndRecordEscapes) {
  EXPECT_EQ(CreateDCW(nullptr, u"No Such Printer", nullptr, nullptr), nullptr);
  HANDLE printer = InstallPrinter(u"Office");
  ASSERT_NE(printer, nullptr);
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  // Only members flagged here count as set in a DEVMODE.
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
  dm.dmPaperSize = 9;  // A4
  dm.dmOrientation = 2;
  dm.dmPrintQuality = 300;
  HDC dc = CreateDCW(nullptr, u"Office", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  // Orientation 2 is landscape, so A4's long side is the width. Sizes are in tenths of a
  // millimetre, 254 to the inch: 2970 * 300 / 254 gives 3507 dots and 2100 * 300 / 254 gives 2480.
  // Multiplying first keeps the division from losing precision.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2970 * 300 / 254);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2100 * 300 / 254);
  // The zero in the middle shows that input is recorded by its length, six bytes, and not cut like
  // a C string.
  const char table[6] = {'a', 'b', 'c', 0, 'd', 'e'};
  EXPECT_GT(ExtEscape(dc, 122, sizeof table, table, 0, nullptr), 0);
  const auto escapes = plat::ui::PrinterDCEscapes(dc);
  ASSERT_EQ(escapes.size(), 1u);
  EXPECT_EQ(escapes[0].escape, 122);
  EXPECT_EQ(escapes[0].input, std::vector<uint8_t>(table, table + 6));
  // Drawing on a printer DC succeeds and keeps nothing.
  RECT r{0, 0, 10, 10};
  EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // The first call ended the handle, so a second delete reports failure.
  EXPECT_FALSE(DeleteDC(dc));
}

}  // namespace
