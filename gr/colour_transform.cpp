/*
 * Keeps at most one colour transform on the device, together with the profile it was made from.
 * Creating releases the earlier pair first, and deleting goes through the same release.
 */
#include "colour_transform.h"

#include "device_enable.h"

// The transform goes before the profile it was built on. Both handles are cleared, so a second
// call does nothing. The device must not be null.
void GrReleaseColourTransform(GrPdev *device) {
  if (device->ColorTransform) DeleteColorTransform(device->ColorTransform);
  device->ColorTransform = nullptr;
  if (device->ColorProfile) CloseColorProfile(device->ColorProfile);
  device->ColorProfile = nullptr;
}

HANDLE DrvIcmCreateColorTransform(DHPDEV handle, LOGCOLORSPACEW *colourSpace, void *, ULONG,
                                  void *destinationProfile, ULONG destinationSize, void *, ULONG, DWORD) {
  GrPdev *device = GrDeviceOrError(handle);
  if (device == nullptr) return nullptr;
  // The device holds one transform: an earlier one is released rather than
  // left open for the rest of the job.
  GrReleaseColourTransform(device);
  PROFILE profile{PROFILE_MEMBUFFER, destinationProfile, destinationSize};
  device->ColorProfile = OpenColorProfileW(&profile, PROFILE_READ, 1, 3);
  if (device->ColorProfile)
    device->ColorTransform = CreateColorTransformW(colourSpace, device->ColorProfile, nullptr, BEST_MODE);
  // Null when either step failed, because the release above cleared the field.
  return device->ColorTransform;
}

// The handle passed in is ignored: whatever the device holds is released, and holding nothing
// still counts as success.
BOOL DrvIcmDeleteColorTransform(DHPDEV handle, HANDLE) {
  GrPdev *device = GrDeviceOrError(handle);
  if (device == nullptr) return FALSE;
  GrReleaseColourTransform(device);
  return TRUE;
}
