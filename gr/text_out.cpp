// The text entry point: the string's state records (clip, opaque box,
// brush, attributes, colour kind, raster operation), its font and its
// glyphs in the mode the job and the font ask for, then the extra
// rectangles.
#include "brush.h"
#include "clip_select.h"
#include "records_encode.h"
#include "state_select.h"
#include "text_out.h"

namespace {

constexpr ULONG kPatternColour = 0xFFFFFFFF;

bool Empty(const RECTL *r) { return r->left == r->right || r->top == r->bottom; }

// Attributes, colour kind and raster operation of text drawn in the brush's
// colours (both white for a pattern brush that cannot be realised).
bool SelectTextState(GrPdev *device, MIX mix, BRUSHOBJ *brush, const DeviceBrush *realised) {
  DrawAttributes a{};
  GrMixAttributes(device, mix, &a, 0);
  if (brush->iSolidColor == kPatternColour) {
    a.ColourKind = 2;
    a.Foreground = realised ? realised->Foreground : 0xFFFFFF;
    a.Background = realised ? realised->Background : 0xFFFFFF;
  } else {
    a.ColourKind = 1;
    a.Foreground = brush->iSolidColor;
    a.Background = 0xFFFFFF;
  }
  a.PatternColour = 0;
  a.Outline = 0;
  a.Usage = 2;
  a.HostIcm = SHORT((brush->flColorType & BR_HOST_ICM) ? 1 : 0);
  const int kind = a.ColourKind;
  // The records carry colours with red first, as every drawing call sends them.
  GrSwapAttributeColours(&a);
  // The chain stops at the first record that cannot be written, and the text call then fails. Only
  // the low byte of the mix chooses the raster operation.
  return GrSelectAttributes(device, &a) && GrSelectColourKind(device, kind) &&
         GrSelectRop(device, GrRop2ToRop3(mix & 0xFF));
}

// Sends the font first, then the glyphs, because the font selection settles desc.TextMode and that
// mode picks the glyph routine.
BOOL Glyphs(GrPdev *device, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, const IFIMETRICS *ifi) {
  XFORMOBJ *transform = FONTOBJ_pxoGetXform(font);
  if (transform == nullptr) return FALSE;
  XFORML m{};
  XFORMOBJ_iGetXform(transform, &m);
  GrTextMetrics sizes{};
  GrTextScale(m, ifi, &sizes);
  FontDescription desc;
  // Bitmaps are used only when TextAsBitmap is set and none of the other three conditions holds;
  // any one of them brings back device text.
  const bool deviceText =
      device->TextAsBitmap == 0 || device->PrnMethod == 5 || device->ApiUse || device->PreviewJudge;
  if (deviceText) {
    if (!GrTextOutEudc(device, string, font, clip, ifi, m, &sizes, &desc)) return FALSE;
    return desc.TextMode == 2 ? GrTextOutPositioned(device, font, string, &sizes, &desc)
                              : GrTextOutOutlines(device, font, string);
  }
  if (!GrSelectBitmapFont(device, string, font, clip, ifi, m, &sizes, &desc)) return FALSE;
  // The bitmap selection starts from mode 5 but changes to 2 for the device's own faces, which
  // therefore go out as positioned text here too.
  if (desc.TextMode == 2) return GrTextOutPositioned(device, font, string, &sizes, &desc);
  return GrTextOutBitmaps(device, font, string, &sizes, m, &desc);
}

}  // namespace

// The order of the steps matters: clip, opaque box, brush, text state, glyphs, extra rectangles. A
// step that fails ends the call with FALSE, and records already written are not taken back.
BOOL DrvTextOut(SURFOBJ *surface, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra, RECTL *opaque,
                BRUSHOBJ *foreground, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix) {
  auto *device = surface ? static_cast<GrPdev *>(surface->dhpdev) : nullptr;
  const IFIMETRICS *ifi = font ? FONTOBJ_pifi(font) : nullptr;
  if (string == nullptr || !GrIsValidPdev(device) || ifi == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Reported as success, so the caller sees no error for text that is deliberately not drawn.
  if (device->DrawNothing) return TRUE;
  // Set when a spool write fails; later strings then stop here before producing records.
  if (device->Flags & GR_FLAG_OUTPUT_FAILED) return FALSE;
  // The engine draws the string in this mode, and a null brush origin is replaced by (0, 0) for
  // it.
  if (device->ImagePrint) {
    POINTL zero{0, 0};
    return EngTextOut(surface, string, font, clip, extra, opaque, foreground, opaqueBrush, origin ? origin : &zero,
                      mix);
  }
  if (GrSetClip(device, clip) == -1) return FALSE;
  // The box goes out before the glyphs, since it would otherwise cover them.
  if (opaqueBrush && opaque && !Empty(opaque)) {
    // A solid brush carries its colour itself and needs no realisation, so null is normal here.
    const DeviceBrush *realised =
        opaqueBrush->iSolidColor == kPatternColour ? GrBrushColor(device, surface, opaqueBrush, origin) : nullptr;
    if (!SelectTextState(device, mix, opaqueBrush, realised)) return FALSE;
    if (GrPutRect(&device->Records, opaque, nullptr, GR_RECT_FILL) == nullptr) return FALSE;
  }
  DeviceBrush *brush = foreground ? GrBrushColor(device, surface, foreground, origin) : nullptr;
  // Unlike the opaque brush, the foreground brush is required: null, or one that cannot be
  // realised, fails the call.
  if (brush == nullptr || !GrSelectBrush(device, brush)) return FALSE;
  // Needed again after the box, which may have left its own colours selected; values that did not
  // change write no new record.
  if (!SelectTextState(device, mix, foreground, brush)) return FALSE;
  if (!Glyphs(device, string, font, clip, ifi)) return FALSE;
  // The array has no count: an empty rectangle ends it, so one with equal left and right stops the
  // loop.
  for (RECTL *r = extra; r && !Empty(r); ++r) {
    if (GrPutRect(&device->Records, r, nullptr, GR_RECT_FILL) == nullptr) return FALSE;
  }
  return TRUE;
}

// The same answer for every font, including those whose text is sent as device text or outlines.
ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ *) { return FO_GLYPHBITS; }
