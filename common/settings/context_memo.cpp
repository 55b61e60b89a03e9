// The context's memo of rebuilt answers (settings/context_memo.h).
#include "settings/context_memo.h"

#include <cstring>

#include "model/eval_plan.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

// Allocates on first use and keeps the pointer in the work area, so later calls share one memo.
// The zero fill matters: zero flags and ids mark entries that hold nothing yet.
ContextMemo *ContextMemoOf(DriverContext *context) {
  if (!context || !context->work) return nullptr;
  WorkArea *work = context->work;
  if (!work->memo) work->memo = static_cast<ContextMemo *>(GlobalAlloc(GPTR, sizeof(ContextMemo)));
  return work->memo;
}

// The plan is a separate allocation reached only through the memo, so it must go first.
void ContextMemoFree(WorkArea *work) {
  if (!work) return;
  if (work->memo) MdEvalPlanFree(work->memo->evalPlan);
  GlobalFree(work->memo);
  work->memo = nullptr;
}

OptionListMemo *ContextMemoList(ContextMemo *memo, const void *keyword, WORD itemId) {
  if (!memo || !keyword) return nullptr;
  for (OptionListMemo &list : memo->lists) {
    if (list.keyword == keyword && list.itemId == itemId) return &list;
  }
  // Slots are reused in turn: with two lists, a third keyword overwrites the first one's.
  OptionListMemo &list = memo->lists[memo->nextList++ % (sizeof memo->lists / sizeof memo->lists[0])];
  std::memset(&list, 0, sizeof list);
  list.keyword = keyword;
  list.itemId = itemId;
  return &list;
}

void ContextMemoNamesFrom(DriverContext *context, OptionListMemo *list, HMODULE library) {
  const DWORD loads = context->work->resourceLoads;
  if (list->library == library && list->libraryLoads == loads) return;
  // Only the name bit is cleared; device codes do not depend on the library and stay valid.
  for (OptionMemoEntry &entry : list->entries) entry.flags &= WORD(~MEMO_NAME_KNOWN);
  list->library = library;
  list->libraryLoads = loads;
}
