// The data-file compiler over any text: compile, build and relocate the
// image, then put it to work in a context as a printer on that data file
// would.
#include <cstdint>

#include "fuzz_machine.h"
#include "fuzz_model.h"
#include "model/md_compile.h"
#include "model/model_image.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;
  MdCompileState *state = MdCompileBuffer(data, uint32_t(size), MdDatabaseLookups());
  if (!state) return 0;
  ModelImage *image = MdImageBuild(state);
  MdCompileStateFree(state);
  if (!image) return 0;
  if (MdImageRelocate(image, image->length)) vornfuzz::ExerciseImage(image);
  MdImageFree(image);
  return 0;
}
