// The physical device: the engine's entry points that build, complete and
// free it, its surfaces, and the steps they are made of.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_device.h"
#include "plat/spooler.h"

// The library's module handle, kept at attach; null until then.
HMODULE GrModuleHandle();
void GrSetModuleHandle(HMODULE module);

DHPDEV DrvEnablePDEV(DEVMODEW *devmode, LPWSTR logicalAddress, ULONG patternCount, HSURF *patterns,
                     ULONG gdiInfoSize, ULONG *gdiInfo, ULONG devInfoSize, DEVINFO *devInfo, HDEV engineDevice,
                     LPWSTR deviceName, HANDLE printer);
void DrvCompletePDEV(DHPDEV device, HDEV engineDevice);
void DrvDisablePDEV(DHPDEV device);
HSURF DrvEnableSurface(DHPDEV device);
void DrvDisableSurface(DHPDEV device);

// The device behind an engine handle; null with ERROR_INVALID_PARAMETER
// when the handle is not a valid device.
GrPdev *GrDeviceOrError(DHPDEV handle);
// One bit per pixel: a one-bit colour process on a monochrome job.
bool GrOneBitOutput(const GrPdev *device);

// Frees the devmode copy, releases the context and destroys the heap with
// the device in it.
void GrFreePdev(GrPdev *device);
BOOL GrReadPdevOptions(GrPdev *device);
void GrReadPageGeometry(GrPdev *device);
// Fills GDIINFO (at most `size` bytes reach the engine's buffer).
void GrFillGdiInfo(GrPdev *device, ULONG size, ULONG *gdiInfo);
// Fills DEVINFO with the palette made for it; FALSE when no palette could
// be made.
BOOL GrFillDevInfo(GrPdev *device, ULONG size, DEVINFO *devInfo, ULONG patternSize);
// The engine's halftone pattern-size code for the resolutions.
ULONG GrPickHalftonePattern(ULONG xResolution, ULONG yResolution);
// The character set of a code page (0 for one we do not list).
BYTE GrCharsetCodePage(UINT codePage);

// Hooks of the two surfaces.
constexpr FLONG GR_HOOKS_BANDING = 0xB;
constexpr FLONG GR_HOOKS_DEVICE = 0x4EB;
constexpr FLONG GR_HOOK_STRETCH_ROP = 0x2000;
// The one-bit bytes a band may hold.
constexpr ULONG GR_BAND_BYTES = 307200;
