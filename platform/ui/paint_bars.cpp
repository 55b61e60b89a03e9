// Flat look and geometry of scroll bars and trackbars.
#include <algorithm>

#include "paint_common.h"

namespace plat::ui {

using namespace paint;

namespace {

// Computes where the parts of scroll bars and trackbars lie, turns points back into positions, and
// paints both controls from the same geometry. Vertical and horizontal scroll bars share one
// calculation along an axis, which is turned into rectangles only at the end. Drawing rounds a
// position down to a pixel and the reverse rounds up, so the two must change together. The
// painters ask the geometry functions for each part, which keeps what is drawn in line with what a
// point hits.
constexpr int kMinThumb = 8;
constexpr int kTrackThumbLength = 10;  // along the channel
// More than half of kTrackThumbLength, so at either end of the channel the thumb still stays 3
// pixels inside the control.
constexpr int kTrackMargin = 8;

// Lengths along the bar's axis: the whole bar, the arrows, the track.
struct Axis {
  int start;
  int length;
  // Measured across the axis. It also sets the arrow length, which makes the buttons square, and
  // the thumb length when there is no page.
  int thickness;
};

Axis AxisOf(const RECT &rect, bool vertical) {
  return vertical ? Axis{rect.top, rect.bottom - rect.top, rect.right - rect.left}
                  : Axis{rect.left, rect.right - rect.left, rect.bottom - rect.top};
}

// The ends a and b are coordinates along the axis in the same space as rect, not offsets from its
// start.
RECT Span(const RECT &rect, bool vertical, int a, int b) {
  return vertical ? RECT{rect.left, a, rect.right, b} : RECT{a, rect.top, b, rect.bottom};
}

// The positions a thumb can stand at: max - min, less the page.
int Travel(int min, int max, int page) { return std::max(0, max - min - (page > 0 ? page - 1 : 0)); }

}  // namespace

ScrollParts ScrollBarParts(const RECT &rect, const ScrollPaintState &state) {
  const Axis ax = AxisOf(rect, state.vertical);
  // On a short bar the arrows share the length and leave no track: with length 20 and thickness 16
  // each gets 10.
  const int arrow = std::min(ax.thickness, ax.length / 2);
  const int trackStart = ax.start + arrow, trackEnd = ax.start + ax.length - arrow;
  const int track = std::max(0, trackEnd - trackStart);
  // Both ends count, so 0 to 99 is 100 positions; the lower limit of 1 keeps the division below
  // valid.
  const int range = std::max(1, state.max - state.min + 1);
  int thumb = state.page > 0 ? static_cast<int>(int64_t{track} * state.page / range) : ax.thickness;
  // The lower limit drops to the track's length when the track is shorter than kMinThumb, because
  // std::clamp needs its bounds in order.
  thumb = std::clamp(thumb, std::min(kMinThumb, track), track);
  const int travel = Travel(state.min, state.max, state.page);
  const int pos = std::clamp(state.pos, state.min, state.min + travel) - state.min;
  // A 16 x 200 vertical bar at 0 with range 0 to 99, page 10 and pos 45 has a track of 168 from
  // 16, a thumb of 16 and a travel of 90, so the thumb starts at 16 + 152 * 45 / 90 = 92.
  const int at = trackStart + (travel > 0 ? static_cast<int>(int64_t{track - thumb} * pos / travel) : 0);
  ScrollParts p{};
  p.lineUp = Span(rect, state.vertical, ax.start, trackStart);
  p.lineDown = Span(rect, state.vertical, trackEnd, ax.start + ax.length);
  if (state.disabled || track < kMinThumb || state.max <= state.min) {
    // No thumb: the whole track is one page area.
    p.thumb = RECT{0, 0, 0, 0};
    p.pageUp = Span(rect, state.vertical, trackStart, trackEnd);
    p.pageDown = RECT{0, 0, 0, 0};
    return p;
  }
  p.pageUp = Span(rect, state.vertical, trackStart, at);
  p.thumb = Span(rect, state.vertical, at, at + thumb);
  p.pageDown = Span(rect, state.vertical, at + thumb, trackEnd);
  return p;
}

int ScrollPosFromPoint(const RECT &rect, const ScrollPaintState &state, int coordinate) {
  const ScrollParts p = ScrollBarParts(rect, state);
  const Axis ax = AxisOf(rect, state.vertical);
  const int arrow = std::min(ax.thickness, ax.length / 2);
  const int trackStart = ax.start + arrow;
  const int thumb = state.vertical ? p.thumb.bottom - p.thumb.top : p.thumb.right - p.thumb.left;
  // The pixels the thumb's start can move over, which the travel is spread across.
  const int free = (ax.length - 2 * arrow) - thumb;
  const int travel = Travel(state.min, state.max, state.page);
  if (free <= 0 || travel <= 0) return state.min;
  // The thumb's centre follows the point; a pixel stands for the first
  // position drawn there.
  const int offset = std::clamp(coordinate - trackStart - thumb / 2, 0, free);
  // Rounding up undoes the rounding down in ScrollBarParts. In the bar traced there, coordinate
  // 100 gives offset 100 - 16 - 8 = 76 and (76 * 90 + 151) / 152 = 45, the position it was drawn
  // from.
  return state.min + static_cast<int>((int64_t{offset} * travel + free - 1) / free);
}

void PaintScrollBar(HDC dc, const RECT &rect, const ScrollPaintState &state) {
  const ScrollParts p = ScrollBarParts(rect, state);
  Fill(dc, rect, GetSysColor(COLOR_SCROLLBAR));
  const COLORREF arrowColour = GetSysColor(state.disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  for (const RECT *button : {&p.lineUp, &p.lineDown}) {
    Fill(dc, *button, GetSysColor(COLOR_BTNFACE));
    Frame(dc, *button, GetSysColor(COLOR_BTNSHADOW));
  }
  DrawArrow(dc, p.lineUp, state.vertical ? paint::Arrow::Up : paint::Arrow::Left, arrowColour);
  DrawArrow(dc, p.lineDown, state.vertical ? paint::Arrow::Down : paint::Arrow::Right, arrowColour);
  if (!IsRectEmpty(&p.thumb)) {
    RECT thumb = p.thumb;
    // Narrowed only across the axis, so the painted ends still match the thumb that ScrollBarParts
    // reports.
    InflateRect(&thumb, state.vertical ? -2 : 0, state.vertical ? 0 : -2);
    Fill(dc, thumb, GetSysColor(COLOR_BTNSHADOW));
  }
}

RECT TrackbarChannelRect(const RECT &rect, const TrackPaintState &state) {
  if (state.vertical) {
    const int cx = rect.left + (rect.right - rect.left) / 2;
    return RECT{cx - 2, rect.top + kTrackMargin, cx + 2, rect.bottom - kTrackMargin};
  }
  const int cy = rect.top + (rect.bottom - rect.top) / 2;
  return RECT{rect.left + kTrackMargin, cy - 2, rect.right - kTrackMargin, cy + 2};
}

RECT TrackbarThumbRect(const RECT &rect, const TrackPaintState &state) {
  const RECT ch = TrackbarChannelRect(rect, state);
  const int length = state.vertical ? ch.bottom - ch.top : ch.right - ch.left;
  // With max at or below min the divisor becomes 1 and the position 0, which puts the thumb at the
  // channel's start.
  const int range = std::max(1, state.max - state.min);
  const int pos = std::clamp(state.pos, state.min, std::max(state.min, state.max)) - state.min;
  // For a control 216 wide the channel runs from 8 to 208; in a range of 0 to 10, position 3 gives
  // 200 * 3 / 10 = 60, so the thumb is centred at 68.
  const int centre = static_cast<int>(int64_t{length} * pos / range);
  if (state.vertical) {
    const int y = ch.top + centre, cx = (ch.left + ch.right) / 2;
    return RECT{cx - 9, y - kTrackThumbLength / 2, cx + 9, y + kTrackThumbLength / 2};
  }
  const int x = ch.left + centre, cy = (ch.top + ch.bottom) / 2;
  return RECT{x - kTrackThumbLength / 2, cy - 9, x + kTrackThumbLength / 2, cy + 9};
}

int TrackbarPosFromPoint(const RECT &rect, const TrackPaintState &state, POINT pt) {
  const RECT ch = TrackbarChannelRect(rect, state);
  const int length = state.vertical ? ch.bottom - ch.top : ch.right - ch.left;
  if (length <= 0 || state.max <= state.min) return state.min;
  const int offset = std::clamp(static_cast<int>(state.vertical ? pt.y - ch.top : pt.x - ch.left), 0, length);
  // Rounds up against the rounding down in TrackbarThumbRect: with length 200 and range 0 to 10,
  // offset 60 gives 3 and 61 already gives 4.
  return state.min + static_cast<int>((int64_t{offset} * (state.max - state.min) + length - 1) / length);
}

void PaintTrackbar(HDC dc, const RECT &rect, const TrackPaintState &state) {
  Fill(dc, rect, GetSysColor(COLOR_BTNFACE));
  const RECT ch = TrackbarChannelRect(rect, state);
  Fill(dc, ch, GetSysColor(COLOR_WINDOW));
  Frame(dc, ch, GetSysColor(COLOR_BTNSHADOW));
  // A step of zero or less would never bring the loop to its end.
  if (state.ticks > 0 && state.max > state.min) {
    // Ticks below (or right of) the channel at every `ticks` positions.
    for (int v = state.min; v <= state.max; v += state.ticks) {
      // Each tick is placed from the thumb rectangle for its position, so it lines up with the
      // thumb's centre there. Range 0 to 10 with a step of 4 marks 0, 4 and 8, but not the end.
      TrackPaintState at = state;
      at.pos = v;
      const RECT t = TrackbarThumbRect(rect, at);
      const RECT tick = state.vertical ? RECT{t.right + 2, (t.top + t.bottom) / 2, t.right + 5, (t.top + t.bottom) / 2 + 1}
                                       : RECT{(t.left + t.right) / 2, t.bottom + 2, (t.left + t.right) / 2 + 1, t.bottom + 5};
      Fill(dc, tick, GetSysColor(COLOR_BTNTEXT));
    }
  }
  const RECT thumb = TrackbarThumbRect(rect, state);
  Fill(dc, thumb, GetSysColor(state.base.disabled ? COLOR_BTNFACE : COLOR_HIGHLIGHT));
  Frame(dc, thumb, GetSysColor(COLOR_BTNSHADOW));
  if (state.base.focused) {
    RECT focus = rect;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace plat::ui
