// The copy-guard pattern over the two pictures of its dialog: the printed
// page shows only the even tint; the copy shows the hidden text, once or
// in rows, every other row turned over when reversed.
#include <algorithm>

#include "data/model_tables.h"
#include "model/model_queries.h"
#include "settings/item_store.h"
#include "ui/pages/preview_frame.h"
#include "ui/pages/stamp_module.h"

namespace {

constexpr WORD kPicturePrinted = 2931;
constexpr WORD kPictureCopied = 2943;

constexpr WORD kItemCopyProtectOn = 79;
constexpr WORD kItemColour = 512;
constexpr WORD kItemDensity = 513;
constexpr WORD kItemCopyGuard = 515;
constexpr WORD kItemOutline = 517;
constexpr WORD kItemRepeat = 519;
constexpr WORD kItemReverse = 520;
constexpr WORD kItemPosition = 523;
constexpr WORD kItemText = 524;
constexpr WORD kItemFontName = 525;
constexpr WORD kItemFontStyle = 526;
constexpr WORD kItemFontPoint = 527;
constexpr WORD kItemAngle = 528;
constexpr WORD kItemLinePitch = 529;

constexpr int kTextCapacity = 260;

// Empties out before the read, so a failed call leaves a terminated empty string behind. A stored
// but empty text also returns false, which lets callers treat the two alike. The buffer has to
// hold kTextCapacity characters.
bool ReadText(DriverContext *context, WORD item, char16_t *out) {
  out[0] = 0;
  return ItemGetString(context, ItemFindDescriptor(context, item), out, kTextCapacity) && out[0];
}

long Option(DriverContext *context, WORD item) { return long(ItemGetOptionId(context, item)); }

// The density level the model's keyword holds now.
long KeywordLevel(DriverContext *context) {
  // The keyword hands back an option id, and the descriptor's value map turns it into a level.
  // With no descriptor the level is 0, which PreviewDrawCopyGuard draws as grey 255.
  const ItemRuntimeDescriptor *item = ItemFindDescriptor(context, kItemDensity);
  const LONG option = MdKeywordValue(kItemDensity, context);
  return item ? long(ItemValueFromOptionId(context, item, ULONG_PTR(option))) : 0;
}

// A prepared text: its font selected into the drawing context and its
// turned box.
struct GuardText {
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ saved = nullptr;
  PreviewTextBox box;
  bool Select() {
    if (!font) return false;
    HGDIOBJ old = SelectObject(dc, font);
    // Only the first call keeps the font it replaced. upright is selected first, so its saved font
    // is the context's own, while turned remembers upright's font.
    if (!saved) saved = old;
    return true;
  }
};

void DrawHiddenText(DriverContext *context, const ItemControl *control, PreviewFrame *frame) {
  char16_t text[kTextCapacity], face[kTextCapacity];
  if (!ReadText(context, kItemText, text)) return;
  int length = 0;
  while (length < kTextCapacity && text[length]) ++length;
  PreviewFontSpec spec;
  if (ReadText(context, kItemFontName, face)) spec.face = face;
  spec.hasPoints = true;
  spec.points = Option(context, kItemFontPoint);
  spec.hasAngle = true;
  spec.angle = Option(context, kItemAngle);
  spec.style = long(ItemGetValue(context, kItemFontStyle));
  const bool reverse = Option(context, kItemReverse) == 1;
  const bool outline = Option(context, kItemOutline) != 0;

  GuardText upright, turned;
  upright.dc = turned.dc = frame->draw;
  // The font is null when the paper gives no scale. Select then reports false, nothing is drawn,
  // and the clean-up below still runs.
  upright.font = PreviewFontCreate(context, control, spec);
  if (reverse) turned.font = PreviewFontCreate(context, control, spec, true);
  HPEN pen = CreatePen(PS_SOLID, 1, frame->ink);
  HGDIOBJ oldPen = SelectObject(frame->draw, pen);
  SetTextColor(frame->draw, frame->ink);
  SetBkMode(frame->draw, TRANSPARENT);

  bool ready = upright.Select() && PreviewTextSize(frame->draw, text, length, &upright.box.width, &upright.box.height);
  if (ready) PreviewTurnBox(&upright.box, spec.angle, POINT{0, 0});
  if (ready && reverse) {
    ready = turned.Select() && PreviewTextSize(frame->draw, text, length, &turned.box.width, &turned.box.height);
    // The half turn matches the one the reversed font gets. At angle 0 a 100 x 20 text has its
    // origin at (100, 20), the bottom right of its box, and runs leftwards from there.
    if (ready) PreviewTurnBox(&turned.box, spec.angle + 180, POINT{0, 0});
  }
  if (ready) {
    // Inside the path TextOutW records glyph outlines instead of painting, and StrokePath later
    // draws them with the one-pixel pen.
    if (outline) BeginPath(frame->draw);
    if (Option(context, kItemRepeat) == 1) {
      // A negative pitch may not stop the rows from moving down.
      const int step = std::max(1, upright.box.boxHeight + int(Option(context, kItemLinePitch) / 70));
      int row = 1;
      for (int y = 0; y < frame->height; y += step, ++row) {
        if (reverse && row % 2 == 0) {
          turned.Select();
          // Turned rows are laid from the right edge: with a width of 200 and a box of 90 the
          // boxes start at 110, 19 and -72, the last cut off on the left. The extra pixel keeps
          // the loop moving even for a box of no width.
          for (int right = frame->width; right > 0; right -= turned.box.boxWidth + 1)
            TextOutW(frame->draw, right - turned.box.boxWidth + turned.box.origin.x, y + turned.box.origin.y, text,
                     length);
        } else {
          upright.Select();
          for (int x = 0; x < frame->width; x += upright.box.boxWidth + 1)
            TextOutW(frame->draw, x + upright.box.origin.x, y + upright.box.origin.y, text, length);
        }
      }
    } else {
      upright.Select();
      const POINT at = PreviewPlace(long(ItemGetValue(context, kItemPosition)), upright.box.boxWidth,
                                    upright.box.boxHeight, frame->width, frame->height);
      TextOutW(frame->draw, at.x + upright.box.origin.x, at.y + upright.box.origin.y, text, length);
    }
    if (outline) {
      EndPath(frame->draw);
      StrokePath(frame->draw);
    }
  }
  // The original font goes back before the delete, since a GDI object should not be deleted while
  // a context has it selected.
  if (upright.saved) SelectObject(frame->draw, upright.saved);
  else if (turned.saved) SelectObject(frame->draw, turned.saved);
  SelectObject(frame->draw, oldPen);
  DeleteObject(pen);
  if (upright.font) DeleteObject(upright.font);
  if (turned.font) DeleteObject(turned.font);
}

}  // namespace

