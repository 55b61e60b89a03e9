// A user's BMP file made into a bitmap: truncated, oversized, wrongly
// offset and random files give no picture and are never read past their
// end; a picture that loads is one the file check takes, of its size.
#include <algorithm>
#include <cstdint>

#include "fuzz_machine.h"
#include "plat/dib_check.h"
#include "plat/gdi.h"
#include "ui/framework/picture_draw.h"

namespace {
constexpr char16_t kPicture[] = u"C:\\fuzz\\USER.bmp";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!vornfuzz::PutFile(kPicture, data, size)) return 0;
  LONG width = -1, height = -1;
  HBITMAP bitmap = UiLoadBmpFile(kPicture, &width, &height);
  if (!bitmap) {
    if (width != 0 || height != 0) vornfuzz::Check(false);
    return 0;
  }
  plat::BmpFileLayout layout;
  if (!plat::BmpFileCheck(data, std::min(size, plat::kBmpFileHeadMax), size, &layout)) vornfuzz::Check(false);
  BITMAP b{};
  if (!GetObjectW(bitmap, sizeof b, &b) || b.bmWidth != width || b.bmHeight != height) vornfuzz::Check(false);
  DeleteObject(bitmap);
  return 0;
}
