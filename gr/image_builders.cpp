// The three image builders. Each sends the source bitmap as it is when the
// device can take it (a format it knows, the whole bitmap, unmirrored, no
// mask) and otherwise converts it on the host into a shadow bitmap first.
// They share one procedure; a table of what differs keys it.
#include <algorithm>
#include <cstdlib>

#include "images.h"
#include "state_select.h"

namespace {

enum class Builder { kStretch, kUnscaled, kCopy };

struct ImageCall {
  Builder kind;
  XLATEOBJ *colours;
  SURFOBJ *source;
  COLORADJUSTMENT *adjustment;
  POINTL *halftoneOrigin;
  RECTL target;
  RECTL sourceRect;    // the stretch's, limited to the bitmap
  POINTL sourcePoint;  // the unscaled transfers'
  SURFOBJ *mask;
  POINTL *maskPoint;
  ROP4 rop4;
};

bool Drawable(const SURFOBJ *s) {
  return s && s->iType == STYPE_BITMAP && s->pvScan0 && s->sizlBitmap.cx > 0 && s->sizlBitmap.cy > 0 &&
         plat::EngFormatBits(s->iBitmapFormat) != 0;
}

// The device reads rows end to end: a bitmap whose step is not its padded
// row length goes through a shadow.
bool PlainRows(const SURFOBJ *s) {
  return DWORD(std::abs(int64_t(s->lDelta))) == GrScanlineBytes(s->iBitmapFormat, s->sizlBitmap.cx);
}

bool Masked(const ImageCall &c) { return c.mask && (c.rop4 == 0xAACC || c.rop4 == 0xCCAA); }

LONG Clamp(LONG v, LONG limit) { return std::min(std::max(v, LONG(0)), limit); }

// The conversion of a shadow of `format` from the source; false when the
// engine could not draw it.
bool FillShadow(const ImageCall &c, SURFOBJ *shadow, RECTL *into, XLATEOBJ *colours) {
  const bool masked = Masked(c);
  RECTL all{0, 0, shadow->sizlBitmap.cx, shadow->sizlBitmap.cy};
  if (masked && !EngEraseSurface(shadow, &all, 0xFFFFFF)) return false;
  POINTL from = c.sourcePoint;
  RECTL sourceRect = c.sourceRect;
  switch (c.kind) {
    case Builder::kStretch:
      if (masked)
        return EngStretchBltROP(shadow, c.source, c.mask, nullptr, colours, c.adjustment, c.halftoneOrigin, into,
                                &sourceRect, c.maskPoint, COLORONCOLOR, nullptr, c.rop4);
      return EngStretchBlt(shadow, c.source, nullptr, nullptr, colours, c.adjustment, c.halftoneOrigin, into,
                           &sourceRect, nullptr, COLORONCOLOR);
    case Builder::kUnscaled:
      return EngBitBlt(shadow, c.source, masked ? c.mask : nullptr, nullptr, colours, into, &from, c.maskPoint,
                       nullptr, nullptr, masked ? c.rop4 : 0xCCCC);
    case Builder::kCopy: return EngCopyBits(shadow, c.source, nullptr, colours, into, &from);
  }
  return false;
}

// The mask as a one-bit image drawn with ROP 0xEE, then ROP 0x88 for the
// image that follows; 0xCCAA sends the mask inverted.
bool SendMask(GrPdev *device, const ImageCall &c, const RECTL &target, LONG w, LONG h) {
  HSURF bitmap;
  SURFOBJ *shadow = GrShadowSurface(device, &bitmap, w, h, BMF_1BPP);
  if (shadow == nullptr) return false;
  RECTL all{0, 0, w, h};
  POINTL maskAt = c.maskPoint ? *c.maskPoint : POINTL{0, 0};
  bool done = EngEraseSurface(shadow, &all, 0xFFFFFF) &&
              EngBitBlt(shadow, c.mask, nullptr, nullptr, nullptr, &all, &maskAt, nullptr, nullptr, nullptr,
                        c.rop4 == 0xAACC ? 0xCCCC : 0x6666) &&
              GrSelectRop(device, 0xEE) && GrWriteImage(device, target, 0, 0, shadow, 0, nullptr);
  GrReleaseShadow(shadow, bitmap);
  return done && GrSelectRop(device, 0x88);
}

int Build(GrPdev *device, ImageCall c) {
  if (!Drawable(c.source)) return 0;
  const LONG cx = c.source->sizlBitmap.cx, cy = c.source->sizlBitmap.cy;
  const LONG x = std::min(c.target.left, c.target.right), y = std::min(c.target.top, c.target.bottom);
  const LONG w = c.target.right - c.target.left, h = c.target.bottom - c.target.top;
  const LONG aw = std::abs(w), ah = std::abs(h);
  if (aw == 0 || ah == 0) return 0;
  const RECTL recordTarget{x, y, x + aw, y + ah};

  // Step 1: the source the record would carry.
  LONG sx = 0, sy = 0, sw = cx, sh = cy;
  bool convert = false;
  if (c.kind == Builder::kStretch) {
    RECTL &r = c.sourceRect;
    r = {Clamp(r.left, cx), Clamp(r.top, cy), Clamp(r.right, cx), Clamp(r.bottom, cy)};
    sx = std::min(r.left, r.right), sy = std::min(r.top, r.bottom);
    sw = std::abs(r.right - r.left), sh = std::abs(r.bottom - r.top);
    if (sw == 0 || sh == 0) return 0;
    // A part of the bitmap, or a source read backwards, cannot be sent.
    convert = sx != 0 || sy != 0 || sw != cx || sh != cy || r.right < r.left || r.bottom < r.top || w < 0 || h < 0;
  } else {
    sx = c.sourcePoint.x, sy = c.sourcePoint.y;
    // The rows sent are the bitmap's from its first: a transfer from
    // inside it is cut out on the host.
    convert = aw != cx || ah != cy || sx != 0 || sy != 0;
  }
  // Step 2: the format.
  const ULONG format = c.source->iBitmapFormat;
  const DWORD code = GrImageFormatCode(format);
  const ULONG sentFormat = GrFormatOfCode(code);
  if (sentFormat != format || !PlainRows(c.source)) convert = true;
  // Step 3: grey ramps go without palette.
  const bool grey = GrIsGreyRamp(c.colours, format);
  // Step 4: reduction on the host for plain pages.
  if (c.kind == Builder::kStretch && device->PlainPage && device->RopValid && device->LastRop == 0xCC &&
      (format == BMF_24BPP || format == BMF_32BPP) && (aw < sw || ah < sh)) {
    convert = true;
    sw = aw, sh = ah;
  }
  // Step 5: masks.
  const bool masked = c.kind != Builder::kCopy && Masked(c);
  if (!masked) c.mask = nullptr;
  if (masked) convert = true;

  DWORD flags = code | (c.kind == Builder::kUnscaled ? GR_IMAGE_UNSCALED : 0);
  HSURF bitmap = nullptr;
  SURFOBJ *shadow = nullptr;
  const SURFOBJ *sent = c.source;
  LONG recordX = c.kind == Builder::kStretch ? sx : c.sourcePoint.x;
  LONG recordY = c.kind == Builder::kStretch ? sy : c.sourcePoint.y;
  if (convert) {
    LONG cw = sw, ch = sh;
    if (c.kind == Builder::kUnscaled) cw = aw, ch = ah;
    if (c.kind == Builder::kCopy) {
      cw = std::min<LONG>(aw, cx - sx), ch = std::min<LONG>(ah, cy - sy);
      if (cw <= 0 || ch <= 0 || sx < 0 || sy < 0) return 0;
      if (format == BMF_24BPP && GrPutImageCrop24(device, c.source, &c.sourcePoint, &recordTarget)) return 1;
    }
    RECTL into{0, 0, cw, ch};
    if (w < 0 && c.kind != Builder::kCopy) std::swap(into.left, into.right);
    if (h < 0 && c.kind != Builder::kCopy) std::swap(into.top, into.bottom);
    if (masked && !SendMask(device, c, recordTarget, cw, ch)) return 0;
    XLATEOBJ *colours = sentFormat == format ? nullptr : c.colours;
    shadow = GrShadowSurface(device, &bitmap, cw, ch, sentFormat);
    if (shadow == nullptr && c.kind != Builder::kStretch) return 0;
    if (shadow == nullptr) {
      if (format == BMF_8BPP || format == BMF_24BPP || format == BMF_32BPP)
        return GrStretchImage(device, c.source, &c.sourceRect, &c.target, c.colours, c.adjustment, c.halftoneOrigin,
                              grey) != nullptr;
      // Smaller shadows, scaled up by the device.
      for (LONG d = 2; d <= 5 && shadow == nullptr; ++d) {
        cw = sw / d, ch = sh / d;
        if (cw == 0 || ch == 0) return 0;
        into = {into.left / d, into.top / d, into.right / d, into.bottom / d};
        shadow = GrShadowSurface(device, &bitmap, cw, ch, sentFormat);
        if (shadow) flags |= GR_IMAGE_REDUCED;
        else into = {into.left * d, into.top * d, into.right * d, into.bottom * d};
      }
      if (shadow == nullptr) return 0;
      c.mask = nullptr;  // the reduced copy is a plain stretch
    }
    if (!FillShadow(c, shadow, &into, colours)) {
      GrReleaseShadow(shadow, bitmap);
      return 0;
    }
    sent = shadow;
    recordX = recordY = 0;
  }
  BYTE *palette = nullptr;
  if (code <= 2 && !grey && c.colours && (c.colours->flXlate & XO_TABLE)) {
    palette = GrImagePalette(device, c.colours, code);
    if (palette == nullptr) {
      GrReleaseShadow(shadow, bitmap);
      return 0;
    }
  }
  if (c.colours && (c.colours->flXlate & XO_HOST_ICM)) flags |= GR_IMAGE_HOST_ICM;
  // A record that cannot be written leaves nothing behind and fails the
  // transfer, so the caller does not take a missing image for a drawn one.
  const bool written = GrWriteImage(device, recordTarget, recordX, recordY, sent, flags, palette);
  GrHeapFree(device->Heap, palette);
  GrReleaseShadow(shadow, bitmap);
  return written ? 1 : 0;
}

}  // namespace