int PreviewDrawCopyGuard(DriverContext *context, const ItemControl *control, long width, long height, HDC dc,
                         const RECT *rect) {
  if (!context || !control) return 0;
  const WORD id = control->ControlId;
  if ((id != kPicturePrinted && id != kPictureCopied) || Option(context, kItemCopyProtectOn) == 0) return 0;
  PreviewFrame frame;
  if (!PreviewFrameOpen(&frame, dc, width, height, rect, PreviewPlacement::CopyGuard)) return 0;
  // The work area is copied back with SRCCOPY, so it must start as the picture or the untouched
  // pixels would turn white.
  PreviewFrameCopyPicture(&frame);
  const bool guard = Option(context, kItemCopyGuard) != 0;
  // The copy shows the density the model gives the guarded copy. The
  // density is its stored level (0-5): the value map's option ids are the
  // levels' string ids.
  const long density = id == kPicturePrinted || !guard ? long(ItemGetValue(context, kItemDensity))
                                                       : KeywordLevel(context);
  // Level 0 gives 255, level 3 gives 102 and level 5 gives 0. Levels above 5 go negative and those
  // below 0 pass 255; PreviewColour clamps both.
  const long grey = MulDiv(255, int(5 - std::clamp(density, -5L, 10L)), 5);
  PreviewFrameUseColour(&frame, PreviewColour(grey, long(ItemGetValue(context, kItemColour))));
  const RECT all{0, 0, frame.width, frame.height};
  HBRUSH tint = CreateSolidBrush(frame.ink);
  // Without the guard the copied picture gets no tint, and its text stands on the picture itself.
  if (id == kPicturePrinted || guard) FillRect(frame.draw, &all, tint);
  DeleteObject(tint);
  if (id == kPictureCopied) DrawHiddenText(context, control, &frame);
  PreviewFrameApplyMask(&frame, true);
  PreviewFrameClose(&frame, SRCCOPY);
  return 1;
}
