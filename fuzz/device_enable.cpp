// A job's devmode of any size, version and family handed to the device
// enable and to the rendering merge: the device reads the caller's bytes
// only as far as their size fields say, its context keeps a devmode of
// this driver, and a device with a broken magic word is refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/settings_sizes.h"
#include "device_enable.h"
#include "fuzz_device.h"
#include "plat/spooler.h"
#include "rendering_context.h"
#include "rendering_variants.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"

namespace {

HANDLE Printer() { return vornfuzz::ModelContext()->printer; }

// The context's devmode has this driver's shape and family; a newer
// settings version of the family is kept as it is, as the merge keeps it.
void CheckOwn(const DriverContext *context) {
  const auto *dm = reinterpret_cast<const DEVMODEW *>(context->settings);
  if (dm->dmSize != DmPublicSize() || dm->dmDriverExtra != DmPrivateSize()) std::abort();
  if (!DmIsSameFamily(context->settings, DmTotalSize())) std::abort();
}

// Every device entry refuses a device whose magic words do not both hold.
void CheckRefusesBroken(GrPdev *device) {
  int engine = 0;
  for (DWORD *word : {&device->Magic, &device->MagicEnd}) {
    const DWORD kept = *word;
    *word ^= 1;
    const HDEV before = device->EngineDevice;
    if (DrvEnableSurface(device) != nullptr) std::abort();
    DrvCompletePDEV(device, &engine);
    if (device->EngineDevice != before) std::abort();
    DrvDisableSurface(device);
    DrvDisablePDEV(device);
    *word = kept;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::RenderingSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  if (size < offsetof(DEVMODEW, dmFields)) return 0;
  std::vector<uint8_t> devmode = vornfuzz::GrFuzzDevmode(data, size);
  auto *dm = reinterpret_cast<DEVMODEW *>(devmode.data());

  if (selector & 1) {
    GDIINFO gdi;
    DEVINFO dev;
    HSURF patterns[2];
    auto *device = static_cast<GrPdev *>(DrvEnablePDEV(dm, nullptr, 2, patterns, sizeof gdi,
                                                       reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr,
                                                       nullptr, Printer()));
    if (device == nullptr) return 0;
    CheckOwn(device->Context);
    CheckRefusesBroken(device);
    DrvDisablePDEV(device);
    return 0;
  }
  // The merge on its own, with the flag sets of this library, in full or
  // as a device's enable keeps it; loads of stored items are left out to
  // keep each run short.
  DriverContext *context = ContextCreate(Printer(), Printer(), nullptr, 0x10000);
  if (context == nullptr) std::abort();
  const DWORD kFlagSets[] = {0x10008, 0x20008, 0x10000008, 0x2000000};
  const DWORD flags = kFlagSets[(selector >> 1) % 4] | MERGE_NO_LOAD;
  if (selector & 8) GrDmMergeForDevice(context, devmode.data(), flags);
  else GrDmMerge(context, devmode.data(), flags);
  CheckOwn(context);
  ContextRelease(context);
  return 0;
}
