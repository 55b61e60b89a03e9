// The longest settings summary (the 176 entries of the LIMITATION_STATUS
// dialog) beside its floor: every entry's label loaded and its value
// formatted once, which any summary pays. Goal: at most 1.5.
#include <benchmark/benchmark.h>

#include "bench_beside.h"
#include "bench_ui_page.h"
#include "data/model_tables.h"
#include "settings/resource_strings.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_format_value.h"
#include "ui/pages/status_text.h"

namespace {

constexpr WORD kPageLimitationStatus = 4032;
constexpr WORD kControlList = 3164;

ItemControl *FindList(PageRecord *page) {
  for (int i = 0; i < page->ControlCount; ++i)
    if (page->Controls[i].ControlId == kControlList) return &page->Controls[i];
  return nullptr;
}

// Walks the same type data the summary's control carries: word 0 is skipped, word 1 holds the
// entry count, and three-word entries follow. The static buffers are overwritten by each entry, so
// nothing is joined into a text here.
void Floor(DriverContext *context, const WORD *list) {
  static WCHAR label[1025], value[1025];
  const WORD count = list[1];
  for (WORD w = 0; w < count; ++w) {
    // Entry 0 starts at word 2 and entry 2 at 2 + 3 * 2 = word 8.
    const WORD *entry = list + 2 + 3 * w;
    ResGetString(context, entry[0], label, 1025, TRUE);
    // The third word wins over the second when it is nonzero; with both zero only the label is
    // loaded.
    if (const WORD symbol = entry[2] ? entry[2] : entry[1]) ItemFormatValue(context, symbol, value, 1025);
    benchmark::DoNotOptimize(label);
    benchmark::DoNotOptimize(value);
  }
}

void BM_LimitationSummary(benchmark::State &state) {
  bench::ShownPage open;
  const bool shown = bench::ShowPage(open, [](PageRecord *pages, int count) -> PageRecord * {
    for (int i = 0; i < count; ++i)
      if (pages[i].PageId == kPageLimitationStatus) return &pages[i];
    return nullptr;
  });
  ItemControl *control = shown ? FindList(open.page) : nullptr;
  const WORD *list = control ? CtlGetTypeData(control, 4) : nullptr;
  // A non-null list implies a non-null control, so the order of this test keeps the Window read
  // from going through null.
  if (!list || !control->Window) {
    bench::ClosePage(open);
    return state.SkipWithError("the summary could not be shown");
  }
  // The list is looked up once, before the timing, so the floor pays only for labels and values.
  bench::TimeBeside(
      state, {"summary_us", "floor_us", "x_floor"}, [&] { StatusTextBuild(open.context, open.page, control); },
      [&] { Floor(open.context, list); });
  state.counters["entries"] = list[1];
  bench::ClosePage(open);
}
BENCHMARK(BM_LimitationSummary)->Unit(benchmark::kMicrosecond);

}  // namespace
