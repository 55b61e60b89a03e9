// The paint DC, text extents and the one-colour fill.
#include "ui/framework/paint_dc.h"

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

void UiFillRectColor(HDC dc, const RECT *rect, COLORREF colour) {
  if (!rect) return;
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}
