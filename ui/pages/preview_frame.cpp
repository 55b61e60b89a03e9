// The frame both preview overlays draw in: a memory copy of the picture's
// middle, a black-on-white mask for inexact colours, and the text box
// turned through whole-percent sine tables.
#include "ui/pages/preview_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "data/model_tables.h"
#include "plat/window.h"
#include "settings/item_store.h"

namespace {

// Destination paper and resolution, in device dots.
constexpr WORD kItemDstResolutionW = 38;
constexpr WORD kItemDstPaperLengthDot = 47;
constexpr WORD kItemDstPaperWidthDot = 48;

// Sine and cosine in whole hundredths, indexed by degrees 0 to 359: sine[30] is 50 and cosine[45]
// is 71. PreviewTurn divides by 100 again.
struct RotationTables {
  int sine[360];
  int cosine[360];
  RotationTables() {
    for (int d = 0; d < 360; ++d) {
      const double r = d * 3.14159265358979323846 / 180.0;
      sine[d] = int(std::lround(100.0 * std::sin(r)));
      cosine[d] = int(std::lround(100.0 * std::cos(r)));
    }
  }
};

const RotationTables &Tables() {
  static const RotationTables tables;
  return tables;
}

// The remainder keeps the sign of angle, so 360 is added before the second one: -90 becomes 270
// and 360 becomes 0. The result is always a valid table index.
long Degrees(long angle) { return ((angle % 360) + 360) % 360; }

// A memory DC with a bitmap of the size selected; null when it cannot be
// made.
HDC MakeSurface(HDC reference, int width, int height, HGDIOBJ *saved) {
  // The bitmap takes its colour format from reference. The mask is made from the work context
  // after that has its own bitmap selected, so both share a format and the mask can take the
  // colour in PreviewFrameApplyMask.
  HDC dc = CreateCompatibleDC(reference);
  if (!dc) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(reference, width, height);
  if (!bitmap) {
    DeleteDC(dc);
    return nullptr;
  }
  *saved = SelectObject(dc, bitmap);
  return dc;
}

void FreeSurface(HDC *dc, HGDIOBJ saved) {
  if (!*dc) return;
  HGDIOBJ bitmap = SelectObject(*dc, saved);
  DeleteDC(*dc);
  if (bitmap) DeleteObject(bitmap);
  *dc = nullptr;
}

void PatternWith(HDC dc, int width, int height, COLORREF colour, DWORD rop) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, 0, 0, width, height, rop);
  SelectObject(dc, old);
  DeleteObject(brush);
}

constexpr DWORD kRopPatternOr = 0xFA0089;   // DPo
constexpr DWORD kRopPatternAnd = 0xA000C9;  // DPa

}  // namespace

bool PreviewFrameOpen(PreviewFrame *frame, HDC target, long width, long height, const RECT *rect,
                      PreviewPlacement placement) {
  *frame = PreviewFrame{};
  // Both sides must lie between 3 and 16384, which leaves at least one pixel after the subtraction
  // below. The reset above frees nothing, so a frame still in use must be closed before it is
  // opened again.
  if (!target || !rect || width <= 2 || height <= 2 || width > 0x4000 || height > 0x4000) return false;
  frame->target = target;
  frame->width = int(width - 2);
  frame->height = int(height - 2);
  const int cx = int((rect->left + rect->right) / 2), cy = int((rect->top + rect->bottom) / 2);
  const bool tall = frame->width < frame->height;
  if (placement == PreviewPlacement::Stamp) {
    // For a 200 x 300 picture in a rect from (0, 0) to (200, 300) the area is 198 x 298 and a
    // stamp's starts at (0, -1).
    frame->left = cx - frame->width / 2 - 1;
    frame->top = cy - frame->height / 2 - (tall ? 2 : 3);
  } else {
    frame->left = cx - frame->width / 2 - 2;
    frame->top = cy - frame->height / 2 - (tall ? 2 : 1);
  }
  frame->work = MakeSurface(target, frame->width, frame->height, &frame->workSaved);
  if (!frame->work) return false;
  frame->draw = frame->work;
  // White is neutral under SRCAND, so a transparent overlay leaves the page as it is wherever
  // nothing gets drawn.
  PatBlt(frame->work, 0, 0, frame->width, frame->height, WHITENESS);
  return true;
}

