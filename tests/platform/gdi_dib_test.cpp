// Device-independent bitmaps of every depth: read into the raster, written
// back unchanged, and put on a DC.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_fixture.h"
#include "plat/ui_surface.h"

using vorntest::DibCanvas;

namespace {

// Four colours every depth can hold exactly (16-bit: five bits a channel).
const std::vector<RGBQUAD> kTable = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
// The entries of kTable in the same order, as 0xRRGGBB. RGBQUAD stores blue first, so {0, 0, 255,
// 0} is 0xFF0000 here. Keep both lists in step, since one index is used for both.
constexpr uint32_t kColours[4] = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
constexpr int kW = 5, kH = 3;
// One-bit pictures can only use entries 0 and 1; the others use four. Neighbours differ along both
// axes, so a shift by one pixel shows.
int IndexAt(int x, int y, int bpp) { return bpp == 1 ? (x + y) % 2 : (x + 2 * y) % 4; }

// The packed bytes of the test picture at a depth (top row first).
std::vector<uint8_t> Packed(int bpp) {
  // DIB rows are padded to whole 32-bit words. Five pixels at 24 bits are 120 bits, so (120 + 31)
  // / 32 = 4 words, or 16 bytes with one of padding.
  const int stride = ((kW * bpp + 31) / 32) * 4;
  std::vector<uint8_t> bytes(stride * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int i = IndexAt(x, y, bpp);
      uint8_t *row = bytes.data() + y * stride;
      const uint32_t c = kColours[i];
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const int per = 8 / bpp;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 lands in byte 1 with
          // shift (2 - 1 - 0) * 4 = 4. OR-ing works because the buffer starts zeroed.
          row[x / per] |= static_cast<uint8_t>(i << ((per - 1 - x % per) * bpp));
          break;
        }
        case 16: {
          // Keeps the top five bits of each channel as 5-5-5, red highest: 0xFF0000 becomes 31 <<
          // 10 = 0x7C00.
          const uint16_t v = static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        case 24: row[3 * x] = c & 0xFF, row[3 * x + 1] = (c >> 8) & 0xFF, row[3 * x + 2] = c >> 16; break;
        default: std::memcpy(row + 4 * x, &c, 4);
      }
    }
  return bytes;
}

std::vector<uint8_t> Info(int bpp, bool topDown) {
  // Room for a full 256-entry table, though at most four are filled, because GetDIBits also writes
  // a table into such a buffer. Zeroing leaves biCompression at BI_RGB.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto *bi = reinterpret_cast<BITMAPINFO *>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = kW;
  // A negative height marks a top-down DIB.
  bi->bmiHeader.biHeight = topDown ? -kH : kH;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
  if (bpp <= 8) {
    // Tells readers how many table entries follow. At one bit only black and white are used, which
    // is why they come first in kTable.
    bi->bmiHeader.biClrUsed = bpp == 1 ? 2 : 4;
    std::memcpy(bi->bmiColors, kTable.data(), bi->bmiHeader.biClrUsed * sizeof(RGBQUAD));
  }
  return info;
}

// Rows in memory: a bottom-up DIB stores the top row last.
std::vector<uint8_t> InMemoryOrder(std::vector<uint8_t> top, int bpp, bool topDown) {
  if (topDown) return top;
  const size_t stride = top.size() / kH;
  std::vector<uint8_t> out(top.size());
  // Row y moves to row kH - 1 - y, so with three rows the top one starts at 2 * stride. The stride
  // is recovered from the size, which is a whole number of rows.
  for (int y = 0; y < kH; ++y) std::memcpy(out.data() + (kH - 1 - y) * stride, top.data() + y * stride, stride);
  return out;
}

