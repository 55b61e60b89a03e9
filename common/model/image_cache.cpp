// The "BCS" cache file beside the data file.
#include <cstring>

#include "model/md_log.h"
#include "model/md_reader.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"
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
  FILETIME dataTime{}, cacheTime{};
  HANDLE data = OpenShared(dataFile);
  if (data == INVALID_HANDLE_VALUE) return nullptr;
  bool dated = LastWriteTime(data, &dataTime);
  CloseHandle(data);
  if (!dated) return nullptr;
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
  // A temporary file of this thread beside the cache, renamed over it once
  // complete: a reader sees the old cache or the new one, never a
  // half-written file, and two writers never share a temporary file.
  char16_t temp[kCachePathSize + 20];
  size_t n = WideLength(cachePath);
  std::memcpy(temp, cachePath, n * sizeof(char16_t));
  temp[n++] = u'~';
  for (DWORD id : {GetCurrentProcessId(), GetCurrentThreadId()})
    for (int shift = 28; shift >= 0; shift -= 4) temp[n++] = u"0123456789ABCDEF"[(id >> shift) & 0xF];
  temp[n] = 0;
  if (n >= MAX_PATH) return;
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  BOOL ok = WriteFile(file, image, image->length, &written, nullptr) && written == image->length;
  ok = CloseHandle(file) && ok;
  if (!ok || !MoveFileExW(temp, cachePath, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temp);
    MdLog("the cache file could not be written");
  }
}

void MdImageCacheDelete(LPCWSTR dataFile) {
  char16_t cachePath[kCachePathSize];
  if (MdImageCachePath(cachePath, dataFile)) DeleteFileW(cachePath);
}
