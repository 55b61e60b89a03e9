// A page of the document sheet shown as a sheet shows it, laid out, for the
// benchmarks of the printer interface's pages and controls.
#pragma once

#include "bench_model_printer.h"
#include "data/model_tables.h"
#include "plat/dialog.h"
#include "plat/machine.h"
#include "plat/resource_file.h"
#include "plat/ui_script.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/resource_strings.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace bench {

struct ShownPage {
  DriverContext *context = nullptr;
  PageRecord *page = nullptr;
  HWND window = nullptr;
};

// Opens a sheet context of the model printer and shows the page that
// pick(pages, count) chooses; false when any step fails (ClosePage still
// undoes the rest).
template <typename Pick>
bool ShowPage(ShownPage &open, Pick pick) {
  HANDLE printer = PrepareModelMachine();
  if (!printer) return false;
  plat::MachineSetTick(1000);
  UiVariantsInstall();
  open.context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  if (!open.context) return false;
  int count = 0;
  PageRecord *pages = UiPages(open.context, &count);
  open.page = pages ? pick(pages, count) : nullptr;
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

inline void ClosePage(ShownPage &open) {
  if (open.window) DestroyWindow(open.window);
  if (open.context) UiContextClose(open.context, UI_RELEASE_NOW);
  ContextCachePurge(TRUE);
  UiVariantsRemove();
}

}  // namespace bench
