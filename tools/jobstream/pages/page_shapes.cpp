// Path records into cairo paths, and the printer pen into cairo's line
// settings: width, caps, joins, miter limit and the 32-step dash mask.
#include "page_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "record_rules.h"

namespace pageprint {

namespace {

// The rasteriser holds coordinates in 24.8 fixed point; points far off the
// page are held where it can still place them.
constexpr double kOutputReach = 4'000'000;

// More dashes than this on one stroke are drawn solid rather than
// generated one by one.
constexpr double kDashBound = 1'000'000;

struct Point {
  double x, y;
};

Point ReadPoint(const Canvas &c, const uint8_t *p) {
  const double reachX = kOutputReach / c.sx, reachY = kOutputReach / c.sy;
  // 28.4 fixed point device pixels.
  return {std::clamp(jobstream::ReadS32(p) / 16.0, -reachX, reachX),
          std::clamp(jobstream::ReadS32(p + 4) / 16.0, -reachY, reachY)};
}

double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

double ShapePath(Canvas &c, const uint8_t *r, uint64_t at, uint64_t to, bool close) {
  cairo_new_path(c.shaper);
  double length = 0;
  while (at + 12 <= to) {
    const uint32_t segments = jobstream::Read32(r + at);
    Point last = ReadPoint(c, r + at + 4);
    at += 12;
    cairo_move_to(c.shaper, last.x, last.y);
    for (uint32_t i = 0; i < segments && at + 4 <= to; ++i) {
      if (jobstream::Read32(r + at) == 0) {
        const Point p = ReadPoint(c, r + at + 4);
        cairo_line_to(c.shaper, p.x, p.y);
        length += Distance(last, p);
        last = p;
        at += 12;
      } else {
        const Point a = ReadPoint(c, r + at + 4), b = ReadPoint(c, r + at + 12), e = ReadPoint(c, r + at + 20);
        cairo_curve_to(c.shaper, a.x, a.y, b.x, b.y, e.x, e.y);
        length += Distance(last, a) + Distance(a, b) + Distance(b, e);
        last = e;
        at += 28;
      }
    }
    if (close) cairo_close_path(c.shaper);
  }
  return length;
}

bool ShapePen(Canvas &c, const Pen &pen, double pathLength) {
  // At least one output pixel wide, so that thin lines survive a lower
  // output resolution.
  const double thinnest = 1.0 / std::min(c.sx, c.sy);
  cairo_set_line_width(c.shaper, std::max(double(pen.width), thinnest));
  static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE};
  static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_JOIN_MITER};
  cairo_set_line_cap(c.shaper, caps[pen.cap < 3 ? pen.cap : 0]);
  cairo_set_line_join(c.shaper, joins[pen.join < 3 ? pen.join : 0]);
  cairo_set_miter_limit(c.shaper, std::max(1.0, pen.miter / 256.0));
  if (pen.mask == 0) return false;
  cairo_set_dash(c.shaper, nullptr, 0, 0);
  if (pen.mask == 0xFFFFFFFF) return true;
  // Runs of equal bits, drawn first; a mask starting with a gap starts with
  // an empty dash.
  const double unit = std::max<uint32_t>(pen.unit, 1);
  std::vector<double> runs;
  if (!(pen.mask >> 31)) runs.push_back(0);
  int dashes = 0;
  for (int bit = 31; bit >= 0;) {
    const uint32_t value = pen.mask >> bit & 1;
    int n = 0;
    while (bit >= 0 && (pen.mask >> bit & 1) == value) ++n, --bit;
    runs.push_back(n * unit);
    dashes += int(value);
  }
  if (runs.size() % 2) runs.push_back(0);
  const double period = 32 * unit;
  if (pathLength / period * dashes > kDashBound) return true;
  cairo_set_dash(c.shaper, runs.data(), int(runs.size()), pen.phase * unit);
  return true;
}

}  // namespace pageprint
