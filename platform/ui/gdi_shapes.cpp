// Shapes: rectangles, ellipses, polygons and lines drawn with the DC's pen
// and brush, exact to the pixel in integer arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// Brushes may also be given as a system colour index plus one.
Brush *BrushOf(HBRUSH brush, Brush *scratch) {
  // Values 1 to 31 are colour indexes plus one, so 6 asks for system colour 5; the result is then
  // scratch, which must outlive its use. Other values are looked up as brush handles.
  const auto value = reinterpret_cast<uintptr_t>(brush);
  if (value > 0 && value <= 31) {
    scratch->colour = GetSysColor(static_cast<int>(value - 1));
    return scratch;
  }
  return FindAs<Brush>(brush, Kind::Brush);
}

RECT ToDevice(Dc *d, RECT r) {
  OffsetRect(&r, d->st.viewportOrg.x, d->st.viewportOrg.y);
  return r;
}

// Division in C++ rounds towards zero, which would shift pixels left of or above the origin: -7 /
// 2 gives -3, while FloorDiv gives -4 and CeilDiv -3.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int64_t ISqrt(int64_t v) {
  if (v <= 0) return 0;
  // A double holds every whole number exactly only up to 2^53, so the root may be off for larger
  // values; the loops below bring it to the exact floor.
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// The columns [x0, x1) of row y inside the ellipse that fills the box:
// pixel centres with (dx/W)^2 + (dy/H)^2 <= 1/4.
bool EllipseRow(const RECT &box, int y, int *x0, int *x1) {
  const int64_t w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0 || y < box.top || y >= box.bottom) return false;
  const int64_t dy = 2 * (y - box.top) + 1 - h;
  const int64_t room = w * w * h * h - dy * dy * w * w;
  if (room < 0) return false;
  // m is the limit for |2(x - left) + 1 - w|. In a 4 by 4 box, row 0 has dy -3, room 112 and m 2,
  // giving columns 1 and 2; row 1 has m 3 and gives all four.
  const int64_t m = ISqrt(room / (h * h));
  *x0 = static_cast<int>(box.left + CeilDiv(w - 1 - m, 2));
  *x1 = static_cast<int>(box.left + FloorDiv(w - 1 + m, 2) + 1);
  // A narrow box can have rows near its tip whose span holds no pixel centre; these count as
  // outside.
  return *x0 < *x1;
}

// Whether step `i` of a line is drawn by the pen's dash pattern.
bool PenOn(const Pen *p, int i) {
  switch (p->style) {
    case PS_DASH: return i % 24 < 18;
    case PS_DOT: return i % 6 < 3;
    default: return true;
  }
}

void Stamp(Canvas &c, const Pen *p, uint32_t colour, int x, int y) {
  if (p->width <= 1) return PutPixel(c, x, y, colour);
  // The square is centred on the pixel for odd widths and reaches one further left and up for even
  // ones: width 3 at 10 covers 9 to 11, width 2 covers 9 and 10.
  const int a = x - p->width / 2, b = y - p->width / 2;
  FillBox(c, RECT{a, b, a + p->width, b + p->width}, colour);
}

