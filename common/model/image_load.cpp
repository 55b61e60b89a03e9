// Choosing the source of a context's model image: the process list, the
// cache file beside the data file, or a fresh compile.
#include "data/model_constants.h"
#include "model/md_log.h"
#include "model/md_reader.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/sync.h"

namespace {

// Compares a FileVersion of the image header with another text, reading at
// most the header's 16 characters.
bool SameVersion(const char16_t (&stored)[16], const char16_t *other) {
  char16_t copy[16];
  for (int i = 0; i < 16; ++i) copy[i] = stored[i];
  copy[15] = 0;
  return lstrcmpiW(copy, other) == 0;
}

const ModelImage *Load(DriverContext *context, LPCWSTR dataFile) {
  if (const ModelImage *listed = MdImageListFind(dataFile)) return listed;
  const char16_t *driverVersion = u"";
  if (context != nullptr && context->constants != nullptr && context->constants->slot[kMcDriverVersionText].text)
    driverVersion = context->constants->slot[kMcDriverVersionText].text;
  int writeCache = 1;
  ModelImage *image = nullptr;
  uint64_t size = 0;
  if (ModelImage *copy = MdImageMapCache(dataFile, &size)) {
    char16_t version[15] = {};
    MdReadFileVersion(dataFile, version);
    if (lstrcmpiW(version, driverVersion) != 0) writeCache = 0;
    if (writeCache && SameVersion(copy->fileVersion, version)) {
      if (MdImageRelocate(copy, size)) {
        image = copy;
      } else {
        MdLog("damaged cache file refused; the data file is compiled again");
      }
    }
    if (image == nullptr) {
      MdImageFree(copy);
      MdImageCacheDelete(dataFile);
    }
  }
  if (image == nullptr) image = MdImageCompile(context, dataFile, writeCache);
  if (image == nullptr) return nullptr;
  if (!MdImageListAdd(image, dataFile)) {
    // An image that cannot be listed would never be freed.
    MdImageFree(image);
    return nullptr;
  }
  return image;
}

}  // namespace

const ModelImage *MdImageLoad(DriverContext *context) {
  if (!SettingsLock(context)) {
    MdLog("the model is not loaded without the settings lock");
    return nullptr;
  }
  const ModelImage *image = nullptr;
  char16_t *dataFile = MdDataFilePath(context ? context->printer2 : nullptr);
  if (dataFile == nullptr) {
    MdLog("the printer's driver names no data file");
  } else {
    image = Load(context, dataFile);
    GlobalFree(dataFile);
  }
  SettingsUnlock(context);
  return image;
}

const char16_t *MdUiResDllName(DriverContext *context) {
  if (context == nullptr || context->image == nullptr) return nullptr;
  return MdPtr<const char16_t>(context->image->uiResDllName);
}
