// The watermark over a page picture: a character stamp (plain, framed in
// a rectangle or a circle, or outlined), or an image stamp, once at its
// place or repeated over the page.
#include <algorithm>
#include <cstdint>

#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/picture_draw.h"
#include "ui/pages/preview_frame.h"
#include "ui/pages/stamp_module.h"

namespace {

constexpr WORD kItemWaterMarkOn = 60;
constexpr WORD kItemWmKind = 117;
constexpr WORD kItemDstResolutionW = 38;
constexpr WORD kItemDstPaperLengthDot = 47;
constexpr WORD kItemDstPaperWidthDot = 48;

constexpr WORD kStampListKind = 8;
// Words of the stamp item list.
enum StampWord {
  kWordText = 1,
  kWordFace = 2,
  kWordStyle = 3,
  kWordEffect = 4,
  kWordColour = 5,
  kWordDensity = 6,
  kWordAngle = 7,
  kWordPoints = 8,
  kWordImage = 9,
  kWordScale = 10,
  kWordPosition = 11,
  kWordRepeat = 12,
  kWordOpaque = 13,
};

constexpr long kEffectRectangle = 1, kEffectCircle = 2, kEffectOutline = 3;
constexpr long kKindCharacter = 1, kKindImage = 2;
constexpr int kTextCapacity = 260;

// Reads the stamp's settings through the control's word list, where a zero word means the control
// has no such item. Number takes the option id and Code the stored value. The absent argument
// covers only a missing item, not one set to 0.
struct StampItems {
  DriverContext *context;
  const WORD *list;
  bool Has(int word) const { return list[word] != 0; }
  long Number(int word, long absent) const { return Has(word) ? long(ItemGetOptionId(context, list[word])) : absent; }
  long Code(int word) const { return Has(word) ? long(ItemGetValue(context, list[word])) : 0; }
  bool Text(int word, char16_t *out) const {
    out[0] = 0;
    return Has(word) && ItemGetString(context, ItemFindDescriptor(context, list[word]), out, kTextCapacity) && out[0];
  }
};

// One drawing of the stamp at a cell of the work area.
struct CharacterStamp {
  HDC dc;
  const char16_t *text;
  int length;
  long effect;
  PreviewTextBox box;
  int side;  // the circle's square
  void DrawAt(int x, int y) const {
    TextOutW(dc, x + box.origin.x, y + box.origin.y, text, length);
    if (effect == kEffectRectangle) {
      MoveToEx(dc, x + box.corners[0].x, y + box.corners[0].y, nullptr);
      // The modulo leads the fourth line back to corner 0 and closes the frame.
      for (int i = 1; i <= 4; ++i) LineTo(dc, x + box.corners[i % 4].x, y + box.corners[i % 4].y);
    } else if (effect == kEffectCircle) {
      // Equal start and end points make Arc draw the full circle.
      Arc(dc, x, y, x + side, y + side, x + side, y + side / 2, x + side, y + side / 2);
    }
  }
};

// The circle's square of side D: the text box sits in its middle and
// turns about its centre.
void CircleBox(CharacterStamp *stamp, long angle) {
  PreviewTextBox &b = stamp->box;
  // A 100 x 20 box gets side 112, dx 6, dy 46 and centre 56. The side does not depend on the
  // angle, so the cell stays the same size however the text is turned.
  const int side = std::max(b.width, b.height) + 12;
  const int dx = side / 2 - b.width / 2, dy = side / 2 - b.height / 2, c = side / 2;
  const POINT corners[4] = {{dx, dy}, {dx, dy + b.height}, {dx + b.width, dy + b.height}, {dx + b.width, dy}};
  // The same reversal of direction as in PreviewTurnBox: 90 becomes 270, and 0 stays 0.
  const long a = (360 - ((angle % 360) + 360) % 360) % 360;
  for (int i = 0; i < 4; ++i) {
    const POINT t = PreviewTurn(corners[i].x - c, corners[i].y - c, a);
    b.corners[i] = POINT{t.x + c, t.y + c};
  }
  // The text starts 1 right of and 5 below the padded box's corner, half of the 2 and 10 pixels
  // DrawCharacterStamp adds.
  const POINT o = PreviewTurn(dx + 1 - c, dy + 5 - c, a);
  b.origin = POINT{o.x + c, o.y + c};
  b.boxWidth = b.boxHeight = side;
  stamp->side = side;
}

void DrawCharacterStamp(DriverContext *context, const ItemControl *control, const StampItems &items,
                        PreviewFrame *frame, bool opaque) {
  const long density = items.Number(kWordDensity, 100);
  // Density 100 gives grey 0 and 25 gives 191; beyond 100 the value turns negative and
  // PreviewColour clamps it to 0.
  PreviewFrameUseColour(frame, PreviewColour(MulDiv(255, int(100 - std::clamp(density, -100L, 200L)), 100),
                                             items.Code(kWordColour)));
  char16_t text[kTextCapacity], face[kTextCapacity];
  // Returning here or on a null font leaves the mask unapplied, which changes nothing, as no text
  // has been drawn in it.
  if (!items.Text(kWordText, text)) return;
  PreviewFontSpec spec;
  if (items.Text(kWordFace, face)) spec.face = face;
  spec.hasPoints = items.Has(kWordPoints);
  spec.points = items.Number(kWordPoints, 0);
  spec.hasAngle = items.Has(kWordAngle);
  spec.angle = items.Number(kWordAngle, 0);
  spec.style = items.Code(kWordStyle);
  HFONT font = PreviewFontCreate(context, control, spec);
  if (!font) return;
  // Taken only after PreviewFrameUseColour, which decides whether drawing goes to the work area or
  // to the mask.
  HDC dc = frame->draw;
  HGDIOBJ oldFont = SelectObject(dc, font);
  HPEN pen = CreatePen(PS_SOLID, 1, frame->ink);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetTextColor(dc, frame->ink);
  SetBkMode(dc, TRANSPARENT);

  CharacterStamp stamp{dc, text, 0, items.Code(kWordEffect), {}, 0};
  while (stamp.length < kTextCapacity && text[stamp.length]) ++stamp.length;
  if (PreviewTextSize(dc, text, stamp.length, &stamp.box.width, &stamp.box.height)) {
    // The padding is added after measuring and before turning, so it turns with the text and sets
    // the rectangle off from the measured box.
    stamp.box.width += 2;
    stamp.box.height += 10;
    if (stamp.effect == kEffectCircle) CircleBox(&stamp, spec.angle);
    else PreviewTurnBox(&stamp.box, spec.angle, POINT{1, 5});
    // All copies are gathered in one path and stroked together at the end.
    if (stamp.effect == kEffectOutline) BeginPath(dc);
    if (items.Code(kWordRepeat) == 1) {
      for (int y = 0; y < frame->height; y += stamp.box.boxHeight + 1)
        for (int x = 0; x < frame->width; x += stamp.box.boxWidth + 1) stamp.DrawAt(x, y);
    } else {
      const POINT at = PreviewPlace(items.Code(kWordPosition), stamp.box.boxWidth, stamp.box.boxHeight, frame->width,
                                    frame->height);
      stamp.DrawAt(at.x, at.y);
    }
    if (stamp.effect == kEffectOutline) {
      EndPath(dc);
      StrokePath(dc);
    }
    // Must follow StrokePath, since until then an outlined text has left no pixels in the mask.
    PreviewFrameApplyMask(frame, opaque);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(pen);
  DeleteObject(font);
}

// A length of the image in picture pixels: dots at the stamp's scale and
// the destination resolution, over the paper's shorter side.
long ImageLength(long dots, long scale, long resolution, long shorter) {
  // With 1000 dots, scale 50, resolution 600 and a shorter side of 4960 this gives 500 * 6 = 3000,
  // then 150000 / 4960 = 30 pixels. The resolution counts in whole hundreds, and shorter must be
  // above 0, which DrawImageStamp checks.
  int64_t n = int64_t(dots) * scale / 100 * (resolution / 100);
  n = n * 50 / shorter;
  if (dots > 0 && n < 1) n = 1;
  return long(std::clamp<int64_t>(n, 0, 0x4000));
}

void DrawImageStamp(DriverContext *context, const StampItems &items, PreviewFrame *frame) {
  char16_t path[kTextCapacity];
  if (!items.Text(kWordImage, path)) return;
  const long shorter = long(std::min(ItemGetValue(context, kItemDstPaperLengthDot),
                                     ItemGetValue(context, kItemDstPaperWidthDot)));
  // A paper of no dots gives the image no scale.
  if (shorter <= 0) return;
  LONG w0 = 0, h0 = 0;
  HBITMAP image = UiLoadBmpFile(path, &w0, &h0);
  if (!image) return;
  const long scale = items.Number(kWordScale, 100);
  const long resolution = long(ItemGetValue(context, kItemDstResolutionW));
  const long w = ImageLength(w0, scale, resolution, shorter), h = ImageLength(h0, scale, resolution, shorter);
  HDC source = CreateCompatibleDC(frame->work);
  // Both lengths must be positive, or the tile loops below would never end.
  if (source && w > 0 && h > 0) {
    HGDIOBJ old = SelectObject(source, image);
    // COLORONCOLOR drops surplus rows and columns when shrinking, where the default mode would AND
    // them together and darken the image.
    SetStretchBltMode(frame->work, COLORONCOLOR);
    if (items.Code(kWordRepeat) == 1) {
      // Tiles touch each other, while character stamps are set one pixel apart.
      for (long y = 0; y < frame->height; y += h)
        for (long x = 0; x < frame->width; x += w)
          StretchBlt(frame->work, int(x), int(y), int(w), int(h), source, 0, 0, w0, h0, SRCCOPY);
    } else {
      const POINT at = PreviewPlace(items.Code(kWordPosition), w, h, frame->width, frame->height);
      StretchBlt(frame->work, at.x, at.y, int(w), int(h), source, 0, 0, w0, h0, SRCCOPY);
    }
    SelectObject(source, old);
  }
  if (source) DeleteDC(source);
  // The bitmap belongs to this function and is deleted even when no context could be made for it.
  DeleteObject(image);
}

}  // namespace

int PreviewDrawStamp(DriverContext *context, const ItemControl *control, long width, long height, HDC dc,
                     const RECT *rect) {
  const WORD *list = control ? CtlGetTypeData(control, kStampListKind) : nullptr;
  if (!context || !list || ItemGetOptionId(context, kItemWaterMarkOn) == 0) return 0;
  const StampItems items{context, list};
  const bool opaque = items.Number(kWordOpaque, 0) != 0;
  PreviewFrame frame;
  if (!PreviewFrameOpen(&frame, dc, width, height, rect, PreviewPlacement::Stamp)) return 0;
  // An opaque stamp is copied back whole and so needs the picture beneath it; a transparent one
  // starts from white, which SRCAND ignores.
  if (opaque) PreviewFrameCopyPicture(&frame);
  const long kind = long(ItemGetOptionId(context, kItemWmKind));
  if (kind == kKindCharacter) DrawCharacterStamp(context, control, items, &frame, opaque);
  else if (kind == kKindImage && items.Has(kWordImage)) DrawImageStamp(context, items, &frame);
  // A transparent stamp only darkens the page where it is drawn.
  PreviewFrameClose(&frame, opaque ? SRCCOPY : SRCAND);
  // The result is 1 once the frame was opened, even if the kind is unknown or the text empty and
  // nothing was drawn.
  return 1;
}
