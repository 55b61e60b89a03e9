// Raster images: the engine's bit-block transfers turned into image
// records, the fall-backs used when memory is short, and the temporary
// engine bitmaps the conversions draw into.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_bitmap.h"

// Image flags beyond the format code (bits 0-6).
constexpr DWORD GR_IMAGE_UNSCALED = 0x80;
constexpr DWORD GR_IMAGE_HOST_ICM = 0x800;
constexpr DWORD GR_IMAGE_REDUCED = 0x20000;

// The builders: 1 the image was written, 0 it was not.
int GrBltImage(GrPdev *device, XLATEOBJ *colours, SURFOBJ *source, COLORADJUSTMENT *adjustment,
               POINTL *halftoneOrigin, RECTL *target, RECTL *sourceRect, SURFOBJ *mask, POINTL *maskPoint,
               ROP4 rop4);
int GrBitBltImage(GrPdev *device, XLATEOBJ *colours, SURFOBJ *source, POINTL *brushOrigin, RECTL *target,
                  POINTL *sourcePoint, SURFOBJ *mask, POINTL *maskPoint, ROP4 rop4);
int GrCopyBitsImage(GrPdev *device, XLATEOBJ *colours, SURFOBJ *source, const POINTL *sourcePoint,
                    const RECTL *target);

// An 8-, 24- or 32-bit source written row by row without a shadow (32-bit
// sources converted one row at a time, halved when large).
BYTE *GrStretchImage(GrPdev *device, SURFOBJ *source, const RECTL *sourceRect, const RECTL *target,
                     XLATEOBJ *colours, COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, BOOL grey);
// A part of a 24-bit bitmap in one record; null when it does not fit.
BYTE *GrPutImageCrop24(GrPdev *device, SURFOBJ *source, const POINTL *sourcePoint, const RECTL *target);

// A top-down bitmap of the device, locked; the caller unlocks it and
// deletes the bitmap (GrReleaseShadow does both).
SURFOBJ *GrShadowSurface(GrPdev *device, HSURF *bitmap, LONG width, LONG height, ULONG format);
void GrReleaseShadow(SURFOBJ *surface, HSURF bitmap);
DWORD GrScanlineBytes(ULONG format, LONG width);

// A pattern resampled to 32 × 32 pixels of 3 bytes: 1 filled, 0 not
// handled (8 × 8 patterns, or a failed shadow or stretch).
int GrPatternTo32(GrPdev *device, SURFOBJ *pattern, XLATEOBJ *colours, BYTE *buffer);

// Raster-operation codes.
BYTE GrRop3FromCode(DWORD code);
WORD GrRop4ToRop2Pair(ROP4 rop4);

// The record format code an engine bitmap format is sent as, and the
// engine format of a code.
DWORD GrImageFormatCode(ULONG format);
ULONG GrFormatOfCode(DWORD code);
// True for a translation table of 2, 16 or 256 entries (for 1-, 4- and
// 8-bit sources) whose entry i is grey level i × 255 / (n - 1).
bool GrIsGreyRamp(const XLATEOBJ *colours, ULONG sourceFormat);
// The 6-, 48- or 768-byte palette of an indexed format from the device
// heap, or null (the caller frees it with GrHeapFree).
BYTE *GrImagePalette(GrPdev *device, const XLATEOBJ *colours, DWORD code);

// The image record, then the same written row by row when one block cannot
// be had (unless part of the first already left in a flush): true when
// either was written whole.
bool GrWriteImage(GrPdev *device, const RECTL &target, LONG sourceX, LONG sourceY, const SURFOBJ *sent, DWORD flags,
                  const BYTE *palette);

// The engine's transfer calls.
BOOL DrvBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
               POINTL *sourcePoint, POINTL *maskPoint, BRUSHOBJ *brush, POINTL *brushOrigin, ROP4 rop4);
BOOL DrvCopyBits(SURFOBJ *target, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
                 POINTL *sourcePoint);
BOOL DrvStretchBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                   COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect, RECTL *sourceRect,
                   POINTL *maskPoint, ULONG mode);
BOOL DrvStretchBltROP(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                      COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect, RECTL *sourceRect,
                      POINTL *maskPoint, ULONG mode, BRUSHOBJ *brush, ROP4 rop4);
