// A click on the pages-per-sheet check box (a keyword with rules and an
// alert that does not apply while zoom is off), beside its floor: the same
// steps called directly (the item write, the alert test, event 47, the
// keyword's rules and the control's refresh kind). Each iteration times
// one change and one floor pass, the value toggled so that both write;
// "x_floor" is the ratio. Goal: at most 1.25.
#include <benchmark/benchmark.h>

#include "bench_beside.h"


#include "bench_model_printer.h"
#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/rule_walker.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_variants.h"

namespace {


constexpr WORD kPageLayout = 1003;
constexpr WORD kCheckPagesPerSheet = 3304;

struct Change {
  DriverContext *context = nullptr;
  PageRecord *page = nullptr;
  ItemControl *check = nullptr;
};

bool Open(Change &c) {
  HANDLE printer = bench::PrepareModelMachine();
  if (!printer) return false;
  UiVariantsInstall();
  c.context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  if (!c.context) return false;
  // The page set's set-up binds each control to its keyword and item.
  PagePropertyList(c.context, nullptr);
  int count = 0;
  PageRecord *pages = UiPages(c.context, &count);
  for (int i = 0; i < count; ++i)
    if (pages[i].PageId == kPageLayout) c.page = &pages[i];
  c.check = c.page ? const_cast<ItemControl *>(GroupFindOptionByKey(c.context, c.page, kCheckPagesPerSheet)) : nullptr;
  const auto *keyword = c.check ? static_cast<const MdImKeyword *>(c.check->Node) : nullptr;
  // The measured path is the one without an alert.
  return keyword && SHORT(MdKeywordConditionalValue(keyword, c.context)) <= 0;
}

void Close(Change &c) {
  if (c.context) UiContextClose(c.context, UI_RELEASE_NOW);
  ContextCachePurge(TRUE);
  UiVariantsRemove();
}

void Floor(const Change &c, ULONG_PTR value) {
  const auto *keyword = static_cast<const MdImKeyword *>(c.check->Node);
  ItemSetByControl(c.context, c.check, value);
  benchmark::DoNotOptimize(MdKeywordConditionalValue(keyword, c.context));
  HookPageNodeEvent event{c.page, keyword};
  HookBroadcastEvent(c.context, 47, &event);
  benchmark::DoNotOptimize(MdRunRules(keyword, c.context));
  UiRefreshKind(c.context, c.check->RefreshKind);
}

void BM_StoreAndCheck(benchmark::State &state) {
  Change c;
  if (!Open(c)) {
    Close(c);
    return state.SkipWithError("the check box or its keyword could not be had, or an alert applies");
  }
  ULONG_PTR value = 0;
  bench::TimeBeside(
      state, {"ours_us", "floor_us", "x_floor"},
      [&] { benchmark::DoNotOptimize(CtlStoreAndCheck(c.context, c.page, c.check, value ^= 1)); },
      [&] { Floor(c, value ^ 1); });
  Close(c);
}
BENCHMARK(BM_StoreAndCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
