// A user's BMP file made into a bitmap. The file is outside input: it is
// taken only when the platform's DIB check finds headers, colour table and
// pixels (at the file's own offset) all inside it.
#include <cstring>
#include <vector>

#include "plat/dib_check.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "settings/resource_strings.h"
#include "ui/framework/picture_draw.h"

namespace {

constexpr DWORD kReadPiece = 16384;

bool ReadAt(HANDLE file, uint64_t offset, void *buffer, uint64_t bytes) {
  LARGE_INTEGER at{};
  at.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
  auto *out = static_cast<uint8_t *>(buffer);
  while (bytes) {
    const DWORD want = bytes < kReadPiece ? DWORD(bytes) : kReadPiece;
    DWORD read = 0;
    if (!ReadFile(file, out, want, &read, nullptr) || read != want) return false;
    out += read;
    bytes -= read;
  }
  return true;
}

HBITMAP FromOpenFile(HANDLE file, LONG *width, LONG *height) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return nullptr;
  const uint64_t fileSize = uint64_t(size.QuadPart);
  uint8_t head[plat::kBmpFileHeadMax] = {};
  const uint64_t headSize = fileSize < sizeof head ? fileSize : sizeof head;
  plat::BmpFileLayout layout;
  if (!ReadAt(file, 0, head, headSize) || !plat::BmpFileCheck(head, size_t(headSize), fileSize, &layout))
    return nullptr;
  // The header and colour table as BITMAPINFO, aligned for reading.
  std::vector<uint32_t> info((40 + layout.colourBytes + 3) / 4);
  std::memcpy(info.data(), head + 14, 40 + layout.colourBytes);
  auto *bitmapInfo = reinterpret_cast<BITMAPINFO *>(info.data());
  bitmapInfo->bmiHeader.biSizeImage = DWORD(layout.pixelBytes);
  void *bits = GlobalAlloc(GPTR, SIZE_T(layout.pixelBytes));
  HBITMAP bitmap = nullptr;
  if (bits && ReadAt(file, layout.pixelOffset, bits, layout.pixelBytes)) {
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (display) bitmap = CreateDIBitmap(display, &bitmapInfo->bmiHeader, CBM_INIT, bits, bitmapInfo, DIB_RGB_COLORS);
    if (display) DeleteDC(display);
  }
  if (bits) GlobalFree(bits);
  if (bitmap) {
    *width = bitmapInfo->bmiHeader.biWidth;
    *height = bitmapInfo->bmiHeader.biHeight < 0 ? -bitmapInfo->bmiHeader.biHeight : bitmapInfo->bmiHeader.biHeight;
  }
  return bitmap;
}

}  // namespace

HBITMAP UiLoadBmpFile(LPCWSTR path, LONG *width, LONG *height) {
  LONG w = 0, h = 0;
  HANDLE file = INVALID_HANDLE_VALUE;
  HBITMAP bitmap = nullptr;
  // Opened by its wide name: a name the ANSI code page cannot spell loads too.
  if (FileIsBmp(path, &file)) bitmap = FromOpenFile(file, &w, &h);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (width) *width = w;
  if (height) *height = h;
  return bitmap;
}
