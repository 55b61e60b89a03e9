/*
 * Copies a printer driver's data file path into a zero-terminated GlobalAlloc block of its own,
 * because the source string belongs to info and goes with it; null when path or memory is missing.
 */
#include <cstring>

#include "model/model_image_cache.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/spooler_query.h"

char16_t *MdDataFilePath(HANDLE printer) {
  auto *info = static_cast<DRIVER_INFO_2W *>(PrnGetDriverInfo(printer, 2));
  if (info == nullptr) return nullptr;
  char16_t *path = nullptr;
  if (LPCWSTR dataFile = info->pDataFile) {
    size_t n = 0;
    while (dataFile[n] != 0) ++n;
    path = static_cast<char16_t *>(GlobalAlloc(GPTR, (n + 1) * sizeof(char16_t)));
    if (path != nullptr) std::memcpy(path, dataFile, (n + 1) * sizeof(char16_t));
  }
  GlobalFree(info);
  return path;
}
