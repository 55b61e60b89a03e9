// The engine's four transfer calls: the drawing state each needs, then the
// image builders; on a banding bitmap the engine draws them itself.
#include "clip_select.h"
#include "device_enable.h"
#include "brush.h"
#include "image_spans.h"
#include "images.h"
#include "records_encode.h"
#include "state_select.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;

// The device of a target surface, or null with the last error set.
GrPdev *DeviceOf(SURFOBJ *target) { return GrDeviceOrError(target ? target->dhpdev : nullptr); }

// False for a null source as well, so the stretch calls refuse a missing source while DrvCopyBits
// lets one through its read-back test.
bool IsEngineBitmap(const SURFOBJ *s) { return s && s->iType == STYPE_BITMAP; }

// Only the high byte decides: 0xAACC has 0xAA there, the operation that leaves the target alone,
// and gives 1, while 0xCCCC and 0xCCAA give 2.
int ColourKindOf(ROP4 rop4) { return ((rop4 >> 8) & 0xFF) == 0xAA ? 1 : 2; }

// Without a mask 0xCCAA has nothing to choose between its two halves, so it narrows to the plain
// copy 0xCC. Other codes go on with both bytes, 0xCCCC as 0xCCCC.
int ImageRop(ROP4 rop4, const SURFOBJ *mask) { return rop4 == 0xCCAA && mask == nullptr ? 0xCC : int(rop4); }

// The attributes of an image transfer (usage 4) with the colours of the
// brush, selected first (white without one).
bool BrushColours(GrPdev *device, SURFOBJ *target, BRUSHOBJ *brush, POINTL *origin, WORD rop2, ROP4 rop4,
                  DrawAttributes *a) {
  *a = DrawAttributes{};
  a->Rop2 = rop2;
  a->ColourKind = SHORT(ColourKindOf(rop4));
  a->Background = a->Foreground = kWhite;
  a->Usage = 4;
  DeviceBrush *realised = brush ? GrBrushColor(device, target, brush, origin) : nullptr;
  // No brush and a brush that could not be realised end alike: both colours stay white, no brush
  // is selected and the call still succeeds.
  if (realised == nullptr) return true;
  a->Background = realised->Background;
  a->Foreground = realised->Foreground;
  a->HostIcm = realised->HostIcm;
  return GrSelectBrush(device, realised) != 0;
}

// Fills the target without reading a source. The order matters: brush, attributes, colour kind and
// raster operation are selected before anything is drawn, and a refusal by one of them ends the
// fill with no record written here.
BOOL Fill(GrPdev *device, SURFOBJ *target, CLIPOBJ *clip, RECTL *rect, BRUSHOBJ *brush, POINTL *origin,
          ROP4 rop4) {
  const BYTE low = BYTE(rop4);
  DeviceBrush *realised;
  // Black (0x00) and white (0xFF) ignore the pattern, so the device's scratch brush stands in and
  // the caller's brush, which may be null, is not looked at. Its fields are overwritten on each
  // such fill, so nothing may rely on them afterwards.
  if (low == 0x00 || low == 0xFF) {
    realised = &device->ScratchBrush;
    realised->Kind = 0;
    realised->OriginX = realised->OriginY = 0;
    realised->Foreground = low == 0x00 ? 0x000000 : kWhite;
    realised->Background = kWhite;
    realised->HostIcm = 0;
  } else {
    realised = brush ? GrBrushColor(device, target, brush, origin) : nullptr;
  }
  if (!GrSelectBrush(device, realised)) return FALSE;
  // Each byte is translated separately and keeps its place: 0xF0F0 becomes 0x0D0D, and 0x0000
  // becomes 0x0101.
  const WORD pair = GrRop4ToRop2Pair(rop4);
  DrawAttributes a{};
  GrMixAttributes(device, MIX(pair), &a, 0);
  // The mix fills the attributes first and the brush's colours then replace whatever it put there;
  // the swap has to follow, since it works on the final colours.
  a.Background = realised->Background;
  a.Foreground = realised->Foreground;
  a.HostIcm = realised->HostIcm;
  a.Usage = 0;
  GrSwapAttributeColours(&a);
  if (!GrSelectAttributes(device, &a) || !GrSelectColourKind(device, a.ColourKind) ||
      !GrSelectRop(device, GrRop2ToRop3(pair & 0xFF)))
    return FALSE;
  // Spans already carry the clip, so a success here needs neither the clip nor the rectangle. On
  // FALSE the clip must be set again, because the attempt may have reset it.
  if (GrFillBySpans(device, clip, rect)) return TRUE;
  if (GrSetClip(device, clip) == -1) return FALSE;
  return GrPutRect(&device->Records, rect, nullptr, GR_RECT_FILL) != nullptr;
}

}  // namespace