void PreviewFrameCopyPicture(PreviewFrame *frame) {
  BitBlt(frame->work, 0, 0, frame->width, frame->height, frame->target, frame->left, frame->top, SRCCOPY);
}

void PreviewFrameUseColour(PreviewFrame *frame, COLORREF colour) {
  frame->colour = colour;
  frame->ink = colour;
  frame->draw = frame->work;
  if (GetNearestColor(frame->target, colour) == colour) return;
  if (!frame->mask) frame->mask = MakeSurface(frame->work, frame->width, frame->height, &frame->maskSaved);
  if (!frame->mask) return;
  // A mask from an earlier call is used again, so it has to be whitened here. Callers must read
  // draw and ink only after this function, because both may change in it.
  PatBlt(frame->mask, 0, 0, frame->width, frame->height, WHITENESS);
  frame->draw = frame->mask;
  frame->ink = 0;
}

void PreviewFrameApplyMask(PreviewFrame *frame, bool opaque) {
  if (!frame->mask || frame->draw != frame->mask) return;
  const int w = frame->width, h = frame->height;
  if (!opaque) {
    // Black OR the colour gives the colour and white stays white, so the AND that follows tints
    // only the drawn pixels.
    PatternWith(frame->mask, w, h, frame->colour, kRopPatternOr);
    BitBlt(frame->work, 0, 0, w, h, frame->mask, 0, 0, SRCAND);
    return;
  }
  // Drawn pixels are black in the mask and cut black holes into the work area. After the inversion
  // and the AND with the brush the mask holds the colour there and black elsewhere, so the OR
  // fills just the holes. More drawing needs PreviewFrameUseColour again, as the mask is no longer
  // black on white.
  BitBlt(frame->work, 0, 0, w, h, frame->mask, 0, 0, SRCAND);
  PatBlt(frame->mask, 0, 0, w, h, DSTINVERT);
  PatternWith(frame->mask, w, h, frame->colour, kRopPatternAnd);
  BitBlt(frame->work, 0, 0, w, h, frame->mask, 0, 0, SRCPAINT);
}

void PreviewFrameDiscard(PreviewFrame *frame) {
  FreeSurface(&frame->mask, frame->maskSaved);
  FreeSurface(&frame->work, frame->workSaved);
  frame->draw = nullptr;
}

void PreviewFrameClose(PreviewFrame *frame, DWORD rop) {
  // The mask is not looked at here: whatever was drawn in it is lost unless PreviewFrameApplyMask
  // ran first.
  if (frame->work) BitBlt(frame->target, frame->left, frame->top, frame->width, frame->height, frame->work, 0, 0, rop);
  PreviewFrameDiscard(frame);
}

COLORREF PreviewColour(long grey, long code) {
  const DWORD g = DWORD(std::clamp(grey, 0L, 255L));
  DWORD r = g, gr = g, b = g;
  switch (code) {
    case 1: r = 255; break;
    case 2: gr = 255; break;
    case 3: b = 255; break;
    case 4: gr = b = 255; break;
    case 5: r = b = 255; break;
    case 6: r = gr = 255; break;
    default: break;
  }
  return r + 256 * gr + 65536 * b;
}

POINT PreviewPlace(long code, long w, long h, long areaWidth, long areaHeight) {
  // A box larger than the area gives negative offsets, and its ends are cut off: 300 in 200 starts
  // at -50 when centred and at -100 when set to the right.
  const LONG centreX = LONG((areaWidth - w) / 2), right = LONG(areaWidth - w);
  const LONG middleY = LONG((areaHeight - h) / 2), bottom = LONG(areaHeight - h);
  switch (code) {
    case 0: return POINT{centreX, middleY};
    case 2: return POINT{centreX, 0};
    case 4: return POINT{right, 0};
    case 8: return POINT{0, bottom};
    case 16: return POINT{centreX, bottom};
    case 32: return POINT{right, bottom};
    default: return POINT{0, 0};
  }
}

POINT PreviewTurn(long x, long y, long degrees) {
  const RotationTables &t = Tables();
  const long d = Degrees(degrees);
  // With y running down, positive degrees turn clockwise on the screen: (10, 0) by 90 gives (0,
  // 10). The division drops fractions towards zero.
  return POINT{LONG((x * t.cosine[d] - y * t.sine[d]) / 100), LONG((x * t.sine[d] + y * t.cosine[d]) / 100)};
}

