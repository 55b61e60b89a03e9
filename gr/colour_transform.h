// The device's colour transform for applications that match colours on
// the device: made from the destination profile the engine hands over and
// kept, with its profile, in the device.
#pragma once

#include "gr_pdev.h"
#include "plat/color_profile.h"
#include "plat/engine_device.h"

HANDLE DrvIcmCreateColorTransform(DHPDEV device, LOGCOLORSPACEW *colourSpace, void *sourceProfile,
                                  ULONG sourceSize, void *destinationProfile, ULONG destinationSize,
                                  void *targetProfile, ULONG targetSize, DWORD reserved);
BOOL DrvIcmDeleteColorTransform(DHPDEV device, HANDLE transform);
// Releases the device's transform and its profile, if any (the delete
// call, and the device's disable for a transform never deleted).
void GrReleaseColourTransform(GrPdev *device);