TEST(GdiDib, EveryDepthRoundTripsThroughTheRaster) {
  for (int bpp : {1, 4, 8, 16, 24, 32})
    for (bool topDown : {true, false}) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, " << (topDown ? "top-down" : "bottom-up"));
      std::vector<uint8_t> info = Info(bpp, topDown);
      const auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());
      const std::vector<uint8_t> bytes = InMemoryOrder(Packed(bpp), bpp, topDown);

      // Read: the DIB section shows the right colours on a 32-bit canvas.
      HDC dc = CreateCompatibleDC(nullptr);
      void *bits = nullptr;
      HBITMAP dib = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(dib, nullptr);
      // The section's memory uses the same row padding as Packed, so the picture can be copied in
      // as one block.
      std::memcpy(bits, bytes.data(), bytes.size());
      HGDIOBJ old = SelectObject(dc, dib);
      DibCanvas wide(kW, kH);
      ASSERT_TRUE(BitBlt(wide.dc, 0, 0, kW, kH, dc, 0, 0, SRCCOPY));
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(wide.At(x, y), kColours[IndexAt(x, y, bpp)]) << x << "," << y;

      // Write: drawn back into a cleared DIB section, the bytes come back.
      std::memset(bits, 0, bytes.size());
      ASSERT_TRUE(BitBlt(dc, 0, 0, kW, kH, wide.dc, 0, 0, SRCCOPY));
      EXPECT_EQ(std::memcmp(bits, bytes.data(), bytes.size()), 0);

      // GetDIBits at the same depth gives the same bytes.
      std::vector<uint8_t> out(bytes.size() + 64, 0xAA);
      std::vector<uint8_t> outInfo = Info(bpp, topDown);
      // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out first.
      SelectObject(dc, old);
      EXPECT_EQ(GetDIBits(dc, dib, 0, kH, out.data(), reinterpret_cast<BITMAPINFO *>(outInfo.data()), DIB_RGB_COLORS),
                kH);
      EXPECT_EQ(std::memcmp(out.data(), bytes.data(), bytes.size()), 0);
      DeleteObject(dib);
      DeleteDC(dc);
    }
}

TEST(GdiDib, PackedBitsGoOnADeviceAndIntoDeviceBitmaps) {
  const std::vector<uint8_t> info = Info(4, false);
  const auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());
  const std::vector<uint8_t> bytes = InMemoryOrder(Packed(4), 4, false);
  // One pixel wider on each side than the picture. The grey fill is not in the colour table, so
  // drawing outside the target rectangle would show in the border.
  DibCanvas canvas(kW + 2, kH + 2);
  canvas.Fill(0x777777);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 1, 1, kW, kH, 0, 0, 0, kH, bytes.data(), bi, DIB_RGB_COLORS), kH);
  for (int y = 0; y < kH + 2; ++y)
    for (int x = 0; x < kW + 2; ++x) {
      const bool inside = x >= 1 && x <= kW && y >= 1 && y <= kH;
      EXPECT_EQ(canvas.At(x, y), inside ? kColours[IndexAt(x - 1, y - 1, 4)] : 0x777777u) << x << "," << y;
    }

  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  // CBM_INIT makes the call fill the new bitmap from the packed bytes, which the BITMAPINFO
  // describes. The bitmap itself takes the screen's format, so it is read back below as 32-bit
  // pixels and not as 4-bit data.
  HBITMAP ddb = CreateDIBitmap(screen, &bi->bmiHeader, CBM_INIT, bytes.data(), bi, DIB_RGB_COLORS);
  ASSERT_NE(ddb, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(ddb, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, kW);
  EXPECT_EQ(bm.bmHeight, kH);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::BitmapToPixels(ddb, &pixels, &w, &h));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(pixels[y * kW + x], kColours[IndexAt(x, y, 4)]);
  DeleteObject(ddb);
  DeleteDC(screen);
}

