// A transfer clears the byte above each pixel's colour, also where the
// source's bytes were written otherwise after a transfer had left them
// clear.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "plat/gdi.h"
#include "plat/ui_surface.h"
#include "plat/window.h"

namespace {

constexpr int kW = 6, kH = 4;

// A device bitmap of full colours on a memory DC of its own.
struct DeviceCanvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  explicit DeviceCanvas(HBITMAP made = nullptr) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = made ? made : CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
  }
  ~DeviceCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  DeviceCanvas(const DeviceCanvas &) = delete;
  DeviceCanvas &operator=(const DeviceCanvas &) = delete;
  // The bytes as stored, top row first.
  std::vector<uint32_t> Bytes() const {
    plat::ui::PixelBuffer px;
    std::vector<uint32_t> out;
    if (!plat::ui::BitmapPixels(bitmap, &px)) return out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(px.bits[y * px.stride + x]);
    return out;
  }
};

uint32_t Colour(int x, int y) { return 0x010203u * uint32_t(y * kW + x + 1); }

// Pixels given by the caller, each with bytes above its colour.
std::vector<uint32_t> RawBytes() {
  std::vector<uint32_t> bytes;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) bytes.push_back(0xA5000000u | Colour(x, y));
  return bytes;
}

void WriteRaw(const plat::ui::PixelBuffer &px) {
  const std::vector<uint32_t> bytes = RawBytes();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px.bits[y * px.stride + x] = bytes[y * kW + x];
}

// A bitmap made from the raw bytes.
HBITMAP MadeRaw() { return CreateBitmap(kW, kH, 1, 32, RawBytes().data()); }

// Written whole by a transfer from a bitmap of the colours.
void WrittenWhole(HDC dc) {
  DeviceCanvas from;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) SetPixel(from.dc, x, y, RGB(Colour(x, y) >> 16, (Colour(x, y) >> 8) & 0xFF,
                                                             Colour(x, y) & 0xFF));
  BitBlt(dc, 0, 0, kW, kH, from.dc, 0, 0, SRCCOPY);
}

TEST(GdiBlitTopBytes, ATransferClearsThemHoweverTheSourceWasWritten) {
  struct Case {
    const char *what;
    bool madeRaw;  // the source made from the raw bytes, else blank
    std::function<void(DeviceCanvas &)> then;
  };
  const Case cases[] = {
      {"made from them", true, [](DeviceCanvas &) {}},
      {"written whole by a transfer, then through its bitmap's pixels", false,
       [](DeviceCanvas &s) {
         WrittenWhole(s.dc);
         plat::ui::PixelBuffer px;
         ASSERT_TRUE(plat::ui::BitmapPixels(s.bitmap, &px));
         WriteRaw(px);
       }},
      {"written whole by a transfer, then through its DC's pixels", false,
       [](DeviceCanvas &s) {
         WrittenWhole(s.dc);
         plat::ui::PixelBuffer px;
         ASSERT_TRUE(plat::ui::DCPixels(s.dc, &px));
         WriteRaw(px);
       }},
      {"made from them, then a transfer over its left half", true,
       [](DeviceCanvas &s) {
         DeviceCanvas from;
         WrittenWhole(from.dc);
         BitBlt(s.dc, 0, 0, kW / 2, kH, from.dc, 0, 0, SRCCOPY);
       }},
      {"made from them, then a transfer over all of it but the clip's", true,
       [](DeviceCanvas &s) {
         DeviceCanvas from;
         WrittenWhole(from.dc);
         IntersectClipRect(s.dc, 0, 0, kW, kH - 1);
         BitBlt(s.dc, 0, 0, kW, kH, from.dc, 0, 0, SRCCOPY);
         SelectClipRgn(s.dc, nullptr);
       }},
      {"made from them, then written whole by a transfer", true, [](DeviceCanvas &s) { WrittenWhole(s.dc); }},
      {"written whole by a transfer from one written so", false,
       [](DeviceCanvas &s) {
         DeviceCanvas between;
         WrittenWhole(between.dc);
         BitBlt(s.dc, 0, 0, kW, kH, between.dc, 0, 0, SRCCOPY);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DeviceCanvas source(c.madeRaw ? MadeRaw() : nullptr), dest;
    c.then(source);
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, kW, kH, source.dc, 0, 0, SRCCOPY));
    std::vector<uint32_t> expected;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) expected.push_back(Colour(x, y));
    EXPECT_EQ(dest.Bytes(), expected);
  }
}

}  // namespace
