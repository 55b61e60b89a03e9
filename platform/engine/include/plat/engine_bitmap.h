// The engine's bit-block transfers between bitmap surfaces, the colour
// translation a transfer carries, and the colour adjustment of stretching
// calls. Our own declarations, holding what the driver and its tests use.
#pragma once

#include "plat/engine_device.h"

struct CLIPOBJ;
struct BRUSHOBJ;

using ROP4 = ULONG;

// How a transfer's source colours become the target's: a table of target
// values indexed by the source's palette index (XO_TABLE), or nothing to
// do (XO_TRIVIAL). XO_HOST_ICM marks colours the host already matched.
struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG *pulXlate;
};
constexpr FLONG XO_TRIVIAL = 0x1;
constexpr FLONG XO_TABLE = 0x2;
constexpr FLONG XO_TO_MONO = 0x4;
constexpr FLONG XO_FROM_CMYK = 0x8;
constexpr FLONG XO_DEVICE_ICM = 0x10;
constexpr FLONG XO_HOST_ICM = 0x20;

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24);
// caFlags: show the negative; lift dark tones by a logarithmic curve.
constexpr WORD CA_NEGATIVE = 0x1;
constexpr WORD CA_LOG_FILTER = 0x2;

// Stretch modes are the device context's (plat/gdi.h).

extern "C" {
// Each draws between bitmap surfaces of any format, converting colours
// through the translation (none: an index of an n-colour source is grey
// level i × 255 / (n - 1), a colour for an indexed target its grey level).
// The low byte of a ROP4 applies where the mask bit is set, the high byte
// where it is clear; without a mask, the high byte applies in a hatch
// brush's gaps (everywhere else the low byte). ROP3s combine pattern,
// source and target bits. Only the pixels inside the clip and the surfaces
// are drawn. FALSE for a missing surface, a surface without bits or an
// empty target rectangle.
BOOL EngBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
               RECTL *targetRect, POINTL *sourcePoint, POINTL *maskPoint, BRUSHOBJ *brush, POINTL *brushOrigin,
               ROP4 rop4);
BOOL EngCopyBits(SURFOBJ *target, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
                 POINTL *sourcePoint);
// Nearest-neighbour scaling of the source rectangle onto the target
// rectangle, mirrored along an axis whose edges are swapped in one of the
// two. A mask makes it the ROP4 0xCCAA. HALFTONE works on the source's
// colours (a translation's entries read as colours): a target pixel takes
// the mean of the source pixels its area covers when reducing, then the
// colour adjustment (null: none), and a one-bit target an 8 x 8 ordered
// dither. Other modes ignore the adjustment.
BOOL EngStretchBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                   COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect, RECTL *sourceRect,
                   POINTL *maskPoint, ULONG mode);
BOOL EngStretchBltROP(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                      COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect, RECTL *sourceRect,
                      POINTL *maskPoint, ULONG mode, BRUSHOBJ *brush, ROP4 rop4);
// Fills the rectangle with a colour (blue in the low byte; an index for
// indexed formats, where 0xFFFFFFFF is the brightest).
BOOL EngEraseSurface(SURFOBJ *surface, RECTL *rect, ULONG colour);
}

namespace plat {

// Bits per pixel of an engine bitmap format, 0 for an unknown one.
int EngFormatBits(ULONG format);
// Failure injection for the paths that run only when memory is short: the
// next `succeed` bitmap creations work, then `failures` fail (-1: all of
// them) and the injection ends; a negative `succeed` ends it at once.
void EngFailBitmapsAfter(long succeed, long failures = -1);
// True when the creation now asked for must fail (counts it).
bool EngInjectedBitmapFailure();
// One pixel of a bitmap surface: the stored value (index, or colour with
// blue in the low byte). 0 outside the surface.
ULONG EngReadPixel(const SURFOBJ *surface, LONG x, LONG y);

}  // namespace plat
