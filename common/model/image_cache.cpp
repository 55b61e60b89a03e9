// The "BCS" cache file beside the data file.
#include <cstring>

#include "model/md_log.h"
#include "model/md_reader.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"
#include "plat/atomic_file.h"
#include "plat/file_attributes.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/memory.h"

namespace {

constexpr int kCachePathSize = 264;

size_t WideLength(const char16_t *text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool LastWriteTime(HANDLE file, FILETIME *time) { return GetFileTime(file, nullptr, nullptr, time) != FALSE; }

HANDLE OpenShared(LPCWSTR path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool MdImageCachePath(char16_t *out, LPCWSTR dataFile) {
  out[0] = 0;
  if (dataFile == nullptr) return false;
  size_t n = WideLength(dataFile);
  // Only the file name's own extension is replaced: a '.' in a folder name
  // would put the cache of every data file of that folder on one path.
  size_t dot = n;
  for (size_t i = n; i > 0; --i) {
    char16_t c = dataFile[i - 1];
    if (c == u'\\' || c == u'/') break;
    if (c == u'.') {
      dot = i - 1;
      break;
    }
  }
  if (dot + 5 > size_t(kCachePathSize)) return false;
  std::memcpy(out, dataFile, dot * sizeof(char16_t));
  std::memcpy(out + dot, u".BCS", 5 * sizeof(char16_t));
  return true;
}

ModelImage *MdImageMapCache(LPCWSTR dataFile, uint64_t *sizeOut) {
  char16_t cachePath[kCachePathSize];
  if (!MdImageCachePath(cachePath, dataFile)) return nullptr;
  // The data file is only dated, never read: its attributes suffice, and
  // they take no handle (no open, no sharing check).
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(dataFile, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return nullptr;
  const FILETIME dataTime = data.ftLastWriteTime;
  FILETIME cacheTime{};
  // The cache is opened once: its time and size from the open handle, its
  // bytes read straight into the block the image lives in.
  HANDLE cache = OpenShared(cachePath);
  if (cache == INVALID_HANDLE_VALUE) return nullptr;
  ModelImage *copy = nullptr;
  DWORD size = 0;
  if (LastWriteTime(cache, &cacheTime) && CompareFileTime(&cacheTime, &dataTime) >= 0 &&
      (size = GetFileSize(cache, nullptr)) != INVALID_FILE_SIZE) {
    if (size > kMdHeaderSize) copy = static_cast<ModelImage *>(GlobalAlloc(GMEM_FIXED, size));
    DWORD read = 0;
    bool whole = copy != nullptr && ReadFile(cache, copy, size, &read, nullptr) && read == size && copy->length == size;
    if (!whole) {
      if (copy != nullptr || size <= kMdHeaderSize)
        MdLog("cache file of the wrong length (%u bytes) ignored", unsigned(size));
      GlobalFree(copy);
      copy = nullptr;
    }
  }
  CloseHandle(cache);
  if (copy != nullptr && sizeOut != nullptr) *sizeOut = size;
  return copy;
}

void MdImageCacheWrite(const ModelImage *image, LPCWSTR dataFile) {
  char16_t cachePath[kCachePathSize];
  if (image == nullptr || !MdImageCachePath(cachePath, dataFile)) return;
  // Written whole under the folder's lock: a reader sees the old cache or
  // the new one, never a half-written file, and two writers never mix.
  BOOL ok = plat::RewriteFile(cachePath, [&](const std::string *, std::string &replacement) -> DWORD {
    replacement.assign(reinterpret_cast<const char *>(image), image->length);
    return ERROR_SUCCESS;
  });
  if (!ok) MdLog("the cache file could not be written");
}

void MdImageCacheDelete(LPCWSTR dataFile) {
  char16_t cachePath[kCachePathSize];
  if (MdImageCachePath(cachePath, dataFile)) DeleteFileW(cachePath);
}
