// The device as the engine sees it: GDIINFO and DEVINFO.
#include <algorithm>
#include <cstring>

#include "device_enable.h"
#include "device_text.h"

namespace {

constexpr COLORINFO kColorInfo = {
    {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0},  {2000, 2450, 0}, {5210, 2100, 0},
    {4750, 5100, 0}, {3127, 3290, 0}, 12500,           12500,           12500,
    585,             120,             0,               0,               0,
    10000,
};

struct CodePageCharset {
  UINT codePage;
  BYTE charset;
};
constexpr CodePageCharset kCharsets[] = {
    {1252, 0},   {932, 128},  {949, 129},  {1361, 130}, {936, 134},  {950, 136},  {1255, 177},
    {1256, 178}, {1253, 161}, {1254, 162}, {1257, 186}, {1250, 238}, {1251, 204}, {874, 222},
};

constexpr FLONG kCapsVector = 0x1F;    // Béziers, wide lines, both fills, halftone
constexpr FLONG kCapsImage = 0x430;    // halftone, colour and mono dither
constexpr FLONG kCapsNoJournal = 0x2000;
constexpr FLONG kCapsIcm = 0x2000000;
constexpr FLONG kCapsForceDither = 0x800000;
constexpr ULONG kDitherOneBit = BMF_1BPP;
constexpr ULONG kDitherRgb = BMF_24BPP;
constexpr char16_t kDefaultFace[] = u"明朝";

// Every field stays zero for an image job, a nonzero LanguageId or DefaultFontOn at 0; only the
// remaining case gets a face and a size.
void DefaultFont(const GrPdev *device, LOGFONTW *font) {
  std::memset(font, 0, sizeof(*font));
  if (device->ImagePrint != 0 || device->LanguageId != 0 || device->DefaultFontOn == 0) return;
  const LONG r = device->Resolution;
  // Integer steps: at 600 dpi this is (6000 + 300) / 72 = 87 dots, and the width below becomes 43.
  font->lfHeight = (r * 10 + r / 2) / 72;  // 10.5 points
  font->lfWidth = font->lfHeight / 2;
  font->lfWeight = 400;
  font->lfOutPrecision = 1;
  font->lfClipPrecision = 2;
  font->lfPitchAndFamily = 0x11;
  std::memcpy(font->lfFaceName, kDefaultFace, sizeof(kDefaultFace));
}

}  // namespace

// The coarser axis decides, and the thresholds run from high to low so that the first match wins:
// 1200 by 600 is judged as 600 and gives 7.
ULONG GrPickHalftonePattern(ULONG xResolution, ULONG yResolution) {
  const ULONG r = std::min(xResolution, yResolution);
  if (r >= 2400) return 15;
  if (r >= 1800) return 13;
  if (r >= 1200) return 11;
  if (r >= 900) return 9;
  if (r >= 400) return 7;
  if (r >= 180) return 5;
  return 3;
}

BYTE GrCharsetCodePage(UINT codePage) {
  for (const CodePageCharset &row : kCharsets)
    if (row.codePage == codePage) return row.charset;
  return 0;
}

