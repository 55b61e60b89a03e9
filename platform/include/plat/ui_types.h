// Geometry and colour records shared by the window system and the drawing
// layer: rectangles, points, sizes and 0x00BBGGRR colours.
#pragma once

#include "plat/base.h"

using COLORREF = DWORD;

// An object handle of its own pointer type, so that one kind is never
// passed where another is expected.
#define PLAT_HANDLE(name) \
  struct name##__;        \
  using name = name##__ *

struct POINT {
  LONG x;
  LONG y;
};
static_assert(sizeof(POINT) == 8);

struct SIZE {
  LONG cx;
  LONG cy;
};
static_assert(sizeof(SIZE) == 8);

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
static_assert(sizeof(RECT) == 16);

using LPRECT = RECT *;
using LPCRECT = const RECT *;
using LPPOINT = POINT *;
using LPSIZE = SIZE *;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

extern "C" {
// Rectangle arithmetic. Empty rectangles have right <= left or
// bottom <= top; intersection and union answer FALSE for an empty result.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT *src);
BOOL IsRectEmpty(const RECT *rect);
BOOL EqualRect(const RECT *a, const RECT *b);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT dst, const RECT *a, const RECT *b);
BOOL UnionRect(LPRECT dst, const RECT *a, const RECT *b);
BOOL SubtractRect(LPRECT dst, const RECT *a, const RECT *b);
BOOL PtInRect(const RECT *rect, POINT pt);
int MulDiv(int number, int numerator, int denominator);
}