// A line from (x0, y0) up to, not including, (x1, y1).
void Line(Canvas &c, const Pen *p, uint32_t colour, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // Leaving out the end lets joined segments share a point without drawing it twice, and a segment
  // of no length draws nothing. The step count restarts with each call, so dashes begin anew at
  // each vertex.
  for (int i = 0; x0 != x1 || y0 != y1; ++i) {
    if (PenOn(p, i)) Stamp(c, p, colour, x0, y0);
    // Both tests use the error from before either step, so one pass can move diagonally. From (0,
    // 0) to (4, 2) this draws (0, 0), (1, 1), (2, 1) and (3, 2).
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

bool DrawLines(Dc *d, const POINT *pts, int count, bool close) {
  Pen *p = CurrentPen(d);
  if (!p || p->style == PS_NULL || count < 2) return true;
  Canvas c(d);
  if (!c.ok()) return true;
  const uint32_t colour = c.Colour(p->colour);
  const POINT o = d->st.viewportOrg;
  // An open line has count - 1 segments; closing adds one that wraps to the first point, so three
  // points give 0-1, 1-2 and 2-0.
  for (int i = 0; i + 1 < count + (close ? 1 : 0); ++i) {
    const POINT a = pts[i], b = pts[(i + 1) % count];
    Line(c, p, colour, a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y);
  }
  return true;
}

// Scan-converts a polygon at pixel centres with the DC's fill mode.
void FillPolygon(Canvas &c, const POINT *pts, int count, int mode, uint32_t colour) {
  LONG top = pts[0].y, bottom = pts[0].y;
  for (int i = 1; i < count; ++i) top = std::min(top, pts[i].y), bottom = std::max(bottom, pts[i].y);
  struct Cross {
    int64_t x;  // first pixel whose centre lies right of the crossing
    int dir;
  };
  std::vector<Cross> xs;
  for (LONG y = top; y < bottom; ++y) {
    xs.clear();
    const int64_t yc2 = 2 * int64_t{y} + 1;  // doubled centre
    for (int i = 0; i < count; ++i) {
      const POINT a = pts[i], b = pts[(i + 1) % count];
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const POINT lo = down ? a : b, hi = down ? b : a;
      // yc2 is odd and the doubled vertices are even, so a centre never falls on a vertex and no
      // row counts one twice.
      if (yc2 < 2 * int64_t{lo.y} || yc2 >= 2 * int64_t{hi.y}) continue;
      // Crossing x = lo.x + (yc - lo.y) (hi.x - lo.x) / (hi.y - lo.y);
      // first centre right of it: ceil(x - 1/2).
      const int64_t den = 2 * (int64_t{hi.y} - lo.y);
      const int64_t num = int64_t{lo.x} * den + (yc2 - 2 * int64_t{lo.y}) * (int64_t{hi.x} - lo.x);
      // For the edge (0, 0) to (3, 2), row 0 has den 4 and num 3, a crossing at 0.75; the result
      // is 1, because the centre of pixel 0 at 0.5 lies left of it.
      xs.push_back(Cross{CeilDiv(2 * num - den, 2 * den), down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross &a, const Cross &b) { return a.x < b.x; });
    int winding = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      winding += xs[k].dir;
      // WINDING fills wherever the directions summed so far do not cancel; otherwise the gaps
      // between sorted crossings are inside and outside in turn.
      const bool inside = mode == WINDING ? winding != 0 : (k % 2) == 0;
      if (inside) FillSpan(c, static_cast<int>(y), static_cast<int>(xs[k].x), static_cast<int>(xs[k + 1].x), colour);
    }
  }
}

// Whether v lies on the counter-clockwise sweep from s to e (vectors with
// y pointing up); the whole turn when s and e point the same way.
bool InSweep(int64_t sx, int64_t sy, int64_t ex, int64_t ey, int64_t vx, int64_t vy) {
  auto cross = [](int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; };
  const int64_t se = cross(sx, sy, ex, ey);
  if (se == 0 && sx * ex + sy * ey > 0) return true;
  // A sweep under half a turn needs v on the inner side of both ends. A longer one is tested by
  // its complement: v is out only if strictly inside the sweep from e back to s. With s (0, 1) and
  // e (1, 0), v (1, 1) is out.
  if (se > 0) return cross(sx, sy, vx, vy) >= 0 && cross(vx, vy, ex, ey) >= 0;
  return !(cross(ex, ey, vx, vy) > 0 && cross(vx, vy, sx, sy) > 0);
}

}  // namespace

// Like DrawLines, but the points are in device units already and the caller brings the canvas, so
// no origin is added.
void PenLines(Dc *d, Canvas &c, const POINT *device, int count, bool closed) {
  Pen *p = CurrentPen(d);
  if (!p || p->style == PS_NULL || count < 2) return;
  const uint32_t colour = c.Colour(p->colour);
  for (int i = 0; i + 1 < count + (closed ? 1 : 0); ++i) {
    const POINT a = device[i], b = device[(i + 1) % count];
    Line(c, p, colour, a.x, a.y, b.x, b.y);
  }
}

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

extern "C" {

int FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Brush scratch;
  Brush *b = BrushOf(brush, &scratch);
  if (!d || !rect || !b) return 0;
  if (b->style == BS_NULL) return 1;
  Canvas c(d);
  if (c.ok()) FillBox(c, ToDevice(d, *rect), c.Colour(b->colour));
  return 1;
}

int FrameRect(HDC dc, const RECT *rect, HBRUSH brush) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Brush scratch;
  Brush *b = BrushOf(brush, &scratch);
  if (!d || !rect || !b) return 0;
  if (b->style == BS_NULL || IsRectEmpty(rect)) return 1;
  Canvas c(d);
  if (!c.ok()) return 1;
  const RECT r = ToDevice(d, *rect);
  const uint32_t colour = c.Colour(b->colour);
  FillBox(c, RECT{r.left, r.top, r.right, r.top + 1}, colour);
  FillBox(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
  FillBox(c, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, colour);
  FillBox(c, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, colour);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT *rect) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !rect) return FALSE;
  Canvas c(d);
  // Exclusive or with all colour bits, so the same call again restores the pixels.
  if (c.ok()) FillBox(c, ToDevice(d, *rect), 0xFFFFFF, OpXor);
  return TRUE;
}

