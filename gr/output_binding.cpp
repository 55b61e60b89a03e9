// Loading and binding the output library or a filter plug-in, and the
// document and page calls made through them.
#include "output_binding.h"

#include <cstring>

#include "device_text.h"
#include "plat/memory.h"
#include "plat/modules.h"
#include "storage/plugin_lists.h"

namespace {

// Answers null both when no library is loaded and when the name is not exported, so callers need a
// single test.
FARPROC Proc(GrPdev *device, const char *name) {
  return device->Records.Library ? GetProcAddress(device->Records.Library, name) : nullptr;
}

// Clearing FiltersOn is what switches binding, page and document calls to the output library's own
// procedures. FilterNames may still be null here, when building the chain failed.
void DropFilters(GrPdev *device) {
  PluginListFree(device->FilterList);
  PluginIdListFree(device->FilterNames);
  device->FilterList = nullptr;
  device->FilterNames = nullptr;
  device->FiltersOn = 0;
}

// Leaves nothing bound after a failed start.
BOOL Unbind(GrPdev *device) {
  GrRecordBuffer &r = device->Records;
  if (r.Library) FreeLibrary(r.Library);
  r.Library = nullptr;
  r.Write = nullptr;
  r.SpoolHandle = nullptr;
  // The table came from the library just released, so the pointer must not outlive it.
  device->Filter = nullptr;
  return FALSE;
}

// GMEM_FIXED makes the returned handle the pointer itself, so no lock is needed. The count
// includes the terminator.
LPSTR CopyAnsi(const char *text) {
  const size_t n = std::strlen(text) + 1;
  auto *copy = static_cast<LPSTR>(GlobalAlloc(GMEM_FIXED, n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

PluginIdList *GrCopyFilterNames(const PluginList *filters, const char *outputLibraryPath) {
  if (outputLibraryPath == nullptr || outputLibraryPath[0] == 0) return nullptr;
  // Two slots are always needed, for the output library's path and the closing null; two filters
  // with install paths make it 4.
  DWORD slots = 2;
  for (DWORD i = 0; filters && i < filters->count; ++i)
    if (filters->entries[i] && filters->entries[i]->installPath) ++slots;
  auto *list = static_cast<PluginIdList *>(GlobalAlloc(GPTR, sizeof(PluginIdList)));
  if (list == nullptr) return nullptr;
  // The zeroed array supplies the closing null and keeps slots not yet filled null if a copy fails
  // midway.
  list->ids = static_cast<LPSTR *>(GlobalAlloc(GPTR, slots * sizeof(LPSTR)));
  if (list->ids == nullptr) {
    GlobalFree(list);
    return nullptr;
  }
  list->count = slots;
  DWORD n = 0;
  for (DWORD i = 0; filters && i < filters->count; ++i) {
    const PluginEntry *e = filters->entries[i];
    // n advances only for entries with a path, so skipped entries leave no gap that would end the
    // chain early.
    if (e && e->installPath && (list->ids[n++] = CopyAnsi(e->installPath)) == nullptr) {
      PluginIdListFree(list);
      return nullptr;
    }
  }
  if ((list->ids[n] = CopyAnsi(outputLibraryPath)) == nullptr) {
    PluginIdListFree(list);
    return nullptr;
  }
  return list;
}

BOOL GrBindFilterInterface(GrPdev *device) {
  // Pointers from an earlier binding are cleared first, so no early return can leave them in
  // place.
  device->Filter = nullptr;
  device->FilterGetInterface = nullptr;
  device->FilterDisposeInterface = nullptr;
  if (device->Records.Library == nullptr) return FALSE;
  device->FilterGetInterface = reinterpret_cast<GrFilterGetInterface>(Proc(device, "IVORNGetInterface"));
  if (device->FilterGetInterface == nullptr) return FALSE;
  device->FilterDisposeInterface = reinterpret_cast<GrFilterDisposeInterface>(Proc(device, "IVORNDisposeInterface"));
  // Starting from null catches a plug-in that reports success without supplying a table.
  void *table = nullptr;
  if (!device->FilterGetInterface(256, &table) || table == nullptr) return FALSE;
  device->Filter = static_cast<FilterInterface *>(table);
  return TRUE;
}

BOOL GrBindOutput(GrPdev *device, DWORD jobId) {
  GrRecordBuffer &r = device->Records;
  WCHAR libraryPath[MAX_PATH];
  if (!GrAddDriverDirToPath(device, device->Printer, libraryPath, TRUE)) return FALSE;

  if (device->FiltersOn) {
    // The conversion may fill 2 * MAX_PATH bytes; the extra one holds the terminator written
    // below, since the length passed in excludes it.
    char ansiPath[2 * MAX_PATH + 1];
    const DWORD n = GrUnicodeToDeviceText(ansiPath, 2 * MAX_PATH, libraryPath,
                                          DWORD(lstrlenW(libraryPath)) * sizeof(WCHAR), GR_TEXT_SINGLE_LOW);
    ansiPath[n] = 0;
    device->FilterNames = GrCopyFilterNames(device->FilterList, ansiPath);
    // A chain of the output library alone names no filter: run without.
    if (device->FilterNames == nullptr || device->FilterNames->count <= 2) DropFilters(device);
  }
  if (device->FiltersOn) {
    // Only the first filter is loaded here; the whole chain, ending in the output library's path,
    // is handed to its Open.
    r.Library = LoadLibraryA(device->FilterNames->ids[0]);
    if (r.Library == nullptr) DropFilters(device);
  }
  // FiltersOn is tested again because DropFilters may just have cleared it: a filter that will not
  // load falls back to the output library.
  if (!device->FiltersOn) r.Library = LoadLibraryW(libraryPath);
  if (r.Library == nullptr) return FALSE;

  if (device->FiltersOn) {
    // Once the filter library has loaded there is no such fallback: a missing interface fails the
    // document start.
    if (!GrBindFilterInterface(device)) {
      DropFilters(device);
      return Unbind(device);
    }
    r.Write = device->Filter->Write;
    // Write and Open are required of a filter, whereas the StartDoc below is optional and its
    // result is not checked.
    if (r.Write == nullptr || device->Filter->Open == nullptr ||
        !device->Filter->Open(&r.SpoolHandle, device->FilterNames->ids))
      return Unbind(device);
    if (device->Filter->StartDoc) device->Filter->StartDoc(r.SpoolHandle, device->Printer, jobId);
    return TRUE;
  }
  // A library that cannot take the stream would lose the whole job.
  r.Write = reinterpret_cast<GrWriteProc>(Proc(device, "DrvSplWritePrinter"));
  if (r.Write == nullptr) return Unbind(device);
  // The Ex entry is preferred and the plain one is the fallback, both called with the same
  // arguments. A library exporting neither still binds, because only the write procedure is
  // required.
  auto start = reinterpret_cast<GrSplStartDoc>(Proc(device, "DrvSplStartDocEx"));
  if (start == nullptr) start = reinterpret_cast<GrSplStartDoc>(Proc(device, "DrvSplStartDoc"));
  if (start) r.SpoolHandle = start(device->Printer, jobId);
  return TRUE;
}

void GrOutputStartPage(GrPdev *device) {
  if (device->FiltersOn && device->Filter) {
    if (device->Filter->StartPage) device->Filter->StartPage(device->Records.SpoolHandle);
  } else if (auto page = reinterpret_cast<GrSplSpool>(Proc(device, "DrvSplStartPage"))) {
    page(device->Records.SpoolHandle);
  }
}

// Only a filter's answer reaches the caller; the output library's own result is ignored, and a
// missing procedure counts as success.
BOOL GrOutputEndPage(GrPdev *device) {
  if (device->FiltersOn && device->Filter)
    return device->Filter->EndPage ? device->Filter->EndPage(device->Records.SpoolHandle) : TRUE;
  if (auto page = reinterpret_cast<GrSplSpool>(Proc(device, "DrvSplEndPage"))) page(device->Records.SpoolHandle);
  return TRUE;
}

// The order matters: end the document, close the handle, dispose of the interface, and only then
// free the library, because the earlier steps run code inside it.
void GrOutputEndDoc(GrPdev *device) {
  GrRecordBuffer &r = device->Records;
  if (device->FiltersOn && device->Filter) {
    if (device->Filter->EndDoc) device->Filter->EndDoc(r.SpoolHandle);
    if (device->Filter->Close) device->Filter->Close(r.SpoolHandle);
    if (device->FilterDisposeInterface) device->FilterDisposeInterface(device->Filter);
    device->Filter = nullptr;
  } else {
    if (auto end = reinterpret_cast<GrSplSpool>(Proc(device, "DrvSplEndDoc"))) end(r.SpoolHandle);
    if (auto close = reinterpret_cast<GrSplClose>(Proc(device, "DrvSplClose"))) close(r.SpoolHandle);
  }
  // The handle is forgotten only if FreeLibrary succeeds, while Write is cleared either way so
  // that no later record goes through it.
  if (r.Library && FreeLibrary(r.Library)) r.Library = nullptr;
  r.Write = nullptr;
}