// Works from the fields that GrReadPdevOptions and GrReadPageGeometry set, so those must run
// first. It also writes the surface size into the device, even when gdiInfo is null.
void GrFillGdiInfo(GrPdev *device, ULONG size, ULONG *gdiInfo) {
  GDIINFO info{};
  const ULONG r = device->Resolution;
  info.ulVersion = 0x500;
  info.ulTechnology = 2;
  if (device->PrintAreaMode == 2) {
    // Whole millimetres, with the fraction dropped: 2032 tenths become 203, while the other branch
    // keeps the fraction as -203200.
    info.ulHorzSize = ULONG(device->PrintWidthMm10 / 10);
    info.ulVertSize = ULONG(device->PrintHeightMm10 / 10);
  } else {
    // Negative: micrometres.
    info.ulHorzSize = ULONG(-(int64_t(device->PrintWidthMm10) * 100));
    info.ulVertSize = ULONG(-(int64_t(device->PrintHeightMm10) * 100));
  }
  info.ulHorzRes = device->PrintWidth;
  info.ulVertRes = device->PrintHeight;
  // BandingSurface sizes its bitmap from these two fields, so they must be set before
  // DrvEnableSurface runs on an image job.
  device->SurfaceWidth = device->PrintWidth;
  device->SurfaceHeight = device->PrintHeight;
  info.szlPhysSize = {LONG(device->PhysWidth), LONG(device->PhysHeight)};
  info.ptlPhysOffset = {device->OffsetX, device->OffsetY};
  struct Depth {
    ULONG bits, planes, colors, registers;
  } depth = {8, 3, 0xFFFFFF, 0xFFFFFF};
  // The default of three 8-bit planes stays for an image job that is not one-bit, and otherwise
  // for a ColorProcess other than 1 or 2.
  if (device->ImagePrint) {
    if (GrOneBitOutput(device)) depth = {1, 1, 2, 2};
  } else if (device->ColorProcess == 1) {
    depth = device->Color == 2 ? Depth{1, 1, 8, 20} : Depth{1, 1, 2, 2};
  } else if (device->ColorProcess == 2) {
    depth = {24, 1, 0xFFFFFF, 0xFFFFFF};
  }
  info.cBitsPixel = depth.bits;
  info.cPlanes = depth.planes;
  info.ulNumColors = depth.colors;
  info.ulNumPalReg = depth.registers;
  info.ulLogPixelsX = info.ulLogPixelsY = r;
  info.flTextCaps = 0x581F;
  info.ulAspectX = info.ulAspectY = r;
  // The diagonal, taken as 1.414 times the side: 600 gives 848.
  info.ulAspectXY = r * 1414 / 1000;
  info.xStyleStep = info.yStyleStep = 1;
  info.denStyleStep = LONG(r / 25);
  info.ciDevice = kColorInfo;
  info.ulPrimaryOrder = 4;
  const ULONG pattern = GrPickHalftonePattern(r, r);
  info.ulHTPatternSize = pattern > 15 ? 5 : pattern;
  // Code 0 goes with exactly the cases in which BandingSurface or DeviceSurface picks BMF_1BPP.
  // Change the conditions together, or the halftone output and the surface format disagree.
  info.ulHTOutputFormat = GrOneBitOutput(device) && (device->ImagePrint || device->MonoDeviceSurface) ? 0 : 6;
  info.flHTFlags = 2;
  if (gdiInfo != nullptr) std::memcpy(gdiInfo, &info, std::min<size_t>(size, sizeof(info)));
}

BOOL GrFillDevInfo(GrPdev *device, ULONG size, DEVINFO *devInfo, ULONG patternSize) {
  DEVINFO info{};
  info.flGraphicsCaps = device->ImagePrint ? kCapsImage : kCapsVector;
  // FilterForcesRaw comes from LoadFilters, so the options must be read before this. One filter
  // that demands raw data sets the flag even with EMF spooling on.
  if (device->EmfSpool == 0 || device->FilterForcesRaw == 1)
    info.flGraphicsCaps |= kCapsNoJournal;
  else
    info.flGraphicsCaps &= ~kCapsNoJournal;
  if (device->Color == 2 && device->ColorMatching == 1 && device->IcmType == 1) info.flGraphicsCaps |= kCapsIcm;
  DefaultFont(device, &info.lfDefaultFont);
  info.lfAnsiVarFont = info.lfDefaultFont;
  info.lfAnsiFixFont = info.lfDefaultFont;
  // Set after the two copies above, so the variable and fixed fonts keep character set 0.
  info.lfDefaultFont.lfCharSet = GrCharsetCodePage(GrAnsiCodePage());
  // A repeated call must not leak the earlier palette. The pointer is cleared at once so that a
  // failed creation leaves null and not a deleted handle.
  if (device->Palette != nullptr) EngDeletePalette(static_cast<HPALETTE>(device->Palette));
  device->Palette = nullptr;
  if (device->ImagePrint && GrOneBitOutput(device)) {
    ULONG colors[2] = {0x000000, 0xFFFFFF};
    info.iDitherFormat = kDitherOneBit;
    // Gives the next even number above the pattern size: 7 gives 2 * (3 + 1) = 8, and 15 gives 16.
    info.cxDither = info.cyDither = USHORT(2 * (patternSize / 2 + 1));
    info.flGraphicsCaps |= kCapsForceDither;
    device->Palette = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  } else {
    info.iDitherFormat = kDitherRgb;
    device->Palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  if (device->Palette == nullptr) return FALSE;
  info.hpalDefault = static_cast<HPALETTE>(device->Palette);
  if (devInfo != nullptr) std::memcpy(devInfo, &info, std::min<size_t>(size, sizeof(info)));
  return TRUE;
}
