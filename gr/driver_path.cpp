// The driver directory: named from the printer's driver and put on the
// process's search path.
#include <cstring>
#include <string_view>

#include "output_binding.h"
#include "plat/environment.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/spooler_query.h"

namespace {

constexpr DWORD kDriverPathMax = 240;
constexpr DWORD kPathBuffer = 4096;

// Appends the directory to PATH unless it is already in it anywhere.
bool AddToSearchPath(GrHeap *heap, LPCWSTR directory) {
  const DWORD directoryLength = DWORD(lstrlenW(directory));
  const DWORD needed = GetEnvironmentVariableW(u"PATH", nullptr, 0);  // 0 when absent
  // The size reported for a null buffer includes the terminating zero, which is taken off here.
  const DWORD current = needed ? needed - 1 : 0;
  WCHAR local[kPathBuffer];
  LPWSTR value = local;
  DWORD capacity = kPathBuffer;
  // Room is needed for the old value, a separator, the directory and a zero. With 4000 units in
  // PATH and a directory of 100, 4101 reaches the limit and 4102 units are taken from the heap.
  if (current + directoryLength + 1 >= kPathBuffer) {
    capacity = current + directoryLength + 2;
    value = static_cast<LPWSTR>(GrHeapAlloc(heap, capacity * sizeof(WCHAR)));
    if (value == nullptr) return false;
  }
  DWORD length = GetEnvironmentVariableW(u"PATH", value, capacity);
  bool ok = length + directoryLength + 1 < capacity;  // changed meanwhile: give up
  if (ok) {
    // An empty or failed read may leave the buffer unset, so the end is marked here.
    value[length] = 0;
    if (std::u16string_view(value, length).find(directory) == std::u16string_view::npos) {
      value[length] = u';';
      std::memcpy(value + length + 1, directory, (directoryLength + 1) * sizeof(WCHAR));
      ok = SetEnvironmentVariableW(u"PATH", value);
    }
  }
  if (value != local) GrHeapFree(heap, value);
  return ok;
}

}  // namespace

// The caller's path must hold MAX_PATH units, and its content counts only when TRUE is returned.
BOOL GrAddDriverDirToPath(GrPdev *device, HANDLE printer, LPWSTR path, BOOL addLibraryName) {
  if (device == nullptr || path == nullptr) return FALSE;
  path[0] = 0;
  // Asked once with a buffer that holds the usual record.
  auto *info = static_cast<DRIVER_INFO_2W *>(PrnGetDriverInfo(printer, 2));
  if (info == nullptr) return FALSE;
  // The limit of 240 lies below MAX_PATH, so the copy is never cut short.
  const bool ok = info->pDriverPath && DWORD(lstrlenW(info->pDriverPath)) <= kDriverPathMax;
  if (ok) lstrcpynW(path, info->pDriverPath, MAX_PATH);
  GlobalFree(info);
  if (!ok) return FALSE;
  // Cutting at the last backslash turns "C:\a\b.dll" into "C:\a"; slash then also gives the
  // length, 4.
  LPWSTR slash = nullptr;
  for (LPWSTR p = path; *p; ++p)
    if (*p == u'\\') slash = p;
  if (slash == nullptr) return FALSE;
  *slash = 0;
  if (!AddToSearchPath(device->Heap, path)) return FALSE;
  if (addLibraryName) {
    const DWORD length = DWORD(slash - path);
    // Directory, backslash, name and zero must fit in MAX_PATH. PATH has already been dealt with
    // by now, even when this returns FALSE.
    if (device->OutputLibName == nullptr || length + 1 + lstrlenW(device->OutputLibName) >= MAX_PATH) return FALSE;
    path[length] = u'\\';
    lstrcpynW(path + length + 1, device->OutputLibName, int(MAX_PATH - length - 1));
  }
  return TRUE;
}
