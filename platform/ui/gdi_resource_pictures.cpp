// Pictures and icons of the resource libraries: the checked packed DIB of
// the library made into a bitmap of the display's kind.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "gdi_internal.h"
#include "plat/resource_file.h"
#include "plat/window.h"

namespace {

using plat::ui::gdi::Bitmap;

// The packed bytes of a picture, the key of what is made from them: the
// same bytes always make the same pixels, and a library loaded again or
// changed on disk is looked up by what it holds now.
std::string_view BytesOf(const std::vector<uint8_t> &dib) {
  return {reinterpret_cast<const char *>(dib.data()), dib.size()};
}

// Pictures decoded once per process: the rows of the 32-bit bitmap each
// packed picture makes.
struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> storage;
};

constexpr size_t kMemoPictures = 256;
constexpr size_t kMemoLargest = size_t{1} << 20;  // bytes of one picture kept

std::map<std::string, Decoded, std::less<>> &Memo() {
  static auto *memo = new std::map<std::string, Decoded, std::less<>>;  // left to the process's end
  return *memo;
}

HBITMAP FromMemo(const std::vector<uint8_t> &dib) {
  auto it = Memo().find(BytesOf(dib));
  if (it == Memo().end()) return nullptr;
  const Decoded &d = it->second;
  HBITMAP bitmap = plat::ui::gdi::NewBitmap(d.width, d.height, 32, false, true);
  if (Bitmap *b = plat::ui::gdi::FindBitmap(bitmap)) b->storage = d.storage;
  return bitmap;
}

void Remember(const std::vector<uint8_t> &dib, HBITMAP bitmap) {
  Bitmap *b = plat::ui::gdi::FindBitmap(bitmap);
  if (!b || b->bpp != 32 || dib.size() + b->storage.size() > kMemoLargest) return;
  if (Memo().size() >= kMemoPictures) Memo().clear();
  Memo().emplace(std::string(BytesOf(dib)), Decoded{b->width, b->height, b->storage});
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
  // One icon per picture, shared by every caller; a library loaded again
  // with other bytes gets a new one.
  static std::mutex lock;
  static std::map<std::string, HICON, std::less<>> icons;
  std::lock_guard g(lock);
  const std::vector<uint8_t> *dib = plat::ResourceIcon(instance, name);
  if (!dib) return nullptr;
  if (auto it = icons.find(BytesOf(*dib)); it != icons.end()) return it->second;
  HBITMAP colour = FromPackedDib(dib);
  if (!colour) return nullptr;
  BITMAP size{};
  GetObjectW(colour, sizeof size, &size);
  HBITMAP mask = CreateBitmap(size.bmWidth, size.bmHeight, 1, 1, nullptr);  // all zero: opaque
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  if (icon) icons.emplace(std::string(BytesOf(*dib)), icon);
  return icon;
}
}
