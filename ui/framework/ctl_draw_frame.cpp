// The face, frame and caption of an owner-drawn button.
#include <string>

#include "plat/memory.h"
#include "settings/resource_strings.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr DWORD kCaptionChars = 256;  // 255 and the terminator
constexpr WORD kCaptionDots = 0;
// Matches neither caption branch, so the buffer keeps the zeros it was allocated with and the
// caption is empty.
constexpr WORD kCaptionNone = 0xFFFF;

struct Pens {
  HDC dc;
  void Line(COLORREF colour, const POINT *points, int count) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
    // The old pen goes back first, because a pen still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  // One ring: the top and left edges in one colour, the bottom and right
  // edges in the other.
  void Ring(const RECT &r, int topLeft, int bottomRight) {
    // LineTo leaves out its end point, which the odd offsets allow for. For a rectangle 0,0 to
    // 10,10 the upper line covers x 0 to 8 and y 0 to 8, and the lower line takes row 9 and column
    // 9 with both shared corners.
    const POINT upper[] = {{r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 1, r.top}};
    const POINT lower[] = {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}};
    Line(GetSysColor(topLeft), upper, 3);
    Line(GetSysColor(bottomRight), lower, 3);
  }
};

// Draws two nested rings, in other colours when pressed. `r` comes back one pixel smaller on each
// side, and the caption is laid out in that smaller rectangle.
void RaisedFrame(HDC dc, RECT &r, BOOL pressed) {
  Pens pens{dc};
  pens.Ring(r, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, pressed ? COLOR_BTNFACE : COLOR_3DDKSHADOW);
  InflateRect(&r, -1, -1);
  pens.Ring(r, pressed ? COLOR_3DDKSHADOW : COLOR_BTNFACE, pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
}

// Draws up to four pictures, one in each quarter. Style bits 4-5 choose the left pair and bits 6-7
// the right pair: 0x94 gives index 1 on the left (220) and index 2 on the right (221). Index 0
// draws nothing.
void ArrowPictures(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, RECT &r, DWORD style) {
  static constexpr ULONG_PTR kLeft[] = {0, 220, 221, 222};
  static constexpr ULONG_PTR kRight[] = {0, 222, 221, 220};
  const int w = (r.right - r.left) / 2, h = (r.bottom - r.top) / 2;
  auto quarter = [&](ULONG_PTR picture, int dx, int dy, DWORD flags) {
    if (!picture) return;
    RECT q{r.left + dx, r.top + dy, r.left + dx + w, r.top + dy + h};
    UiDrawPictureThemed(context, page, control, dc, &q, q.left, q.top, picture, flags, FALSE);
  };
  const ULONG_PTR left = kLeft[(style >> 4) & 3], right = kRight[(style >> 6) & 3];
  quarter(left, 0, 0, 4);
  quarter(left, 0, h, 132);
  quarter(right, w, 0, 36);
  quarter(right, w, h, 164);
  // The caller's rectangle is narrowed only after the quarters are drawn, since they are placed
  // from its original corner.
  r.left += 4;
  r.right -= 4;
  r.top += 2;
  r.bottom -= 2;
}

// "<" points left with its base on the right edge, ">" the other way; the
// triangle is as high as the rectangle is wide.
void Triangle(HDC dc, const RECT &r, bool left, COLORREF outline) {
  // For a rectangle 0,0 to 16,20, `mid` is 10 and `half` is 8, so "<" gets the points (0,10),
  // (16,2) and (16,18).
  const int mid = (r.top + r.bottom) / 2, half = (r.right - r.left) / 2;
  const POINT points[3] = {left ? POINT{r.left, mid} : POINT{r.left, mid - half},
                           left ? POINT{r.right, mid - half} : POINT{r.left, mid + half},
                           left ? POINT{r.right, mid + half} : POINT{r.right, mid}};
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Returns the measured width of the caption text, also when a triangle is drawn in its place, or 0
// when the buffer cannot be allocated.
int Caption(DriverContext *context, HWND window, HDC dc, const RECT &r, BOOL focused, COLORREF textColour) {
  auto *caption = static_cast<LPWSTR>(GlobalAlloc(GPTR, kCaptionChars * sizeof(WCHAR)));
  if (!caption) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const UiWorkArea *ui = UiWork(context);
  const WORD id = ui ? ui->buttonCaptionId : kCaptionDots;
  // Four characters are copied: the three dots and the terminator.
  if (id == kCaptionDots) std::char_traits<char16_t>::copy(caption, u"...", 4);
  else if (id != kCaptionNone) ResGetString(context, id, caption, kCaptionChars, FALSE);
  SIZE extent{};
  UiTextExtent(dc, caption, &extent);
  const int oldMode = SetBkMode(dc, TRANSPARENT);

  RECT text = r;
  // DrawTextW centres vertically only for single-line text, so the margin does it here: a height
  // of 30 and a text height of 13 give 8 pixels above and below.
  const int margin = ((r.bottom - r.top) - extent.cy) / 2;
  text.top += margin;
  text.bottom -= margin;
  const std::u16string_view word(caption);
  if (word == u"<" || word == u">") {
    text.right -= 1;
    if (focused) text.left -= 1;
    Triangle(dc, text, word == u"<", textColour);
  } else if (!IsWindowEnabled(window)) {
    // Engraved: a white copy one pixel down and right under the grey text.
    RECT shadow = text;
    OffsetRect(&shadow, 1, 1);
    const COLORREF old = SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, caption, -1, &shadow, DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, caption, -1, &text, DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER);
    SetTextColor(dc, old);
  } else {
    DrawTextW(dc, caption, -1, &text, DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER);
  }
  SetBkMode(dc, oldMode);
  if (font) SelectObject(dc, oldFont);
  GlobalFree(caption);
  return extent.cx;
}

}  // namespace

int CtlDrawFrame(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, HDC dc,
                 const RECT *rect, DWORD style, BOOL pressed, BOOL focused) {
  if (!dc || !rect) return 0;
  // Read before any drawing; it serves as the outline colour of the caption's triangle.
  const COLORREF textColour = GetTextColor(dc);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(dc, face);
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  SelectObject(dc, oldBrush);
  DeleteObject(face);

  RECT r = *rect;
  // Keeps the frame inside the outline that Rectangle has just drawn, which stays visible around a
  // focused button.
  if (focused) InflateRect(&r, -1, -1);
  // The low four bits of the style choose the frame; values other than 2 and 4 leave the plain
  // face.
  switch (style & 0xF) {
    case 2: RaisedFrame(dc, r, pressed); break;
    case 4: ArrowPictures(context, page, control, dc, r, style); break;
    default: break;
  }
  const int width = window ? Caption(context, window, dc, r, focused, textColour) : 0;
  if (focused) {
    // Uses the rectangle as the frame code left it, so the focus mark lies inside the frame.
    InflateRect(&r, -2, -2);
    DrawFocusRect(dc, &r);
  }
  return width;
}
