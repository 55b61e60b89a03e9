// Row 9 of the interface's hook-module table: the message hook routes each
// page to its dialog's handler; the command and event hooks answer what
// only a sheet asks and hand everything else to the library's module.
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/job_control.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/print_type_module.h"
#include "ui/setup/bidi_ui.h"

namespace {

// Three entry points that mostly pass work on. Messages are sorted by page id, so a new dialog
// needs a case there or it falls to PrintTypePagesMessage. Commands and events are compared with
// the few codes that need a window, and other codes go to LimitCommandHook and LimitEventHook. The
// command and event hooks find their window differently: the first through the context's active
// page, the second through the page named in the event record.
constexpr WORD kCmdQueryVersions = 250, kCmdRecheckRemembered = 324;
constexpr DWORD kEventCtrlShiftDoubleClick = 14;
constexpr WORD kItemCallSource = 726;
constexpr WORD kHiddenFunctionsPage = 1065;

// The shape of the record behind the event's void pointer. The field order must agree with what
// the sender of the event passes, as the cast checks nothing.
struct PageControlEvent {
  const PageRecord *page;
  ItemControl *control;
};

// Gives null when the active page has no record, so callers may end up passing a null window on.
HWND CurrentPageWindow(DriverContext *context) {
  const PageRecord *page = GroupFind(context, WORD(context->activePageId));
  return page ? static_cast<HWND>(page->PageWindow) : nullptr;
}

}  // namespace

LONG_PTR PrintTypeModuleMessage(DriverContext *context, void *pageRecord, void *controlRow, UINT message,
                                ULONG_PTR wParam, LONG_PTR lParam, void *) {
  auto *page = static_cast<PageRecord *>(pageRecord);
  auto *control = static_cast<ItemControl *>(controlRow);
  // Later code reads the page id and the context without testing them again.
  if (!context || !page) return 0;
  switch (page->PageId) {
    case 1019: return PrintTypeDialogMessage(context, page, control, message, wParam, lParam);
    case 4019:
    case 4020:
    case 4021:
    case 4022: return AuthenticationDialogsMessage(context, page, control, message, wParam, lParam);
    case 4029:
    case 1065: return DiskLimitDialogsMessage(context, page, control, message, wParam, lParam);
    default: return PrintTypePagesMessage(context, page, control, message, wParam, lParam);
  }
}

DWORD PrintTypeModuleQuery(DriverContext *context, WORD code, void *state) {
  if (code == kCmdQueryVersions) {
    BidiRefreshVersions(context, CurrentPageWindow(context));
    // Follows the version query, so that whatever reacts to the exchange finds the refreshed
    // versions.
    JcExchangeChanged(context, 1);
    return 1;
  }
  if (code == kCmdRecheckRemembered) {
    PageRecord *page = GroupFind(context, WORD(context->activePageId));
    const UiWorkArea *ui = UiWork(context);
    // Takes the control that the last command came from, on the page now active. If the page, the
    // work area or the control is missing nothing is checked, yet the command still counts as
    // answered.
    const ItemControl *control = page && ui ? GroupFindOptionByKey(context, page, ui->lastCommandId) : nullptr;
    if (control && control->Node) CtlCheckNode(context, page, control->Node);
    return 1;
  }
  return LimitCommandHook(context, code, state);
}

DWORD PrintTypeModuleEvent(DriverContext *context, DWORD code, void *record, void *state) {
  if (code != kEventCtrlShiftDoubleClick) return LimitEventHook(context, code, record, state);
  const auto *event = static_cast<const PageControlEvent *>(record);
  // An incomplete record, or a call source other than 1, ends here with 1: the event is answered
  // but no dialog opens.
  if (!event || !event->page || ItemGetValue(context, kItemCallSource) != 1) return 1;
  HWND window = static_cast<HWND>(event->page->PageWindow);
  if (SubDialogOpen(context, 4, kHiddenFunctionsPage, window) == IDOK) {
    HWND sheet = GetParent(window);
    // PSM_CHANGED needs the window of a page, so the sheet is asked which one is current. Marking
    // it changed enables the Apply button after an OK in the hidden-functions dialog; a cancelled
    // dialog leaves the sheet as it was.
    const auto current = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendMessageW(sheet, PSM_CHANGED, WPARAM(current), 0);
  }
  return 1;
}
