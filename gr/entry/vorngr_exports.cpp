// The rendering library's four exports; the engine reaches everything else
// through the table DrvEnableDriver hands out.
#include "device_enable.h"
#include "driver_entry.h"
#include "plat/modules.h"

#define VORNGR_EXPORT extern "C" __attribute__((visibility("default")))

VORNGR_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void *) {
  if (reason == DLL_PROCESS_ATTACH) {
    GrProcessAttach(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    GrProcessDetach();
  }
  return TRUE;
}

VORNGR_EXPORT BOOL DrvQueryDriverInfo(DWORD query, void *buffer, DWORD bufferSize, DWORD *needed) {
  return GrQueryDriverInfo(query, buffer, bufferSize, needed);
}

VORNGR_EXPORT BOOL DrvEnableDriver(ULONG engineVersion, ULONG dataSize, DRVENABLEDATA *data) {
  return GrEnableDriver(engineVersion, dataSize, data);
}

VORNGR_EXPORT void DrvDisableDriver() {}
