// The model-cache loader over any bytes as the cache file beside a data
// file: mapped and checked as a printer's context would load it, relocated,
// and the image put to work when the relocator accepts it.
#include <cstdint>

#include "fuzz_machine.h"
#include "fuzz_model.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"

namespace {

constexpr char16_t kDataFile[] = u"C:\\fuzz\\MODEL.VRD";
constexpr char16_t kCacheFile[] = u"C:\\fuzz\\MODEL.BCS";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  // The data file is older than every cache file written later.
  const uint8_t text[] = "*FileVersion: 1.00\n";
  vornfuzz::PutFile(kDataFile, text, sizeof text - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size >= kMdImageLimit || !vornfuzz::PutFile(kCacheFile, data, size)) return 0;
  uint64_t length = 0;
  ModelImage *image = MdImageMapCache(kDataFile, &length);
  if (!image) return 0;
  if (MdImageRelocate(image, length)) vornfuzz::ExerciseImage(image);
  MdImageFree(image);
  return 0;
}
