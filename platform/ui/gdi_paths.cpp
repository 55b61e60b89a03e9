// Paths: what is drawn between BeginPath and EndPath is kept as figures of
// straight segments and as texts, and StrokePath draws them with the pen:
// the segments as lines, the texts as the outlines of their letters.
#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// Gives a line a figure to extend: the last one, unless there is none or it is a text or closed. A
// new figure starts at the current position in device units, so current (5, 5) with origin (10, 0)
// begins at (15, 5). The pointer holds only until figures grows.
PathFigure *OpenFigure(Dc *d) {
  PathState &p = d->path;
  if (p.figures.empty() || p.figures.back().text || p.figures.back().closed) {
    p.figures.emplace_back();
    p.figures.back().points.push_back(POINT{d->st.current.x + d->st.viewportOrg.x,
                                            d->st.current.y + d->st.viewportOrg.y});
  }
  return &p.figures.back();
}

}  // namespace

// Each move starts a figure of its own; one that gets no line keeps a single point, which PenLines
// skips.
bool PathRecordMove(Dc *d, POINT device) {
  if (!d->path.open) return false;
  PathFigure figure;
  figure.points.push_back(device);
  d->path.figures.push_back(std::move(figure));
  return true;
}

bool PathRecordLine(Dc *d, POINT device) {
  if (!d->path.open) return false;
  // OpenFigure may read the current position as the start, so callers record a line before they
  // move it.
  OpenFigure(d)->points.push_back(device);
  return true;
}

bool PathRecordFigure(Dc *d, const std::vector<POINT> &device, bool closed) {
  if (!d->path.open) return false;
  if (device.empty()) return true;
  PathFigure figure;
  figure.points = device;
  figure.closed = closed;
  d->path.figures.push_back(std::move(figure));
  return true;
}

bool PathRecordText(Dc *d, const std::u16string &text, POINT at) {
  if (!d->path.open) return false;
  PathFigure figure;
  figure.text = true;
  figure.chars = text;
  // The font is taken now, so selecting another before StrokePath leaves this text as it was.
  Font *font = FindAs<Font>(d->st.font, Kind::Font);
  if (!font) font = FindAs<Font>(DefaultFont(), Kind::Font);
  figure.font = font->lf;
  figure.at = at;
  d->path.figures.push_back(std::move(figure));
  return true;
}

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

extern "C" {

// A new path replaces one still open or not yet stroked.
BOOL BeginPath(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  d->path = PathState{};
  d->path.open = true;
  return TRUE;
}

BOOL EndPath(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !d->path.open) return FALSE;
  d->path.open = false;
  d->path.ended = true;
  return TRUE;
}

BOOL CloseFigure(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !d->path.open) return FALSE;
  // Closed makes PenLines join the last point to the first, and makes the next line start a new
  // figure.
  if (!d->path.figures.empty() && !d->path.figures.back().text) d->path.figures.back().closed = true;
  return TRUE;
}

BOOL StrokePath(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !d->path.ended) return FALSE;
  // Taken out and reset before the pen is checked, so the path is used up even when nothing is
  // drawn, and a second call returns FALSE.
  PathState path = std::move(d->path);
  d->path = PathState{};
  Pen *p = CurrentPen(d);
  if (!p || p->style == PS_NULL) return TRUE;
  Canvas c(d);
  if (!c.ok()) return TRUE;
  for (const PathFigure &f : path.figures) {
    if (f.text) TextOutline(c, f.font, f.chars, f.at, c.Colour(p->colour), p->width);
    else PenLines(d, c, f.points.data(), static_cast<int>(f.points.size()), f.closed);
  }
  return TRUE;
}
}
