// A page's refresh on the largest tab of the document sheet, beside the
// floor every refresh pays: the hide and disable state of the same
// controls evaluated in a loop (with the disable state's hook event).
// Each iteration times one refresh and one floor pass; "x_floor" is the
// ratio. Goals: unchanged at most 1.5, full at most 4.
// BM_PageRefreshFullPaintFloor (no goal) times the full refresh beside
// what its tray lines cannot do without: each line's paint from pixels
// kept in a bitmap (BeginPaint, a DC clipped to the client area, one
// block transfer, its release, EndPaint), twice a line as the refresh
// paints them (by the line itself and by the label over the lines), plus
// the floor pass; "x_paints" says how close the refresh is to its
// required steps.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_beside.h"


#include "bench_ui_page.h"
#include "data/model_tables.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/tray_lines.h"

namespace {


using OpenPage = bench::ShownPage;

// The document tab with the most controls.
bool Open(OpenPage &open) {
  return bench::ShowPage(open, [](PageRecord *pages, int count) {
    PageRecord *largest = nullptr;
    for (int i = 0; i < count; ++i)
      if ((pages[i].PageFlags & kPageDocumentTab) && (!largest || pages[i].ControlCount > largest->ControlCount))
        largest = &pages[i];
    return largest;
  });
}

void Close(OpenPage &open) { bench::ClosePage(open); }

void Floor(const OpenPage &open) {
  for (int i = 0; i < open.page->ControlCount; ++i) {
    ItemControl &c = open.page->Controls[i];
    if (!c.Window) continue;
    benchmark::DoNotOptimize(CtlNodeHideState(open.context, static_cast<const MdImKeyword *>(c.Node), c.ControlId));
    benchmark::DoNotOptimize(CtlEvalDisableState(open.context, open.page, &c));
  }
}

// The page's shown tray lines, each with its pixels kept in a bitmap of
// its client area's size.
struct KeptLine {
  HWND window = nullptr;
  LONG width = 0, height = 0;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

std::vector<KeptLine> KeepLines(const OpenPage &open) {
  std::vector<KeptLine> lines;
  for (int i = 0; i < open.page->ControlCount; ++i) {
    const ItemControl &c = open.page->Controls[i];
    if (!c.Window || (c.CtlState & 0x3) != 0) continue;
    bool inTable = false;
    for (const TrayLineRow *row = kTrayLineTable; row->controlId && !inTable; ++row)
      inTable = row->controlId == c.ControlId;
    if (!inTable) continue;
    KeptLine line;
    line.window = static_cast<HWND>(c.Window);
    RECT client{};
    GetClientRect(line.window, &client);
    line.width = client.right;
    line.height = client.bottom;
    HDC screen = GetDC(line.window);
    line.dc = CreateCompatibleDC(screen);
    line.bitmap = CreateCompatibleBitmap(screen, line.width, line.height);
    ReleaseDC(line.window, screen);
    line.old = SelectObject(line.dc, line.bitmap);
    PatBlt(line.dc, 0, 0, line.width, line.height, WHITENESS);
    lines.push_back(line);
  }
  return lines;
}

void FreeLines(std::vector<KeptLine> &lines) {
  for (KeptLine &line : lines) {
    SelectObject(line.dc, line.old);
    DeleteObject(line.bitmap);
    DeleteDC(line.dc);
  }
  lines.clear();
}

constexpr int kPaintsPerLine = 2;

[[gnu::noinline]] void PaintLines(const std::vector<KeptLine> &lines) {
  for (int pass = 0; pass < kPaintsPerLine; ++pass)
    for (const KeptLine &line : lines) {
      PAINTSTRUCT paint{};
      BeginPaint(line.window, &paint);
      HDC dc = GetDC(line.window);
      IntersectClipRect(dc, 0, 0, line.width, line.height);
      BitBlt(dc, 0, 0, line.width, line.height, line.dc, 0, 0, SRCCOPY);
      ReleaseDC(line.window, dc);
      EndPaint(line.window, &paint);
    }
}

void Compare(benchmark::State &state, int full) {
  OpenPage open;
  if (!Open(open)) {
    Close(open);
    return state.SkipWithError("the page could not be shown");
  }
  bench::TimeBeside(
      state, {"refresh_us", "floor_us", "x_floor"}, [&] { PageRefresh(open.context, open.page, full); },
      [&] { Floor(open); });
  state.counters["controls"] = open.page->ControlCount;
  Close(open);
}

void BM_PageRefreshUnchanged(benchmark::State &state) { Compare(state, 0); }
BENCHMARK(BM_PageRefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_PageRefreshFull(benchmark::State &state) { Compare(state, 1); }
BENCHMARK(BM_PageRefreshFull)->Unit(benchmark::kMicrosecond);

void BM_PageRefreshFullPaintFloor(benchmark::State &state) {
  OpenPage open;
  if (!Open(open)) {
    Close(open);
    return state.SkipWithError("the page could not be shown");
  }
  std::vector<KeptLine> lines = KeepLines(open);
  bench::TimeBeside(
      state, {"refresh_us", "paints_us", "x_paints"}, [&] { PageRefresh(open.context, open.page, 1); },
      [&] {
        PaintLines(lines);
        Floor(open);
      });
  state.counters["paints"] = double(lines.size() * kPaintsPerLine);
  FreeLines(lines);
  Close(open);
}
BENCHMARK(BM_PageRefreshFullPaintFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
