/*
 * Compiles a data file into a model image, caches it when allowed, and returns it relocated, or
 * null on failure.
 */
#include "data/model_constants.h"
#include "model/md_compile.h"
#include "model/md_log.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"

ModelImage *MdImageCompile(DriverContext *context, LPCWSTR dataFile, int writeCache) {
  MdCompileState *state = MdCompileFile(dataFile);
  if (state == nullptr) return nullptr;
  ModelImage *image = MdImageBuild(state);
  MdCompileStateFree(state);
  if (image == nullptr) {
    MdLog("the model image could not be built");
    return nullptr;
  }
  if (writeCache) {
    const char16_t *version = nullptr;
    if (context != nullptr && context->constants != nullptr) version = context->constants->slot[kMcDriverVersionText].text;
    // A context without a version text, or with one differing beyond case, prevents the write; no
    // context permits it.
    if (context == nullptr || (version != nullptr && lstrcmpiW(image->fileVersion, version) == 0))
      MdImageCacheWrite(image, dataFile);
  }
  // Relocation overwrites stored offsets with addresses valid only in this block, so the cache
  // write must come first.
  if (!MdImageRelocate(image, image->length)) {
    MdLog("the model image could not be relocated");
    MdImageFree(image);
    return nullptr;
  }
  return image;
}
