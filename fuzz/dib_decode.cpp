// Packed device-independent bitmaps as pictures arrive from BMP files and
// resource libraries: header, colour table and bits, put on a DC,
// stretched, made into a device bitmap and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plat/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  // The caller's side of the contract: a block that holds what the header
  // announces (the colour table or masks, then every row).
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 256 || h.biHeight < -256 || h.biHeight > 256) return 0;
  const size_t table = h.biBitCount <= 8 ? (size_t{1} << (h.biBitCount & 15)) * 4 : (h.biCompression == BI_BITFIELDS ? 12 : 0);
  const size_t stride = ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const size_t infoSize = sizeof h + table;
  const size_t bitsSize = stride * std::abs(h.biHeight);
  if (h.biBitCount > 32 || size < infoSize + bitsSize) return 0;
  std::vector<uint8_t> info(data, data + infoSize);
  info[0] = sizeof h, info[1] = info[2] = info[3] = 0;  // the table follows a plain header
  std::vector<uint8_t> bits(data + infoSize, data + infoSize + bitsSize);
  const auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());

  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO target{};
  target.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *pixels = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &pixels, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, canvas);
  SetDIBitsToDevice(dc, -3, 2, h.biWidth, std::abs(h.biHeight), 1, 0, 0, std::abs(h.biHeight), bits.data(), bi,
                    DIB_RGB_COLORS);
  StretchDIBits(dc, 0, 0, 16, 16, 0, 0, h.biWidth, std::abs(h.biHeight), bits.data(), bi, DIB_RGB_COLORS, SRCAND);
  HBITMAP ddb = CreateDIBitmap(dc, &bi->bmiHeader, CBM_INIT, bits.data(), bi, DIB_RGB_COLORS);
  if (ddb) {
    std::vector<uint8_t> back(info.size() + 1024);
    auto *out = reinterpret_cast<BITMAPINFO *>(back.data());
    out->bmiHeader = bi->bmiHeader;
    out->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    out->bmiHeader.biCompression = BI_RGB;
    out->bmiHeader.biClrUsed = 0;
    std::vector<uint8_t> readBack(bitsSize + stride);
    if (out->bmiHeader.biBitCount == 1 || out->bmiHeader.biBitCount == 4 || out->bmiHeader.biBitCount == 8 ||
        out->bmiHeader.biBitCount == 16 || out->bmiHeader.biBitCount == 24 || out->bmiHeader.biBitCount == 32)
      GetDIBits(dc, ddb, 0, std::abs(h.biHeight), readBack.data(), out, DIB_RGB_COLORS);
    DeleteObject(ddb);
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return 0;
}
