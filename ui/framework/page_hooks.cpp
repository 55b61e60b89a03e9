/*
 * Offers page and control messages to a chain of hooks, and finds the page and control records
 * that belong to windows and ids. PageInitHook is asked first, then the rows of the context's hook
 * module table, and the first non-zero answer ends the walk. For control messages the rows are
 * compared with the interface's own table, so that hooks known not to take the message are passed
 * over; a separate query makes the same comparison without calling a hook. The look-ups return
 * pointers into the context's records, not copies, so a change made through them is seen by every
 * other user of the page table.
 */
#include "ui/framework/page_hooks.h"

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "settings/context_pages.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/hook_module_table.h"

LONG_PTR CtlHookChain(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  LONG_PTR answer = PageInitHook(context, page, control, message, wParam, lParam);
  if (answer || !context || !context->work || !context->work->hookModules) return answer;
  const HookModule *rows = context->work->hookModules;
  const DWORD count = context->work->hookModuleCount;
  // A control's message skips the interface's own hooks that never take it
  // (a row holding any other hook is always asked).
  const HookModule *own = nullptr;
  // For a page message these defaults hold: with ownRows at 0 the skip test below never applies,
  // and every row with a real hook is asked.
  unsigned takers = ~0u;
  DWORD ownRows = 0;
  if (control) {
    own = UiHookModuleTable();
    takers = UiHookRowsTakingControlMessage(message);
    // Only rows present in both tables can be compared, so the smaller count is the limit. Rows
    // beyond it are always asked.
    ownRows = count < HOOK_MODULE_COUNT ? count : DWORD(HOOK_MODULE_COUNT);
  }
  for (DWORD i = 0; i < count; ++i) {
    const HookMessageFn hook = rows[i].message;
    // Bit i of takers stands for row i. With takers 1011 in binary, row 2 is skipped, but only
    // while it still holds the interface's own hook; a different hook in that row is asked.
    if (i < ownRows && !(takers >> i & 1) && hook == own[i].message) continue;
    // A module without a message hook answers 0: no call needed.
    if (!hook || hook == HookMessageNone) continue;
    answer = hook(context, page, control, message, wParam, lParam, rows[i].state);
    if (answer) break;
  }
  return answer;
}

// This must stay in step with the skip test in CtlHookChain. If it answered false for a row the
// chain would ask, a caller relying on it would withhold a message from that hook.
bool CtlHooksMayTakeControlMessage(DriverContext *context, UINT message) {
  if (!context || !context->work || !context->work->hookModules) return false;
  const HookModule *rows = context->work->hookModules;
  const HookModule *own = UiHookModuleTable();
  const unsigned takers = UiHookRowsTakingControlMessage(message);
  for (DWORD i = 0; i < context->work->hookModuleCount; ++i) {
    const HookMessageFn hook = rows[i].message;
    if (!hook || hook == HookMessageNone) continue;
    // A row past the interface's table has nothing to be compared with, so it counts as a possible
    // taker.
    if (i >= HOOK_MODULE_COUNT || hook != own[i].message || (takers >> i & 1)) return true;
  }
  return false;
}

PageRecord *UiPages(DriverContext *context, int *count) {
  *count = 0;
  PageTable *table = context && context->pages ? ContextPagesOwn(context) : nullptr;
  if (!table || !table->rows) return nullptr;
  *count = table->count;
  return const_cast<PageRecord *>(table->rows);
}

PageRecord *CtlFindPageByHwnd(DriverContext *context, HWND window) {
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  // A page that was never opened has a null window, so a null argument would match it by mistake.
  if (!window) return nullptr;
  for (int i = 0; i < count; ++i)
    if (pages[i].PageWindow == window) return &pages[i];
  return nullptr;
}

ItemControl *CtlFindByHwnd(DriverContext *context, PageRecord *page, HWND window) {
  // A control without a window would match null in the same way.
  if (!window) return nullptr;
  auto search = [window](PageRecord &p) -> ItemControl * {
    for (int i = 0; p.Controls && i < p.ControlCount; ++i)
      if (p.Controls[i].Window == window) return &p.Controls[i];
    return nullptr;
  };
  if (page) return search(*page);
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  for (int i = 0; i < count; ++i)
    if (ItemControl *c = search(pages[i])) return c;
  return nullptr;
}

ItemControl *PageControlById(DriverContext *context, const PageRecord *page, WORD controlId) {
  // A null page would search them all.
  return page ? const_cast<ItemControl *>(GroupFindOptionByKey(context, page, controlId)) : nullptr;
}

ItemControl *CtlFindOnOpenPage(DriverContext *context, WORD pageId, WORD controlId, PageRecord **page) {
  PageRecord *found = GroupFind(context, pageId);
  if (page) *page = found;
  // The page record is handed out even when the answer is null, so a caller can tell an unopened
  // page from an unknown id.
  if (!found || !found->PageWindow) return nullptr;
  return PageControlById(context, found, controlId);
}