// Part of a DIB on a DC: each device pixel shows the scan and column the
// source rectangle maps it to, only where that scan was handed over, the
// column exists and the clip lets it through; every other pixel keeps its
// colour. Odd columns cut the packed bytes of the narrow depths.
TEST(GdiDib, PartsOfPackedBitsGoWhereTheyMapAndNowhereElse) {
  struct Case {
    const char *what;
    // The startScan and lines members say which rows of the DIB are handed over, counted in memory
    // order. The source rectangle is given separately and may reach outside the picture: with xSrc
    // at -2, canvas columns 0 and 1 stay grey.
    int xDest, yDest, width, height, xSrc, ySrc, startScan, lines;
    RECT clip;  // empty: none
  } const kCases[] = {
      {"whole", 1, 1, kW, kH, 0, 0, 0, kH, {}},
      {"from an odd column", 0, 2, 3, 2, 1, 1, 0, kH, {}},
      {"past the right edge", 2, 0, 5, kH, 3, 0, 0, kH, {}},
      {"from left of the picture", 0, 0, 4, 2, -2, 0, 0, kH, {}},
      {"some scans only", 1, 0, kW, kH, 0, 0, 1, 1, {}},
      {"later scans", 0, 1, kW, kH, 0, 0, 1, 2, {}},
      {"clipped", 1, 1, kW, kH, 0, 0, 0, kH, {2, 2, 4, 3}},
      {"clipped to nothing shown", 1, 1, kW, kH, 0, 0, 0, kH, {0, 5, 7, 7}},
      {"clipped and shifted", 0, 0, 4, 3, 1, 0, 0, kH, {1, 0, 3, 2}},
  };
  constexpr int kCanvas = 7;
  for (int bpp : {1, 4, 8, 24, 32})
    for (bool topDown : {true, false})
      for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << bpp << " bits, " << (topDown ? "top-down" : "bottom-up"));
        const std::vector<uint8_t> info = Info(bpp, topDown);
        const auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());
        const std::vector<uint8_t> bytes = InMemoryOrder(Packed(bpp), bpp, topDown);
        const size_t stride = bytes.size() / kH;
        DibCanvas canvas(kCanvas, kCanvas);
        canvas.Fill(0x777777);
        if (!IsRectEmpty(&c.clip))
          IntersectClipRect(canvas.dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        // The bits pointer has to address scan startScan, not the start of the picture, hence the
        // offset. The result counts the scans handed over, even where the clip hides the whole
        // drawing.
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc, c.xDest, c.yDest, DWORD(c.width), DWORD(c.height), c.xSrc, c.ySrc,
                                    UINT(c.startScan), UINT(c.lines), bytes.data() + c.startScan * stride, bi,
                                    DIB_RGB_COLORS),
                  c.lines);
        for (int y = 0; y < kCanvas; ++y)
          for (int x = 0; x < kCanvas; ++x) {
            const int i = x - c.xDest, j = y - c.yDest, col = c.xSrc + i;
            // Scans count from the first row in memory: the bottom row of a
            // bottom-up picture.
            const int scan = topDown ? c.ySrc + j : c.ySrc + c.height - 1 - j;
            // IndexAt counts rows from the top of the picture, so a bottom-up scan is turned
            // round: scan 2 becomes row 0.
            const int row = topDown ? scan : kH - 1 - scan;
            const POINT at{x, y};
            const bool shown = i >= 0 && i < c.width && j >= 0 && j < c.height && col >= 0 && col < kW &&
                               scan >= c.startScan && scan < c.startScan + c.lines && scan < kH &&
                               (IsRectEmpty(&c.clip) || PtInRect(&c.clip, at));
            // The colour is looked up only when the pixel is shown. Elsewhere col or row can be
            // negative, which would index outside kColours.
            EXPECT_EQ(canvas.At(x, y), shown ? kColours[IndexAt(col, row, bpp)] : 0x777777u) << x << "," << y;
          }
      }
}

TEST(GdiDib, MalformedHeadersAreRefused) {
  struct Case {
    const char *what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one alters a
    // single field of an otherwise valid 8-bit header, so a refusal can be put down to that field.
    void (*spoil)(BITMAPINFOHEADER &);
  } const kCases[] = {
      {"short header", [](BITMAPINFOHEADER &h) { h.biSize = 12; }},
      {"odd depth", [](BITMAPINFOHEADER &h) { h.biBitCount = 3; }},
      {"no width", [](BITMAPINFOHEADER &h) { h.biWidth = 0; }},
      {"no height", [](BITMAPINFOHEADER &h) { h.biHeight = 0; }},
      {"huge", [](BITMAPINFOHEADER &h) { h.biWidth = 1 << 20; }},
      {"compressed", [](BITMAPINFOHEADER &h) { h.biCompression = BI_RLE8; }},
      {"two planes", [](BITMAPINFOHEADER &h) { h.biPlanes = 2; }},
  };
  for (const Case &c : kCases) {
    std::vector<uint8_t> info = Info(8, false);
    c.spoil(reinterpret_cast<BITMAPINFO *>(info.data())->bmiHeader);
    // Starts as a non-null value that is never dereferenced, so the null check below proves that
    // the failing call cleared the pointer itself.
    void *bits = reinterpret_cast<void *>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr)
        << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
}

}  // namespace
