// A page's refresh on the largest tab of the document sheet, beside the
// floor every refresh pays: the hide and disable state of the same
// controls evaluated in a loop (with the disable state's hook event).
// Each iteration times one refresh and one floor pass; "x_floor" is the
// ratio. Goals: unchanged at most 1.5, full at most 4.
#include <benchmark/benchmark.h>

#include "bench_beside.h"


#include "bench_ui_page.h"
#include "data/model_tables.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/page_refresh.h"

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

}  // namespace
