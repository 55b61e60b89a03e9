// The feature hooks every page and control message is offered to, and the
// look-ups from windows to the context's page and control records.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// PageInitHook first; when it answers 0, each hook module's message hook in
// row order with its state, until one answers non-zero. The answer of the
// last hook asked.
LONG_PTR CtlHookChain(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                      LPARAM lParam);

// Whether the chain may act on a control's message: false when every row
// holds none of the message hooks or the interface's own that never takes
// it (the page initialisation hook takes no control's message).
bool CtlHooksMayTakeControlMessage(DriverContext *context, UINT message);

// The page whose window it is; null when none.
PageRecord *CtlFindPageByHwnd(DriverContext *context, HWND window);
// The control whose window it is, among the page's controls or, with a null
// page, all controls of all pages in table order; null when none.
ItemControl *CtlFindByHwnd(DriverContext *context, PageRecord *page, HWND window);
// The page's first control with the dialog-item id, to be changed; null when
// none or without a page.
ItemControl *PageControlById(DriverContext *context, const PageRecord *page, WORD controlId);
// The open page with the id and its control with the dialog-item id; null
// when the page was never opened or has no such control.
ItemControl *CtlFindOnOpenPage(DriverContext *context, WORD pageId, WORD controlId, PageRecord **page);
// Every page of the context's own table (null when it cannot be had) and
// its count.
PageRecord *UiPages(DriverContext *context, int *count);