// The early tests run in a fixed order: a device that draws nothing reports success before the
// output state is looked at, and the engine gets banded transfers before the source type is
// checked, so that check binds only the device's own path.
BOOL DrvStretchBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                   COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect, RECTL *sourceRect,
                   POINTL *maskPoint, ULONG mode) {
  GrPdev *device = DeviceOf(target);
  if (device == nullptr) return FALSE;
  if (device->DrawNothing) return TRUE;
  if (device->Flags & GR_FLAG_OUTPUT_FAILED) return FALSE;
  // One-bit output has no intermediate levels, so both engine routes below replace the caller's
  // mode with HALFTONE for it.
  const bool oneBit = device->ColorProcess == 1 && device->Color == 1;
  if (device->ImagePrint)
    return EngStretchBlt(target, source, mask, clip, colours, adjustment, halftoneOrigin, targetRect, sourceRect,
                         maskPoint, oneBit ? HALFTONE : mode);
  if (!IsEngineBitmap(source)) return FALSE;
  if (device->MonoDeviceSurface && oneBit) {
    // The neutral adjustment, used only when the caller gives none: 24 is the structure's size in
    // bytes (twelve 16-bit fields), and a gamma of 10000 means no correction.
    COLORADJUSTMENT standard{24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
    return EngStretchBlt(target, source, mask, clip, colours, adjustment ? adjustment : &standard, halftoneOrigin,
                         targetRect, sourceRect, maskPoint, HALFTONE);
  }
  if (GrSetClip(device, clip) == -1 || !GrSelectRop(device, 0xCC)) return FALSE;
  // The selected operation is the plain copy in either case; the code passed on is what tells the
  // builder whether a mask takes part.
  return GrBltImage(device, colours, source, adjustment, halftoneOrigin, targetRect, sourceRect, mask, maskPoint,
                    mask ? 0xCCAA : 0xCCCC);
}

BOOL DrvStretchBltROP(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                      COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect, RECTL *sourceRect,
                      POINTL *maskPoint, ULONG, BRUSHOBJ *brush, ROP4 rop4) {
  GrPdev *device = DeviceOf(target);
  if (device == nullptr) return FALSE;
  if (device->DrawNothing) return TRUE;
  if ((device->Flags & GR_FLAG_OUTPUT_FAILED) || !IsEngineBitmap(source)) return FALSE;
  DrawAttributes a;
  // The halftone origin doubles as the brush origin here, as this call has no separate one.
  if (!GrSelectColourKind(device, ColourKindOf(rop4)) ||
      !BrushColours(device, target, brush, halftoneOrigin, 0, rop4, &a))
    return FALSE;
  GrSwapAttributeColours(&a);
  if (!GrSelectAttributes(device, &a)) return FALSE;
  if (!GrSelectRop(device, ImageRop(rop4, mask)) || GrSetClip(device, clip) == -1) return FALSE;
  return GrBltImage(device, colours, source, adjustment, halftoneOrigin, targetRect, sourceRect, mask, maskPoint,
                    rop4);
}

BOOL DrvBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
               POINTL *sourcePoint, POINTL *maskPoint, BRUSHOBJ *brush, POINTL *brushOrigin, ROP4 rop4) {
  GrPdev *device = DeviceOf(target);
  if (device == nullptr) return FALSE;
  if (device->DrawNothing) return TRUE;
  if (device->Flags & GR_FLAG_OUTPUT_FAILED) return FALSE;
  if (device->ImagePrint)
    return EngBitBlt(target, source, mask, clip, colours, targetRect, sourcePoint, maskPoint, brush, brushOrigin,
                     rop4);
  if (targetRect == nullptr) return FALSE;
  const BYTE low = BYTE(rop4);
  // Only the low byte is tested, so a code ending in 0x00 or 0xFF becomes a fill even when a
  // source is given.
  if (source == nullptr || low == 0x00 || low == 0xFF)
    return Fill(device, target, clip, targetRect, brush, brushOrigin, rop4);
  DrawAttributes a;
  // 11 is the value the ROP2 table gives for 0xAA, the operation that leaves the target unchanged.
  if (!BrushColours(device, target, brush, brushOrigin, 11, rop4, &a) ||
      !GrSelectColourKind(device, a.ColourKind) || !GrSelectRop(device, ImageRop(rop4, mask)))
    return FALSE;
  GrSwapAttributeColours(&a);
  if (!GrSelectAttributes(device, &a) || GrSetClip(device, clip) == -1) return FALSE;
  // The builder gets the full code, not the one narrowed by ImageRop, and so makes its own choice
  // about the mask.
  return GrBitBltImage(device, colours, source, brushOrigin, targetRect, sourcePoint, mask, maskPoint, rop4);
}

BOOL DrvCopyBits(SURFOBJ *target, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
                 POINTL *sourcePoint) {
  // A read back from the device: the device keeps no pixels, so white.
  if (source && !IsEngineBitmap(source)) return EngEraseSurface(target, targetRect, 0xFFFFFFFF);
  GrPdev *device = DeviceOf(target);
  if (device == nullptr) return FALSE;
  // Having the right device is not enough: the target must be the very surface the device draws
  // on, so another surface of the same device is refused.
  if (target->hsurf != device->Surface) return FALSE;
  if (device->DrawNothing) return TRUE;
  if (device->Flags & GR_FLAG_OUTPUT_FAILED) return FALSE;
  if (!GrSelectRop(device, 0xCC) || GrSetClip(device, clip) == -1) return FALSE;
  return GrCopyBitsImage(device, colours, source, sourcePoint, targetRect);
}