// Every other pixel of the border inverted, so a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT *rect) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !rect) return FALSE;
  Canvas c(d);
  if (!c.ok() || IsRectEmpty(rect)) return TRUE;
  const RECT r = ToDevice(d, *rect);
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) PutPixel(c, x, y, 0xFFFFFF, OpXor);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // In a rectangle one pixel high both edges are the same row, and inverting it twice would undo
    // it.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

// The outline lies inside the box, pen-width thick; the brush fills the
// rest (the whole box less its right and bottom pixel without a pen).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  Canvas c(d);
  if (!c.ok()) return TRUE;
  RECT r = ToDevice(d, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  Pen *p = CurrentPen(d);
  Brush *b = CurrentBrush(d);
  const int w = p && p->style != PS_NULL ? p->width : 0;
  if (w == 0) --r.right, --r.bottom;
  if (b && b->style != BS_NULL)
    FillBox(c, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, c.Colour(b->colour));
  if (w > 0) {
    const uint32_t colour = c.Colour(p->colour);
    // The clamps keep a pen thicker than the box inside it: width 5 on a box 3 high paints 3 rows.
    FillBox(c, RECT{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, colour);
    FillBox(c, RECT{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}, colour);
    FillBox(c, RECT{r.left, r.top + w, std::min(r.left + w, r.right), r.bottom - w}, colour);
    FillBox(c, RECT{std::max(r.right - w, r.left), r.top + w, r.right, r.bottom - w}, colour);
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  Canvas c(d);
  if (!c.ok()) return TRUE;
  const RECT box =
      ToDevice(d, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  Pen *p = CurrentPen(d);
  Brush *b = CurrentBrush(d);
  const int w = p && p->style != PS_NULL ? p->width : 0;
  // What the pen leaves free; without a pen it equals the box, and the fill takes the whole span
  // of a row.
  const RECT inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
  const bool fill = b && b->style != BS_NULL;
  const uint32_t fillColour = fill ? c.Colour(b->colour) : 0;
  const uint32_t penColour = w ? c.Colour(p->colour) : 0;
  for (int y = box.top; y < box.bottom; ++y) {
    int o0, o1, i0, i1;
    if (!EllipseRow(box, y, &o0, &o1)) continue;
    // Rows at the top and bottom that miss the inner ellipse are all pen.
    if (!EllipseRow(inner, y, &i0, &i1)) {
      if (w) FillSpan(c, y, o0, o1, penColour);
      continue;
    }
    if (fill) FillSpan(c, y, i0, i1, fillColour);
    if (w) {
      FillSpan(c, y, o0, i0, penColour);
      FillSpan(c, y, i1, o1, penColour);
    }
  }
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT *points, int count) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  Brush *b = CurrentBrush(d);
  if (b && b->style != BS_NULL) {
    Canvas c(d);
    if (c.ok()) {
      std::vector<POINT> device(points, points + count);
      // A shifted copy is filled, while DrawLines below gets the caller's points because it adds
      // the origin itself. The outline comes last so that it lies over the fill.
      for (POINT &pt : device) pt.x += d->st.viewportOrg.x, pt.y += d->st.viewportOrg.y;
      FillPolygon(c, device.data(), count, d->st.polyFillMode, c.Colour(b->colour));
    }
  }
  return DrawLines(d, points, count, true) ? TRUE : FALSE;
}

BOOL Polyline(HDC dc, const POINT *points, int count) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  return DrawLines(d, points, count, false) ? TRUE : FALSE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->st.current;
  d->st.current = POINT{x, y};
  PathRecordMove(d, POINT{x + d->st.viewportOrg.x, y + d->st.viewportOrg.y});
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  const POINT pts[2] = {d->st.current, POINT{x, y}};
  // While a path is open the line is only recorded. The current position must still be the old one
  // here, since OpenFigure may start a figure from it.
  if (!PathRecordLine(d, POINT{x + d->st.viewportOrg.x, y + d->st.viewportOrg.y})) DrawLines(d, pts, 2, false);
  d->st.current = pts[1];
  return TRUE;
}

// The pen's ring of the ellipse (as Ellipse draws it) kept where the pixel
// centre lies on the sweep.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  const RECT box =
      ToDevice(d, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  const POINT o = d->st.viewportOrg;
  // Centres doubled so that they stay whole.
  const int64_t cx2 = int64_t{box.left} + box.right, cy2 = int64_t{box.top} + box.bottom;
  // Vectors from the centre, doubled and with y turned upwards as InSweep expects: in the box
  // {0,0,10,10} the start point (10, 5) gives (10, 0), the three o'clock direction.
  const int64_t sx = 2 * (int64_t{xStart} + o.x) - cx2, sy = cy2 - 2 * (int64_t{yStart} + o.y);
  const int64_t ex = 2 * (int64_t{xEnd} + o.x) - cx2, ey = cy2 - 2 * (int64_t{yEnd} + o.y);
  if (d->path.open) {
    // Recorded as a polygon of the whole sweep's outline points.
    std::vector<POINT> ring;
    const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    for (int k = 0; k <= 64; ++k) {
      const double t = k * 3.14159265358979323846 / 32;
      const POINT pt{static_cast<LONG>(std::lround(cx2 / 2.0 + rx * std::cos(t))),
                     static_cast<LONG>(std::lround(cy2 / 2.0 - ry * std::sin(t)))};
      if (InSweep(sx, sy, ex, ey, 2 * pt.x - cx2, cy2 - 2 * pt.y)) ring.push_back(pt);
    }
    PathRecordFigure(d, ring, false);
    return TRUE;
  }
  Pen *p = CurrentPen(d);
  if (!p || p->style == PS_NULL) return TRUE;
  Canvas c(d);
  if (!c.ok()) return TRUE;
  // At least one pixel, so that the inner ellipse is smaller than the box and a ring is left.
  const int w = p->width < 1 ? 1 : p->width;
  const RECT inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
  const uint32_t colour = c.Colour(p->colour);
  // Each ring pixel is tested on its own at its centre, so the ends of the arc are cut along the
  // start and end directions.
  auto span = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (InSweep(sx, sy, ex, ey, 2 * int64_t{x} + 1 - cx2, cy2 - 2 * int64_t{y} - 1)) PutPixel(c, x, y, colour);
  };
  for (int y = box.top; y < box.bottom; ++y) {
    int o0, o1, i0, i1;
    if (!EllipseRow(box, y, &o0, &o1)) continue;
    if (!EllipseRow(inner, y, &i0, &i1)) {
      span(y, o0, o1);
      continue;
    }
    span(y, o0, i0);
    span(y, i1, o1);
  }
  return TRUE;
}
}
