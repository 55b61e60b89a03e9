#include <cstring>

#include "model/model_image_cache.h"
#include "plat/memory.h"
#include "plat/spooler.h"

char16_t *MdDataFilePath(HANDLE printer) {
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed < sizeof(DRIVER_INFO_2W))
    return nullptr;
  auto *info = static_cast<BYTE *>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return nullptr;
  char16_t *path = nullptr;
  if (GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
    LPCWSTR dataFile = reinterpret_cast<DRIVER_INFO_2W *>(info)->pDataFile;
    if (dataFile != nullptr) {
      size_t n = 0;
      while (dataFile[n] != 0) ++n;
      path = static_cast<char16_t *>(GlobalAlloc(GPTR, (n + 1) * sizeof(char16_t)));
      if (path != nullptr) std::memcpy(path, dataFile, (n + 1) * sizeof(char16_t));
    }
  }
  GlobalFree(info);
  return path;
}
