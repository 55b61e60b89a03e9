// Hover over the printer picture (WM_NCHITTEST through the controls' window
// procedure, over a tray's spot) beside the floor every hover there pays:
// the hook chain, the scans of the page's children and of the later
// controls, and the hot-spot filter over both lists, called directly.
// Each iteration times one hover and one floor pass; "x_floor" is the
// ratio. Goal: at most 1.3.
#include <benchmark/benchmark.h>

#include "bench_beside.h"


#include "bench_ui_page.h"
#include "data/model_tables.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/ui_environment.h"

namespace {

constexpr WORD kBasicPage = 1002;

struct OpenPage : bench::ShownPage {
  ItemControl *picture = nullptr;
};

bool Open(OpenPage &open) {
  const bool shown = bench::ShowPage(open, [](PageRecord *pages, int count) -> PageRecord * {
    for (int i = 0; i < count; ++i)
      if (pages[i].PageId == kBasicPage) return &pages[i];
    return nullptr;
  });
  for (int i = 0; shown && i < open.page->ControlCount; ++i)
    if (open.page->Controls[i].ControlId == kPrinterPicture) open.picture = &open.page->Controls[i];
  return open.picture && open.picture->Window;
}

void Close(OpenPage &open) { bench::ClosePage(open); }

void Floor(const OpenPage &open, POINT screen, POINT relative, LPARAM lParam) {
  benchmark::DoNotOptimize(CtlHookChain(open.context, open.page, open.picture, WM_NCHITTEST, 0, lParam));
  for (HWND c = GetWindow(open.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    bool item = false;
    for (int i = 0; i < open.page->ControlCount && !item; ++i) item = open.page->Controls[i].Window == c;
    benchmark::DoNotOptimize(IsWindowVisible(c) && PtInRect(&r, screen) && !item);
  }
  for (const ItemControl *c = open.picture + 1; c < open.page->Controls + open.page->ControlCount; ++c) {
    if (!c->Window) continue;
    RECT r{};
    GetWindowRect(static_cast<HWND>(c->Window), &r);
    benchmark::DoNotOptimize(PtInRect(&r, screen));
  }
  RECT spot{};
  benchmark::DoNotOptimize(ChoiceListFilter(open.context, &spot, relative, OptionTableGet2(0)));
  benchmark::DoNotOptimize(ChoiceListFilter(open.context, &spot, relative, OptionTableGet3(0)));
}

void BM_HoverPrinterPicture(benchmark::State &state) {
  OpenPage open;
  if (!Open(open)) {
    Close(open);
    return state.SkipWithError("the Basic tab with its printer picture could not be shown");
  }
  HWND picture = static_cast<HWND>(open.picture->Window);
  RECT r{};
  GetWindowRect(picture, &r);
  const POINT relative{80, 80};  // tray 2's spot
  const POINT screen{r.left + relative.x, r.top + relative.y};
  const LPARAM lParam = MAKELPARAM(screen.x, screen.y);
  bench::TimeBeside(
      state, {"hover_us", "floor_us", "x_floor"},
      [&] { benchmark::DoNotOptimize(SendMessageW(picture, WM_NCHITTEST, 0, lParam)); },
      [&] { Floor(open, screen, relative, lParam); });
  state.counters["controls"] = open.page->ControlCount;
  state.counters["tip"] = open.picture->TipStringId;
  Close(open);
}
BENCHMARK(BM_HoverPrinterPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
