// Any bytes read as a bitmap, grey map or pixel map file: refused with a
// reason, or read into rows that hold the declared size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "netpbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  NetpbmImage image;
  std::string error;
  if (!NetpbmRead(data, size, &image, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.rowBytes % 4 != 0 ||
      image.rows.size() != size_t(image.rowBytes) * size_t(image.height) ||
      size_t(image.rowBytes) * 8 < size_t(image.width) * size_t(image.bits))
    std::abort();
  return 0;
}