int GrBltImage(GrPdev *device, XLATEOBJ *colours, SURFOBJ *source, COLORADJUSTMENT *adjustment,
               POINTL *halftoneOrigin, RECTL *target, RECTL *sourceRect, SURFOBJ *mask, POINTL *maskPoint,
               ROP4 rop4) {
  if (device == nullptr || target == nullptr || sourceRect == nullptr) return 0;
  return Build(device, {Builder::kStretch, colours, source, adjustment, halftoneOrigin, *target, *sourceRect, {0, 0},
                        mask, maskPoint, rop4});
}

int GrBitBltImage(GrPdev *device, XLATEOBJ *colours, SURFOBJ *source, POINTL *, RECTL *target, POINTL *sourcePoint,
                  SURFOBJ *mask, POINTL *maskPoint, ROP4 rop4) {
  if (device == nullptr || target == nullptr) return 0;
  return Build(device, {Builder::kUnscaled, colours, source, nullptr, nullptr, *target, {},
                        sourcePoint ? *sourcePoint : POINTL{0, 0}, mask, maskPoint, rop4});
}

int GrCopyBitsImage(GrPdev *device, XLATEOBJ *colours, SURFOBJ *source, const POINTL *sourcePoint,
                    const RECTL *target) {
  if (device == nullptr || target == nullptr) return 0;
  return Build(device, {Builder::kCopy, colours, source, nullptr, nullptr, *target, {},
                        sourcePoint ? *sourcePoint : POINTL{0, 0}, nullptr, nullptr, 0xCCCC});
}