HFONT PreviewFontCreate(DriverContext *context, const ItemControl *control, const PreviewFontSpec &spec,
                        bool reversed) {
  LOGFONTW lf{};
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  HWND parent = window ? GetParent(window) : nullptr;
  HFONT parentFont = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
  if (!parentFont || GetObjectW(parentFont, sizeof lf, &lf) != int(sizeof lf))
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfCharSet = 1;
  lf.lfPitchAndFamily = 0;
  if (spec.face) {
    int i = 0;
    for (; spec.face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = spec.face[i];
    lf.lfFaceName[i] = 0;
  }
  if (spec.hasPoints) {
    const long shorter = long(std::min(ItemGetValue(context, kItemDstPaperLengthDot),
                                       ItemGetValue(context, kItemDstPaperWidthDot)));
    const long resolution = long(ItemGetValue(context, kItemDstResolutionW));
    // Under an inch of paper or no resolution: no scale to draw text at.
    const long inches = resolution > 0 ? shorter / resolution : 0;
    if (inches <= 0) return nullptr;
    const long points = std::clamp(spec.points, -0x7FFFL, 0x7FFFL);
    // A shorter side of 4960 dots at 600 dots per inch counts as 8 inches, so 144 points become
    // 100 / 8 = 12 pixels. Small or negative sizes are raised to 2, or to 3 when the text is
    // turned.
    long height = MulDiv(int(points), 50, 72) / inches;
    if (height <= 2 && spec.hasAngle && Degrees(spec.angle) != 0) height = 3;
    else if (height <= 1) height = 2;
    lf.lfHeight = height;
  }
  if (spec.hasAngle) lf.lfEscapement = Degrees(spec.angle) * 10;
  // A half turn in tenths of a degree: 300 becomes 2100, and 2700 becomes 900 instead of passing a
  // full turn.
  if (reversed) lf.lfEscapement = lf.lfEscapement < 1800 ? lf.lfEscapement + 1800 : lf.lfEscapement - 1800;
  if (spec.style == 1 || spec.style == 3) lf.lfWeight = FW_BOLD;
  if (spec.style == 2 || spec.style == 3) lf.lfItalic = 1;
  return CreateFontIndirectW(&lf);
}

bool PreviewTextSize(HDC dc, const char16_t *text, int length, int *width, int *height) {
  if (!text || length <= 0) return false;
  SIZE extent{};
  if (!GetTextExtentPoint32W(dc, text, length, &extent) || extent.cx == 0) return false;
  long sum = 0;
  ABC first{}, last{};
  for (int i = 0; i < length; ++i) {
    ABC abc{};
    if (!GetCharABCWidthsW(dc, text[i], text[i], &abc)) continue;
    sum += abc.abcA + long(abc.abcB) + abc.abcC;
    if (i == 0) first = abc;
    last = abc;
  }
  long w = std::max<long>(extent.cx, sum);
  // Ink past the ends of the advance still belongs to the box.
  if (first.abcA < 0) w -= first.abcA;
  // A negative C means ink past the last advance: a width of 50 with A = -2 and C = -3 grows to
  // 55.
  if (length > 1 && last.abcC < 0) w -= last.abcC;
  *width = int(w);
  *height = int(extent.cy);
  return true;
}

void PreviewTurnBox(PreviewTextBox *box, long angle, POINT origin) {
  // Font angles run counter-clockwise while PreviewTurn goes clockwise on the screen, hence 360
  // minus the angle. A 100 x 20 box at 90 degrees becomes 20 x 100 with its origin at (0, 100), so
  // the text climbs from the bottom left.
  const long a = Degrees(360 - Degrees(angle));
  const POINT corners[4] = {{0, 0}, {0, box->height}, {box->width, box->height}, {box->width, 0}};
  long minX = 0, minY = 0;
  for (int i = 0; i < 4; ++i) {
    box->corners[i] = PreviewTurn(corners[i].x, corners[i].y, a);
    minX = std::min<long>(minX, box->corners[i].x);
    minY = std::min<long>(minY, box->corners[i].y);
  }
  box->origin = PreviewTurn(origin.x, origin.y, a);
  long maxX = 0, maxY = 0;
  for (POINT &p : box->corners) {
    p.x -= minX, p.y -= minY;
    maxX = std::max<long>(maxX, p.x);
    maxY = std::max<long>(maxY, p.y);
  }
  box->origin.x -= minX;
  box->origin.y -= minY;
  box->boxWidth = int(maxX);
  box->boxHeight = int(maxY);
}
