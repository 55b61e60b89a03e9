// Rectangle arithmetic and MulDiv.
#include <algorithm>
#include <cstdint>

#include "plat/ui_types.h"

extern "C" {

// Plain rectangle functions with C linkage, and MulDiv. Right and bottom lie outside a rectangle,
// so one whose edges meet or cross is empty. Null pointers give FALSE, except in IsRectEmpty,
// where null counts as empty. The functions that combine two rectangles work out the result before
// storing it, so dst may be one of the inputs, and they store an empty result as all zeros.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT *src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT *rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL EqualRect(const RECT *a, const RECT *b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Negative amounts shrink and may turn the rectangle inside out: 0,0,4,4 by -3 becomes 3,3,1,1,
  // which IsRectEmpty reports as empty.
  rect->left -= dx;
  rect->top -= dy;
  rect->right += dx;
  rect->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b) return FALSE;
  const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    SetRectEmpty(dst);
    return FALSE;
  }
  // An empty input is ignored, so its coordinates cannot stretch the union.
  if (ea) *dst = *b;
  else if (eb) *dst = *a;
  else
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

// Subtracting only shrinks the rectangle when b covers a whole side of a.
BOOL SubtractRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT cut;
  if (IntersectRect(&cut, a, b)) {
    // Taking 6,0,20,10 from 0,0,10,10 cuts 6,0,10,10, which spans the full height and ends at the
    // right, so 0,0,6,10 remains. A cut in a corner or in the middle leaves a whole.
    if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    } else if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    }
  }
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL PtInRect(const RECT *rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

// number * numerator / denominator rounded half away from zero; -1 for a
// zero denominator or a result beyond 32 bits.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // Two 32-bit factors cannot overflow 64 bits.
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t d = denominator;
  if (d < 0) {
    d = -d;
    product = -product;
  }
  const int64_t half = d / 2;
  // Half the divisor is added to the magnitude: -7 * 1 / 2 gives -((7 + 1) / 2) = -4.
  const int64_t q = product >= 0 ? (product + half) / d : -((-product + half) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
}
