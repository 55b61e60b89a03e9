// The drawing surface of a device: a banding bitmap when the page is
// printed as an image, else a surface the driver draws itself.
#include <algorithm>

#include "device_enable.h"

namespace {

HSURF BandingSurface(GrPdev *device) {
  const ULONG w = device->SurfaceWidth, h = device->SurfaceHeight;
  if (w == 0 || h == 0 || w > 0x7FFFFFFF) return nullptr;
  // One band holds about 300 KB of one-bit rows, whatever the format.
  const uint64_t oneBitRow = ((uint64_t(w) + 31) / 32) * 4;
  // Rows are counted in groups of 32, with one group added so that even a very wide page gets a
  // band. At width 4800 a one-bit row is 600 bytes: 307200 / 600 = 512, plus 32 makes 544 rows,
  // capped at the page height.
  const uint64_t band = std::min<uint64_t>((GR_BAND_BYTES / oneBitRow) / 32 * 32 + 32, h);
  const ULONG format = GrOneBitOutput(device) ? BMF_1BPP : BMF_24BPP;
  const uint64_t bits = format == BMF_1BPP ? 1 : 24;
  // Rows end on a 4-byte boundary: 4801 pixels at 24 bits are 14403 bytes, padded to 14404.
  const uint64_t stride = ((bits * w + 7) / 8 + 3) / 4 * 4;
  if (stride > 0x7FFFFFFF) return nullptr;
  HSURF surface = EngCreateBitmap({LONG(w), LONG(band)}, LONG(stride), format, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr);
  if (surface == nullptr) return nullptr;
  EngMarkBandingSurface(surface);
  // The bitmap already exists here, so a failed association has to delete it before returning
  // null.
  if (!EngAssociateSurface(surface, device->EngineDevice, GR_HOOKS_BANDING)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  return surface;
}

HSURF DeviceSurface(GrPdev *device) {
  if (device->PrintWidth == 0 || device->PrintHeight == 0 || device->PrintWidth > 0x7FFFFFFF ||
      device->PrintHeight > 0x7FFFFFFF)
    return nullptr;
  const ULONG format = device->MonoDeviceSurface && GrOneBitOutput(device) ? BMF_1BPP : BMF_24BPP;
  // The device pointer itself serves as the surface's driver handle, so the engine's drawing calls
  // can lead back to the device.
  HSURF surface = EngCreateDeviceSurface(device, {LONG(device->PrintWidth), LONG(device->PrintHeight)}, format);
  if (surface == nullptr) return nullptr;
  const FLONG hooks = GR_HOOKS_DEVICE | (device->FewHooks == 0 ? GR_HOOK_STRETCH_ROP : 0);
  if (!EngAssociateSurface(surface, device->EngineDevice, hooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace

HSURF DrvEnableSurface(DHPDEV handle) {
  GrPdev *device = GrDeviceOrError(handle);
  if (device == nullptr) return nullptr;
  HSURF surface = device->ImagePrint ? BandingSurface(device) : DeviceSurface(device);
  if (surface != nullptr) device->Surface = surface;
  return surface;
}

void DrvDisableSurface(DHPDEV handle) {
  GrPdev *device = GrDeviceOrError(handle);
  if (device == nullptr) return;
  if (device->Surface) EngDeleteSurface(device->Surface);
  // Cleared so that a second call deletes nothing.
  device->Surface = nullptr;
}
