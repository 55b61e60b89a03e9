// The flat-look painters of the standard controls and the geometry their
// hit tests share.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_fixture.h"
#include "plat/ui_paint.h"

using vorntest::DibCanvas;
using namespace plat::ui;

namespace {

// Fills the canvas before painting, so a pixel that still has this value was not touched, or was
// painted in the very same colour.
constexpr uint32_t kMargin = 0x123456;
// Leaves a border of 4 pixels on each side of the 128 by 38 canvas that Draw makes: 124 + 4 = 128
// and 34 + 4 = 38. Painting past an edge lands in that border.
const RECT kRect{4, 4, 124, 34};
const char16_t *const kItems[] = {u"First", u"Second", u"Third"};
const TreeRow kRows[] = {{u"Root", 0, true, true, false}, {u"Child", 1, false, false, true}};

using Painter = std::function<void(HDC, const ControlPaintState &)>;

struct PainterCase {
  const char *name;
  Painter paint;
};

// Each entry fits one painter to the common signature. Where a control has no use for a check
// mark, the lambda turns checked into something it does show, such as a selected entry or another
// position, so the one test loop can drive them all.
const PainterCase kPainters[] = {
    {"push", [](HDC dc, const ControlPaintState &s) { PaintPushButton(dc, kRect, s); }},
    {"check", [](HDC dc, const ControlPaintState &s) { PaintCheckBox(dc, kRect, s); }},
    {"radio", [](HDC dc, const ControlPaintState &s) { PaintRadioButton(dc, kRect, s); }},
    {"group", [](HDC dc, const ControlPaintState &s) { PaintGroupBox(dc, kRect, s); }},
    {"static", [](HDC dc, const ControlPaintState &s) { PaintStatic(dc, kRect, s, DT_LEFT, false, nullptr); }},
    {"edit",
     [](HDC dc, const ControlPaintState &s) {
       // The selection from 1 to 3 lies inside the seven characters of "Options", the text the
       // test sets.
       EditPaintState e;
       e.base = s;
       e.selStart = 1;
       e.selEnd = 3;
       PaintEdit(dc, kRect, e);
     }},
    {"list",
     [](HDC dc, const ControlPaintState &s) {
       ListPaintState l;
       l.base = s;
       l.items = kItems;
       l.count = 3;
       // -1 stands for no selection, so the plain state and the checked state differ by the
       // highlight on entry 1.
       l.selected = s.checked ? 1 : -1;
       PaintListBox(dc, kRect, l);
     }},
    {"combo",
     [](HDC dc, const ControlPaintState &s) {
       ComboPaintState c;
       c.base = s;
       c.dropped = s.pressed;
       PaintComboBox(dc, kRect, c);
     }},
    {"scroll",
     [](HDC dc, const ControlPaintState &s) {
       ScrollPaintState b;
       b.vertical = false;
       b.disabled = s.disabled;
       // The two positions are far apart, so the thumb moves by many pixels even on a bar only 120
       // wide.
       b.pos = s.checked ? 80 : 10;
       PaintScrollBar(dc, kRect, b);
     }},
    {"trackbar",
     [](HDC dc, const ControlPaintState &s) {
       TrackPaintState t;
       t.base = s;
       t.pos = s.checked ? 90 : 10;
       t.ticks = 10;
       PaintTrackbar(dc, kRect, t);
     }},
    {"tabs",
     [](HDC dc, const ControlPaintState &s) {
       TabPaintState t;
       t.base = s;
       t.labels = kItems;
       t.count = 3;
       t.selected = s.checked ? 2 : 0;
       PaintTabControl(dc, kRect, t);
     }},
    {"tree",
     [](HDC dc, const ControlPaintState &s) {
       TreePaintState t;
       t.base = s;
       // The rows are copied because kRows is constant and the root's expanded flag has to follow
       // the state. The copy lives until the painter returns, which is as long as t.rows points to
       // it.
       TreeRow rows[2] = {kRows[0], kRows[1]};
       rows[0].expanded = !s.checked;
       t.rows = rows;
       t.count = 2;
       PaintTreeView(dc, kRect, t);
     }},
};

// Paints on a new canvas each time, so two results differ only through the state or the painter.
// The pixels come back row by row, 128 to a row.
std::vector<uint32_t> Draw(const Painter &paint, const ControlPaintState &state) {
  DibCanvas c(128, 38);
  c.Fill(kMargin);
  paint(c.dc, state);
  return c.Pixels();
}

TEST(UiPaint, EveryPainterDrawsInsideItsRectangleAndShowsItsState) {
  ControlPaintState plain;
  plain.text = u"Options";
  for (const PainterCase &p : kPainters) {
    SCOPED_TRACE(p.name);
    const std::vector<uint32_t> pixels = Draw(p.paint, plain);
    // A second run must match exactly. Without that, the comparison of states further down could
    // count a random difference as a visible change.
    EXPECT_EQ(Draw(p.paint, plain), pixels) << "the same state paints the same pixels";
    int inside = 0;
    for (int y = 0; y < 38; ++y)
      for (int x = 0; x < 128; ++x) {
        const uint32_t px = pixels[y * 128 + x];
        // The right and bottom edges are exclusive, as usual for a RECT: x = 123 is inside and x =
        // 124 belongs to the margin.
        const bool in = x >= kRect.left && x < kRect.right && y >= kRect.top && y < kRect.bottom;
        if (!in) {
          EXPECT_EQ(px, kMargin) << "outside at " << x << "," << y;
        }
        // Adds 1 for a painted pixel inside the rectangle and 0 otherwise, so a painter that draws
        // nothing fails the check after the loop.
        inside += in && px != kMargin;
      }
    EXPECT_GT(inside, 0);
    // Each state change shows (a group box and a tree show no focus).
    const std::function<void(ControlPaintState &)> changes[] = {
        [](ControlPaintState &s) { s.checked = true; },
        [](ControlPaintState &s) { s.disabled = true; },
        [](ControlPaintState &s) { s.focused = true; },
    };
    // Counts how many of the three changes alter the picture. One is enough to pass, because not
    // every control has a look for each of them.
    int shown = 0;
    for (const auto &change : changes) {
      // Starts from the plain state again, so each change is tested alone and not on top of the
      // one before.
      ControlPaintState other = plain;
      change(other);
      shown += Draw(p.paint, other) != pixels;
    }
    EXPECT_GE(shown, 1);
  }
}

TEST(UiPaint, ScrollBarPartsCoverTheBarAndFollowThePosition) {
  const RECT bar{0, 0, 16, 200};
  // The cases take the start, the middle and the end, without and with a page. A page of 20 lowers
  // the last position to 100 - 19 = 81, while a page of 0 leaves it at 100.
  struct Case {
    int pos;
    int page;
  } const kCases[] = {{0, 0}, {50, 0}, {100, 0}, {0, 20}, {40, 20}, {81, 20}};
  for (const Case &c : kCases) {
    ScrollPaintState s;
    s.pos = c.pos;
    s.page = c.page;
    const ScrollParts p = ScrollBarParts(bar, s);
    // The five parts must join edge to edge from 0 to 200. A gap would be a dead spot for clicks,
    // and an overlap would make a click ambiguous.
    EXPECT_EQ(p.lineUp.top, 0);
    EXPECT_EQ(p.lineUp.bottom, p.pageUp.top);
    EXPECT_EQ(p.pageUp.bottom, p.thumb.top);
    EXPECT_EQ(p.thumb.bottom, p.pageDown.top);
    EXPECT_EQ(p.pageDown.bottom, p.lineDown.top);
    EXPECT_EQ(p.lineDown.bottom, 200);
    // Dragging the thumb's centre gives the position back.
    EXPECT_EQ(ScrollPosFromPoint(bar, s, (p.thumb.top + p.thumb.bottom) / 2), std::min(c.pos, 100 - std::max(0, c.page - 1)))
        << c.pos << "/" << c.page;
  }
  // At either end the thumb touches the arrow, so the page area on that side has no height left.
  ScrollPaintState first, last;
  last.pos = 100;
  EXPECT_EQ(ScrollBarParts(bar, first).pageUp.bottom - ScrollBarParts(bar, first).pageUp.top, 0);
  EXPECT_EQ(ScrollBarParts(bar, last).pageDown.bottom - ScrollBarParts(bar, last).pageDown.top, 0);
}

// Hit tests at points taken from the painted geometry; the tree answers
// its row, plus 100 on the expand box.
const RECT kHitRect{0, 0, 200, 100};

// Takes the centre of the thumb drawn for a position and asks which position that point means. The
// answer must be the same position, although the centre is rounded to a whole pixel.
int TrackbarAtThumbOf(int pos) {
  TrackPaintState t;
  t.pos = pos;
  const RECT thumb = TrackbarThumbRect(kHitRect, t);
  return TrackbarPosFromPoint(kHitRect, t, POINT{(thumb.left + thumb.right) / 2, 50});
}

// Probes the first pixel line of a row, where an error of one pixel would answer the row above.
// The 1 skips the list's frame. Row 3 starts just below the three entries, so it must answer -1.
int ListAtRowTop(HDC dc, int row) {
  ListPaintState l;
  l.count = 3;
  const int h = ListItemHeight(dc, nullptr);
  return ListItemAt(kHitRect, l, h, POINT{10, 1 + row * h});
}

// The item's rectangle and the hit test get the same state and device context, so both work from
// the same tab layout.
int TabAtCentreOf(HDC dc, int index) {
  TabPaintState tabs;
  tabs.labels = kItems;
  tabs.count = 3;
  const RECT r = TabItemRect(dc, kHitRect, tabs, index);
  return TabItemAt(dc, kHitRect, tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The row height is known only once there is a device context, so dy receives it and returns the
// offset within the row. Row 0 on its expand box gives 0 + 100 = 100, and row 1 on its text gives
// 1.
int TreeAt(HDC dc, int x, int row, int (*dy)(int)) {
  TreePaintState tree;
  tree.rows = kRows;
  tree.count = 2;
  const int h = ListItemHeight(dc, nullptr);
  bool onButton = false;
  const int hit = TreeRowAt(kHitRect, tree, h, POINT{x, 1 + row * h + dy(h)}, &onButton);
  return hit + (onButton ? 100 : 0);
}

struct HitCase {
  const char *name;
  // Takes the device context even for the trackbar, which ignores it, so that all cases fit one
  // table.
  std::function<int(HDC)> hit;
  int expected;
};

const HitCase kHits[] = {
    {"trackbar thumb at 0", [](HDC) { return TrackbarAtThumbOf(0); }, 0},
    {"trackbar thumb at 37", [](HDC) { return TrackbarAtThumbOf(37); }, 37},
    {"trackbar thumb at 100", [](HDC) { return TrackbarAtThumbOf(100); }, 100},
    {"list first row", [](HDC dc) { return ListAtRowTop(dc, 0); }, 0},
    {"list third row", [](HDC dc) { return ListAtRowTop(dc, 2); }, 2},
    {"list below the last row", [](HDC dc) { return ListAtRowTop(dc, 3); }, -1},
    {"first tab", [](HDC dc) { return TabAtCentreOf(dc, 0); }, 0},
    {"second tab", [](HDC dc) { return TabAtCentreOf(dc, 1); }, 1},
    {"third tab", [](HDC dc) { return TabAtCentreOf(dc, 2); }, 2},
    {"tree root's expand box", [](HDC dc) { return TreeAt(dc, 1 + 3 + 4, 0, [](int h) { return h / 2; }); }, 100},
    {"tree child's text", [](HDC dc) { return TreeAt(dc, 60, 1, [](int) { return 1; }); }, 1},
};

TEST(UiPaint, HitTestsMatchThePaintedParts) {
  DibCanvas c(200, 100);
  // The row cases depend on this: with a height of 0 all rows would start at the same point.
  EXPECT_GT(ListItemHeight(c.dc, nullptr), 0);
  for (const HitCase &h : kHits) EXPECT_EQ(h.hit(c.dc), h.expected) << h.name;
  TabPaintState tabs;
  tabs.labels = kItems;
  tabs.count = 3;
  // The page area must begin at or below the tabs, or the two would overlap.
  EXPECT_GE(TabBodyRect(c.dc, kHitRect, tabs).top, TabItemRect(c.dc, kHitRect, tabs, 0).bottom);
}

}  // namespace
