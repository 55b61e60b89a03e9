// A page's refresh on the largest tab of the document sheet, beside the
// floor every refresh pays: the hide and disable state of the same
// controls evaluated in a loop (with the disable state's hook event).
// Each iteration times one refresh and one floor pass; "x_floor" is the
// ratio. Goals: unchanged at most 1.5, full at most 4.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_model_printer.h"
#include "data/model_tables.h"
#include "plat/dialog.h"
#include "plat/machine.h"
#include "plat/resource_file.h"
#include "plat/ui_script.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace {

using Clock = std::chrono::steady_clock;

struct OpenPage {
  DriverContext *context = nullptr;
  PageRecord *page = nullptr;
  HWND window = nullptr;
};

// The document tab with the most controls, shown and laid out as a sheet
// shows it.
bool Open(OpenPage &open) {
  HANDLE printer = bench::PrepareModelMachine();
  if (!printer) return false;
  plat::MachineSetTick(1000);
  UiVariantsInstall();
  open.context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  if (!open.context) return false;
  int count = 0;
  PageRecord *pages = UiPages(open.context, &count);
  for (int i = 0; i < count; ++i)
    if ((pages[i].PageFlags & kPageDocumentTab) && (!open.page || pages[i].ControlCount > open.page->ControlCount))
      open.page = &pages[i];
  const plat::DialogTemplate *t =
      open.page ? plat::ResourceDialog(ResLoadDll(open.context), MAKEINTRESOURCEW(open.page->PageId)) : nullptr;
  if (!t) return false;
  plat::DialogTemplate shown = *t;
  shown.style = (shown.style | WS_VISIBLE) & ~WS_CHILD;
  open.context->activePageId = open.page->PageId;
  open.window = plat::ui::DialogCreateIndirect(shown, ResLoadDll(open.context), nullptr, PageDialogProc,
                                               reinterpret_cast<LPARAM>(open.context));
  plat::ui::ScriptPump();
  return open.window != nullptr;
}

void Close(OpenPage &open) {
  if (open.window) DestroyWindow(open.window);
  if (open.context) UiContextClose(open.context, UI_RELEASE_NOW);
  ContextCachePurge(TRUE);
  UiVariantsRemove();
}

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
  Clock::duration refreshTotal{}, floorTotal{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    PageRefresh(open.context, open.page, full);
    auto t1 = Clock::now();
    Floor(open);
    auto t2 = Clock::now();
    refreshTotal += t1 - t0;
    floorTotal += t2 - t1;
  }
  const double n = double(state.iterations());
  state.counters["controls"] = open.page->ControlCount;
  state.counters["refresh_us"] = std::chrono::duration<double, std::micro>(refreshTotal).count() / n;
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floorTotal).count() / n;
  state.counters["x_floor"] = double(refreshTotal.count()) / double(floorTotal.count());
  Close(open);
}

void BM_PageRefreshUnchanged(benchmark::State &state) { Compare(state, 0); }
BENCHMARK(BM_PageRefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_PageRefreshFull(benchmark::State &state) { Compare(state, 1); }
BENCHMARK(BM_PageRefreshFull)->Unit(benchmark::kMicrosecond);

}  // namespace
