// The engine's records and services for a printer driver's physical device
// and its surfaces: the driver's entry table, the device description the
// driver fills (GDIINFO, DEVINFO), surfaces and palettes. Our own
// declarations, holding what the driver and the host use.
#pragma once

#include <cstddef>

#include "plat/engine.h"
#include "plat/gdi.h"

using HSURF = void *;
using HDEV = void *;
using DHPDEV = void *;
using DHSURF = void *;
using PFN = void (*)();

// One entry of the driver's function table: the engine's index and the
// driver's procedure.
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN *pdrvfn;
};
static_assert(sizeof(DRVENABLEDATA) == 16);

constexpr ULONG DRVQUERY_USERMODE = 1;
constexpr ULONG DDI_DRIVER_VERSION_MIN = 0x30000;

// Colour coordinates in 1/10000.
struct CIECHROMA {
  LONG x;
  LONG y;
  LONG Y;
};
struct COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LONG RedGamma, GreenGamma, BlueGamma;
  LONG MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye;
  LONG YellowInMagentaDye, CyanInYellowDye, MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120);

struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
static_assert(sizeof(GDIINFO) == 320);
static_assert(offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, ulHTPatternSize) == 236);


struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
static_assert(offsetof(DEVINFO, cFonts) == 280 && offsetof(DEVINFO, hpalDefault) == 296);

// Bitmap formats.
constexpr ULONG BMF_1BPP = 1;
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
// Bitmap creation flags.
constexpr FLONG BMF_TOPDOWN = 0x1;
constexpr FLONG BMF_NOZEROINIT = 0x4;
// Surface kinds.
constexpr USHORT STYPE_BITMAP = 0;
constexpr USHORT STYPE_DEVICE = 1;
// Palette modes.
constexpr ULONG PAL_INDEXED = 0x1;
constexpr ULONG PAL_BGR = 0x8;

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  void *pvBits;
  void *pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

extern "C" {
// A bitmap surface (its handle serves as the bitmap's) of 1, 4, 8, 16, 24
// or 32 bits per pixel; a zero stride is computed from the width and format
// (rows rounded up to four bytes). Null for a bad size or format.
HSURF EngCreateBitmap(SIZEL size, LONG stride, ULONG format, FLONG flags, void *bits);
// A device-managed surface whose drawing the driver does itself.
HSURF EngCreateDeviceSurface(DHSURF driverSurface, SIZEL size, ULONG format);
// Ties a surface to the engine's device and records the calls the driver
// hooks; fails for an unknown surface or a null device.
BOOL EngAssociateSurface(HSURF surface, HDEV device, FLONG hooks);
BOOL EngMarkBandingSurface(HSURF surface);
BOOL EngDeleteSurface(HSURF surface);
SURFOBJ *EngLockSurface(HSURF surface);
void EngUnlockSurface(SURFOBJ *surface);
// An indexed palette of count colours, or a BGR palette (count and colours
// ignored). Null for any other mode or a missing colour table.
HPALETTE EngCreatePalette(ULONG mode, ULONG count, ULONG *colors, FLONG red, FLONG green, FLONG blue);
BOOL EngDeletePalette(HPALETTE palette);
}

namespace plat {

// What the engine knows of a surface, for hosts and tests.
struct EngSurfaceFacts {
  USHORT kind;  // STYPE_BITMAP or STYPE_DEVICE
  ULONG format;
  SIZEL size;
  LONG stride;
  FLONG hooks;
  HDEV device;
  bool banding;
  bool topDown;
};
bool EngQuerySurface(HSURF surface, EngSurfaceFacts *facts);
// What the engine knows of a palette.
struct EngPaletteFacts {
  ULONG mode;
  ULONG count;
  ULONG colors[256];
};
bool EngQueryPalette(HPALETTE palette, EngPaletteFacts *facts);
// Surfaces and palettes alive in the process (for leak checks).
size_t EngLiveObjects();

}  // namespace plat
