// Any bytes read as a scene's picture (PBM, PGM, PPM): accepted with pixels
// that fill exactly its size, or refused with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene_pnm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  ScenePicture picture;
  std::string why;
  if (!ScenePictureParse(bytes, &picture, &why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  const size_t row = picture.bits == 1 ? (size_t(picture.width) + 7) / 8 : size_t(picture.width) * (picture.bits / 8);
  if (picture.width < 1 || picture.height < 1 || picture.pixels.size() != row * size_t(picture.height)) std::abort();
  return 0;
}
