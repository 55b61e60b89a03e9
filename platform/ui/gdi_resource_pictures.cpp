// Pictures and icons of the resource libraries: the checked packed DIB of
// the library made into a bitmap of the display's kind.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "gdi_internal.h"
#include "plat/resource_file.h"
#include "plat/window.h"

namespace {

using plat::ui::gdi::Bitmap;

// Pictures decoded once per process. A packed DIB always makes the same
// pixels, so the decoded rows are kept beside a copy of the bytes they came
// from; a picture is taken from here only when the library's bytes are the
// same as those, so a library freed and loaded again, or changed on disk,
// is decoded anew even where it lands at the same address.
struct Decoded {
  std::vector<uint8_t> packed;
  int width = 0, height = 0;
  std::vector<uint8_t> storage;  // the rows of the 32-bit bitmap made from them
};

constexpr size_t kMemoPictures = 256;
constexpr size_t kMemoLargest = size_t{1} << 20;  // bytes of one picture kept

std::map<const void *, Decoded> &Memo() {
  static auto *memo = new std::map<const void *, Decoded>;  // left to the process's end
  return *memo;
}

bool SameBytes(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

HBITMAP FromMemo(const std::vector<uint8_t> &dib) {
  auto it = Memo().find(&dib);
  if (it == Memo().end() || !SameBytes(it->second.packed, dib)) return nullptr;
  const Decoded &d = it->second;
  HBITMAP bitmap = plat::ui::gdi::NewBitmap(d.width, d.height, 32, false, true);
  if (Bitmap *b = plat::ui::gdi::FindBitmap(bitmap)) b->storage = d.storage;
  return bitmap;
}

void Remember(const std::vector<uint8_t> &dib, HBITMAP bitmap) {
  Bitmap *b = plat::ui::gdi::FindBitmap(bitmap);
  if (!b || b->bpp != 32 || dib.size() + b->storage.size() > kMemoLargest) return;
  if (Memo().size() >= kMemoPictures) Memo().clear();
  Memo()[&dib] = Decoded{dib, b->width, b->height, b->storage};
}

HBITMAP FromPackedDib(const std::vector<uint8_t> *dib) {
  const size_t offset = dib ? plat::PackedDibCheck(dib->data(), dib->size()) : 0;
  if (!offset) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard g(plat::ui::gdi::Lock());
  if (HBITMAP kept = FromMemo(*dib)) return kept;
  const auto *info = reinterpret_cast<const BITMAPINFO *>(dib->data());
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib->data() + offset, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (bitmap) Remember(*dib, bitmap);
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
  // One icon per picture of a loaded library, shared by every caller; a
  // library loaded again with other bytes gets a new one.
  struct Kept {
    std::vector<uint8_t> packed;
    HICON icon = nullptr;
  };
  static std::mutex lock;
  static std::map<const void *, Kept> icons;
  std::lock_guard g(lock);
  const std::vector<uint8_t> *dib = plat::ResourceIcon(instance, name);
  if (!dib) return nullptr;
  Kept &kept = icons[dib];
  if (kept.icon && SameBytes(kept.packed, *dib)) return kept.icon;
  HBITMAP colour = FromPackedDib(dib);
  if (!colour) return nullptr;
  BITMAP size{};
  GetObjectW(colour, sizeof size, &size);
  HBITMAP mask = CreateBitmap(size.bmWidth, size.bmHeight, 1, 1, nullptr);  // all zero: opaque
  ICONINFO info{TRUE, 0, 0, mask, colour};
  kept = Kept{*dib, CreateIconIndirect(&info)};
  DeleteObject(mask);
  DeleteObject(colour);
  return kept.icon;
}
}
