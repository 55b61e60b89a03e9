// Pictures and icons of the resource libraries: the checked packed DIB of
// the library made into a bitmap of the display's kind.
#include <map>
#include <memory>
#include <mutex>

#include "plat/resource_file.h"
#include "plat/window.h"

namespace {

HBITMAP FromPackedDib(const std::vector<uint8_t> *dib) {
  const size_t offset = dib ? plat::PackedDibCheck(dib->data(), dib->size()) : 0;
  if (!offset) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto *info = reinterpret_cast<const BITMAPINFO *>(dib->data());
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib->data() + offset, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

}  // namespace

extern "C" {

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  if (!instance || !name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return FromPackedDib(plat::ResourceBitmap(instance, name));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!instance || !name || !IS_INTRESOURCE(name)) return nullptr;
  static std::mutex lock;
  static std::map<std::pair<HINSTANCE, uintptr_t>, HICON> icons;
  std::lock_guard g(lock);
  HICON &icon = icons[{instance, reinterpret_cast<uintptr_t>(name)}];
  if (icon) return icon;
  HBITMAP colour = FromPackedDib(plat::ResourceIcon(instance, name));
  if (!colour) return nullptr;
  BITMAP size{};
  GetObjectW(colour, sizeof size, &size);
  HBITMAP mask = CreateBitmap(size.bmWidth, size.bmHeight, 1, 1, nullptr);  // all zero: opaque
  ICONINFO info{TRUE, 0, 0, mask, colour};
  icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}
}
