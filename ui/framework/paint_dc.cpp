// The paint DC, text extents and the one-colour fill.
#include "ui/framework/paint_dc.h"

#include <algorithm>
#include <string>

#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

WORD UiHiWord(DWORD param) { return WORD(param >> 16); }

DWORD UiParamEquals(DWORD, LPARAM a, LPARAM b) { return a == b ? 1 : 0; }

BOOL UiTextExtent(HDC dc, LPCWSTR text, SIZE *size) {
  if (!size) return FALSE;
  if (text) return GetTextExtentPoint32W(dc, text, int(std::char_traits<char16_t>::length(text)), size);
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return FALSE;
  size->cx = metrics.tmAveCharWidth;
  size->cy = metrics.tmHeight;
  return TRUE;
}

HDC UiGetPaintDC(DriverContext *context, HWND window) {
  if (const UiWorkArea *ui = UiWork(context); ui && ui->paintDC) return static_cast<HDC>(ui->paintDC);
  HDC dc = GetDC(window);
  RECT client{};
  if (dc && GetClientRect(window, &client)) IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

void UiReleasePaintDC(DriverContext *context, HWND window, HDC dc) {
  if (const UiWorkArea *ui = UiWork(context); ui && ui->paintDC) return;
  ReleaseDC(window, dc);
}

// The whole box in one colour; a brush fill paints the same pixels as an
// outline and fill of that colour at a third of the object work.
void UiFillRectColor(HDC dc, const RECT *rect, COLORREF colour) {
  if (!rect) return;
  const RECT box{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                 std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}
