// Devmode and settings-buffer sizes by platform.
#include "data/settings_sizes.h"

#include "data/settings_layout.h"
#include "plat/machine.h"

namespace {
// The 9x platform is the one with platform id 1.
bool Win9xPlatform() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}
}  // namespace

uint16_t DmPublicSize() { return Win9xPlatform() ? kDmPublicSize9x : kDmPublicSize; }
uint16_t DmPrivateSize() { return Win9xPlatform() ? kDmPrivateSize9x : kDmPrivateSize; }
uint16_t DmTotalSize() { return Win9xPlatform() ? kDmTotalSize9x : kDmTotalSize; }
uint16_t DmSection2Size() { return kDmSection2Size; }
uint16_t DmSection3Size() { return kDmSection3Size; }
uint16_t DmSettingsBufferSize() { return Win9xPlatform() ? kDmSettingsBufferSize9x : kDmSettingsBufferSize; }
