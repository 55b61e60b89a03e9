// Building and freeing the physical device.
#include "device_enable.h"

#include <atomic>
#include <cstring>

#include "clip_cache.h"
#include "colour_transform.h"
#include "font_queries.h"
#include "plat/machine.h"
#include "rendering_context.h"
#include "settings/driver_context.h"
#include "storage/plugin_lists.h"

namespace {

// Atomic, so the handle can be set and read from different threads without a lock.
std::atomic<HMODULE> gModule{nullptr};

constexpr DWORD kEnableMerge = 0x10008;
constexpr DWORD kDeviceContextKind = 0x10000;

// A devmode copy no longer than what the engine can have handed over; the
// merge already bounded what it read by the same two fields. The block
// always holds the header up to its size words, zero beyond the bytes
// handed over, so that a later reader (the document's merge, a reset's
// take-over) can read how much it holds.
void KeepDevmodeCopy(GrPdev *device, const DEVMODEW *devmode) {
  // Added as size_t: the two 16-bit fields can reach 131070 together, more than a WORD holds.
  const size_t bytes = size_t(devmode->dmSize) + devmode->dmDriverExtra;
  const size_t block = bytes > offsetof(DEVMODEW, dmFields) ? bytes : offsetof(DEVMODEW, dmFields);
  device->DevmodeCopy = GrHeapAlloc(device->Heap, block);
  if (device->DevmodeCopy == nullptr) return;
  std::memset(device->DevmodeCopy, 0, block);
  std::memcpy(device->DevmodeCopy, devmode, bytes);
}

}  // namespace

// Entry points pass their handle through here first; a handle that fails the check sets the last
// error, and the caller returns its own failure value.
GrPdev *GrDeviceOrError(DHPDEV handle) {
  auto *device = static_cast<GrPdev *>(handle);
  if (GrIsValidPdev(device)) return device;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

bool GrOneBitOutput(const GrPdev *device) { return device->ColorProcess == 1 && device->Color == 1; }

HMODULE GrModuleHandle() { return gModule.load(); }
void GrSetModuleHandle(HMODULE module) { gModule.store(module); }

// The device block lies in its own heap, so destroying the heap also frees the device and has to
// come last. The context is released before that, while its pointer can still be read.
void GrFreePdev(GrPdev *device) {
  if (device == nullptr) return;
  if (device->DevmodeCopy) GrHeapFree(device->Heap, device->DevmodeCopy);
  device->DevmodeCopy = nullptr;
  device->Module = nullptr;
  if (device->Context) ContextRelease(device->Context);
  device->Context = nullptr;
  GrHeapDestroy(device->Heap);
}

DHPDEV DrvEnablePDEV(DEVMODEW *devmode, LPWSTR, ULONG patternCount, HSURF *patterns, ULONG gdiInfoSize,
                     ULONG *gdiInfo, ULONG devInfoSize, DEVINFO *devInfo, HDEV, LPWSTR, HANDLE printer) {
  GrHeap *heap = GrHeapCreate();
  if (heap == nullptr) return nullptr;
  auto *device = static_cast<GrPdev *>(GrHeapAlloc(heap, sizeof(GrPdev)));
  if (device == nullptr) {
    GrHeapDestroy(heap);
    return nullptr;
  }
  // The zero fill lets the failure path run from any later step, since GrFreePdev tests the copy
  // and the context for null before releasing them.
  std::memset(device, 0, sizeof(GrPdev));
  device->Heap = heap;
  device->Magic = device->MagicEnd = GR_PDEV_MAGIC;
  device->Printer = device->Records.Printer = printer;
  device->Module = GrModuleHandle();
  auto fail = [device]() -> DHPDEV {
    GrFreePdev(device);
    return nullptr;
  };
  // The module handle must have been set before a device is enabled; without it the call fails
  // here.
  if (device->Module == nullptr) return fail();
  device->Context = ContextCreate(printer, printer, nullptr, kDeviceContextKind);
  if (device->Context == nullptr) return fail();
  // Runs before the options are read, so that they come from settings with the caller's devmode
  // already merged in.
  if (!GrDmMergeForDevice(device->Context, reinterpret_cast<const BYTE *>(devmode), kEnableMerge)) return fail();
  if (devmode != nullptr) {
    KeepDevmodeCopy(device, devmode);
    if (device->DevmodeCopy == nullptr) return fail();
  }
  if (!GrReadPdevOptions(device)) return fail();
  GrFillGdiInfo(device, gdiInfoSize, gdiInfo);
  // Read back from the structure just filled, so that both engine structures use the same halftone
  // pattern. When the caller's buffer ends before that field, the size is picked from the
  // resolution instead.
  const ULONG patternSize = gdiInfo && gdiInfoSize >= offsetof(GDIINFO, ulHTPatternSize) + sizeof(ULONG)
                                ? reinterpret_cast<const GDIINFO *>(gdiInfo)->ulHTPatternSize
                                : GrPickHalftonePattern(device->Resolution, device->Resolution);
  if (!GrFillDevInfo(device, devInfoSize, devInfo, patternSize)) {
    // GrFreePdev does not release the palette or the filter list, so they are freed here before it
    // takes the device away.
    if (device->Palette) EngDeletePalette(static_cast<HPALETTE>(device->Palette));
    if (device->FilterList) PluginListFree(device->FilterList);
    return fail();
  }
  device->DeviceFonts = nullptr;
  // Written after GrFillDevInfo, so this zero stands, and only when the caller's buffer reaches
  // the whole field.
  if (devInfo != nullptr && devInfoSize >= offsetof(DEVINFO, cFonts) + sizeof(ULONG)) devInfo->cFonts = 0;
  if (patterns != nullptr)
    for (ULONG i = 0; i < patternCount; ++i) patterns[i] = nullptr;
  device->ClipState = GrClipCacheCreate(device);
  // GetVersionExW needs the structure's size filled in before the call.
  device->OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  GetVersionExW(&device->OsVersion);
  return device;
}

void DrvCompletePDEV(DHPDEV handle, HDEV engineDevice) {
  GrPdev *device = GrDeviceOrError(handle);
  if (device) device->EngineDevice = engineDevice;
}

// Undoes the enable call. Everything reached through the device's fields is released first,
// because GrFreePdev at the end destroys the heap that holds both the device and its clip state.
void DrvDisablePDEV(DHPDEV handle) {
  GrPdev *device = GrDeviceOrError(handle);
  if (device == nullptr) return;
  GrClipCacheFree(device, device->ClipState);
  device->ClipState = nullptr;
  if (device->Palette) EngDeletePalette(static_cast<HPALETTE>(device->Palette));
  device->Palette = nullptr;
  GrFreeDeviceFonts(device, device->DeviceFonts);
  device->DeviceFonts = nullptr;
  // An application that never deleted its transform leaves it to the
  // device; a reset has moved it to the new device already.
  GrReleaseColourTransform(device);
  PluginListFree(device->FilterList);
  device->FilterList = nullptr;
  PluginIdListFree(device->FilterNames);
  device->FilterNames = nullptr;
  GrFreePdev(device);
}
