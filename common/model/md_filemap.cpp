/*
 * Maps a whole existing file read-only and gives its base address as both view and position.
 */
#include "model/md_reader.h"
#include "plat/files.h"
#include "plat/handles.h"

bool FileMapReadOnly(LPCWSTR path, const void **view, const void **position, DWORD *size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (size != nullptr) {
    *size = GetFileSize(file, nullptr);
    if (*size == INVALID_FILE_SIZE) {
      CloseHandle(file);
      return false;
    }
  }
  // An empty file fails here and returns false.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void *bytes = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  // The view stays valid after both handles are closed; UnmapViewOfFile ends it.
  if (mapping) CloseHandle(mapping);
  CloseHandle(file);
  if (bytes == nullptr) return false;
  *view = bytes;
  *position = bytes;
  return true;
}
