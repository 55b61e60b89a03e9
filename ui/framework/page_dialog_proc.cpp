/*
 * Turns the window messages of a page or dialog into work on its page record and controls.
 * WM_INITDIALOG brings the driver context, which is kept in DWLP_USER; later messages read it back
 * and find the page by its window, so anything that arrives earlier runs with both null. A message
 * passes first through the hook chain, which can end it, then through the switch for window-level
 * work, and what remains is offered to the controls in turn. The help menu and the delayed tip
 * keep their state in the UI work area between messages.
 */
#include "ui/framework/page_dialog_proc.h"

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_cell_size.h"
#include "ui/framework/ctl_hit_test.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr UINT kStringHelpMenu = 13775;
constexpr DWORD kHookEventCtrlShiftDblClick = 14;
// ContextMenu ignores a control with this bit when the click lands on the page window itself, and
// RightDoubleClick reports only controls that have it.
constexpr DWORD kNoRightDoubleClickFlag = 0x20000000;

// Lives on the stack of RightDoubleClick during the broadcast, so a receiver must not keep its
// address.
struct PageControlEvent {
  const PageRecord *page;
  ItemControl *control;
};

// Works without context or page, because Windows can ask for sizes before WM_INITDIALOG. A width
// or height of 0 in the row leaves the value Windows supplied. The result -1 means not answered,
// and the caller goes on with the normal route.
INT_PTR Measure(WPARAM wParam, LPARAM lParam) {
  if (CtlHookChain(nullptr, nullptr, nullptr, WM_MEASUREITEM, wParam, lParam) == 1) return TRUE;
  const CellSizeRow *row = CtlCellSize(LOWORD(wParam));
  auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
  if (!row || !m) return -1;
  if (row->width > 0) m->itemWidth = row->width;
  if (row->height > 0) m->itemHeight = row->height;
  return TRUE;
}

void PageInit(DriverContext *context, PageRecord *page, HWND window) {
  UiWorkArea *ui = UiWork(context);
  // Built once and kept in the UI work area, so later pages reuse it; only models with HTML help
  // need it.
  if (ui && UiModelFlag0(context) && !ui->helpMenu) {
    HMENU menu = CreatePopupMenu();
    WCHAR text[256] = {};
    ResGetString(context, kStringHelpMenu, text, 256, FALSE);
    AppendMenuW(menu, MF_STRING, kCmdContextHelp, text);
    ui->helpMenu = menu;
  }
  if (!page) return;
  if (ui) ui->layoutPending = 1;
  EnableWindow(window, FALSE);
  if (OsIsNt6OrLater())
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
  // A title from the dialog template is kept; only an empty one is replaced by the printer name.
  if (GetWindowTextLengthW(window) == 0) SetWindowTextW(window, GetPrinterNameCached(context));
  PagePropertyList(context, nullptr);
  // Has to come before the loop, which sets every SavedWndProc to null and so forgets what was
  // stored there.
  RestoreChildWindowProcs(context, window);
  for (int i = 0; page->Controls && i < page->ControlCount; ++i) {
    ItemControl &c = page->Controls[i];
    // Null when the template lacks this control; most routes then skip it.
    c.Window = GetDlgItem(window, c.ControlId);
    c.SavedWndProc = nullptr;
    CtlInitControl(context, page, &c);
  }
  // Posted, so the layout runs only after WM_INITDIALOG has returned and all the controls are
  // bound.
  PostMessageW(window, kMsgLayout, 0, 0);
}

void Paint(DriverContext *context, PageRecord *page, HWND window) {
  if (!page || !page->PageWindow) return;
  // With changes waiting the whole page is refreshed without BeginPaint. The caller returns FALSE,
  // so the default dialog procedure validates the window and the paint message does not repeat.
  if (ItemChangeMarksAny(context)) {
    PageRefresh(context, page, 0);
    return;
  }
  PAINTSTRUCT ps{};
  BeginPaint(window, &ps);
  const bool empty = ps.rcPaint.right <= ps.rcPaint.left || ps.rcPaint.bottom <= ps.rcPaint.top;
  if (!empty) PageRefresh(context, page, 0);
  EndPaint(window, &ps);
}

void ShowHelpMenu(UiWorkArea *ui, HWND window, HWND target, LPARAM position) {
  if (!ui || !ui->helpMenu) return;
  // Stored before the menu opens: the choice arrives later as kCmdContextHelp, and PageOnCommand
  // reads the target from here.
  ui->helpMenuTarget = target;
  TrackPopupMenu(static_cast<HMENU>(ui->helpMenu), TPM_RIGHTBUTTON, GET_X_LPARAM(position), GET_Y_LPARAM(position),
                 0, window, nullptr);
}

void ContextMenu(DriverContext *context, PageRecord *page, HWND window, HWND clicked, LPARAM position) {
  UiWorkArea *ui = UiWork(context);
  const bool html = UiModelFlag0(context) != 0;
  // A click reported for the page itself can still lie over a control, for example a disabled one,
  // so the control is looked up by screen position.
  if (clicked == window) {
    if (!page) return;
    ItemControl *c = CtlHitTest(page, GET_X_LPARAM(position), GET_Y_LPARAM(position));
    if (!c || (c->CtlFlags & kNoRightDoubleClickFlag)) return;
    if (html) {
      if (c->HelpId) ShowHelpMenu(ui, window, static_cast<HWND>(c->Window), position);
    } else {
      ContextHelpShow(window, static_cast<HWND>(c->Window), WM_CONTEXTMENU);
    }
    return;
  }
  // WinHelp gets any child window that was clicked, even one that belongs to no control of the
  // page. HTML help needs a known control with a help id and the two low state bits clear.
  if (!html) {
    ContextHelpShow(window, clicked, WM_CONTEXTMENU);
    return;
  }
  ItemControl *c = page ? CtlFindByHwnd(context, page, clicked) : nullptr;
  if (c && (c->CtlState & 0x3) == 0 && c->HelpId) ShowHelpMenu(ui, window, clicked, position);
}

void DelayedTip(DriverContext *context, HWND window) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !ui->tipTimer) return;
  // A window timer repeats until it is killed, so it is stopped first and the tip gets one attempt
  // per start, even if a test below fails.
  KillTimer(window, ui->tipTimer);
  ui->tipTimer = 0;
  HWND target = static_cast<HWND>(ui->tipTarget);
  ItemControl *c = CtlFindByHwnd(context, nullptr, target);
  if (!c || !target) return;
  RECT r{};
  // These types are asked for the rectangle of their dropped list instead of the window's own.
  // Both rectangles are in screen coordinates, as is the cursor position they are compared with.
  if (c->Type == 43 || c->Type == 45 || c->Type == 48)
    SendMessageW(target, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
  else
    GetWindowRect(target, &r);
  POINT p{};
  GetCursorPos(&p);
  if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) return;
  HWND focusParent = GetParent(GetFocus());
  HWND parent = GetParent(target);
  // The focus must be in a sibling of the target or one level higher, so no tip appears while
  // another window has the focus. With no focus window the parent is null and the tip is dropped
  // too.
  if (!focusParent || (focusParent != parent && focusParent != GetParent(parent))) return;
  ShowWindow(static_cast<HWND>(ui->tipWindow), SW_SHOWNOACTIVATE);
  TipPaint(context);
}

void Mouse(DriverContext *context, PageRecord *page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!page) return;
  // The control that holds the capture comes first, so a drag goes on reaching it when the cursor
  // has left it. Only without one does the position decide.
  ItemControl *c = CtlFindByHwnd(context, page, GetCapture());
  if (!c) {
    POINT p{};
    GetCursorPos(&p);
    c = CtlHitTest(page, p.x, p.y);
  }
  UiWorkArea *ui = UiWork(context);
  // The control gets the message before the tip is considered. The tip stays while the mouse is on
  // the control it belongs to; any other move that no control takes hides it.
  if (c && (CtlMouseMessage(context, page, c, message, wParam, lParam) == 1 || (ui && c->ControlId == ui->tipControlId)))
    return;
  if (message == WM_MOUSEMOVE) TipHide(context, nullptr, window, 0, 0);
}

void RightDoubleClick(DriverContext *context, PageRecord *page) {
  // GetKeyState is negative while a key is down, so both Ctrl and Shift must be held.
  if (!page || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) >= 0) return;
  POINT p{};
  GetCursorPos(&p);
  ItemControl *c = CtlHitTest(page, p.x, p.y);
  if (!c || !(c->CtlFlags & kNoRightDoubleClickFlag)) return;
  PageControlEvent event{page, c};
  HookBroadcastEvent(context, kHookEventCtrlShiftDblClick, &event);
}

INT_PTR RouteToControls(DriverContext *context, PageRecord *page, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  // A message no control's hooks or type take (the page font, say) is
  // answered at once.
  if (!page || !CtlRouteMayTake(context, message)) return FALSE;
  // These two messages carry a control id in wParam and go only to that control. Others are
  // offered to one control after another until one returns 1.
  const bool byId = message == WM_MEASUREITEM || message == WM_DRAWITEM;
  for (int i = 0; page->Controls && i < page->ControlCount; ++i) {
    ItemControl &c = page->Controls[i];
    if (!c.Window && message != WM_MEASUREITEM) continue;
    if (byId && c.ControlId != LOWORD(wParam)) continue;
    if (CtlMouseMessage(context, page, &c, message, wParam, lParam) != 1) continue;
    // For these messages the dialog procedure must return the brush itself, so the value left in
    // DWLP_MSGRESULT is passed on; TRUE would be taken as a brush handle.
    if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX)
      return GetWindowLongPtrW(window, DWLP_MSGRESULT);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    const INT_PTR measured = Measure(wParam, lParam);
    if (measured == TRUE) return TRUE;
  }
  DriverContext *context = nullptr;
  PageRecord *page = nullptr;
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    context = reinterpret_cast<DriverContext *>(lParam);
    if (context) {
      // The window is not yet linked to a page, so the page comes from activePageId, which must be
      // set before the dialog is created. Storing the window in it lets later messages find it by
      // handle.
      page = GroupFind(context, WORD(context->activePageId));
      if (page) {
        page->PageWindow = window;
        UiWorkArea *ui = UiWork(context);
        // Only the first page to open while the id is 0 is recorded.
        if (ui && ui->applyPageId == 0) ui->applyPageId = page->PageId;
      }
      PagePropertyList(context, nullptr);
    }
  } else {
    context = reinterpret_cast<DriverContext *>(GetWindowLongPtrW(window, DWLP_USER));
    page = context ? CtlFindPageByHwnd(context, window) : nullptr;
  }
  UiWorkArea *ui = UiWork(context);
  // Recorded before the hook chain runs, so it is current even when a hook ends the command.
  if (message == WM_COMMAND && ui) ui->lastCommandId = LOWORD(wParam);
  SubDialogEndReset(context, message, wParam, lParam, 0);
  if (CtlHookChain(context, page, nullptr, message, wParam, lParam) == 1) {
    PageRefresh(context, page, 0);
    // A paint taken by a hook still returns FALSE, so the default procedure validates the window;
    // otherwise Windows would keep sending WM_PAINT.
    return message == WM_PAINT ? FALSE : TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      if (context) PageInit(context, page, window);
      return TRUE;
    case WM_COMMAND: return context ? PageOnCommand(context, page, window, wParam, lParam) : FALSE;
    case WM_NOTIFY: {
      TipHide(context, nullptr, window, 0, 0);
      // The apply's answer stands in DWLP_MSGRESULT whether or not a control
      // takes the notification too.
      const INT_PTR answered =
          context && lParam ? PageOnNotify(context, page, window, reinterpret_cast<const NMHDR *>(lParam)) : FALSE;
      const INT_PTR routed = RouteToControls(context, page, window, message, wParam, lParam);
      return answered ? TRUE : routed;
    }
    case WM_PAINT: Paint(context, page, window); return FALSE;
    case WM_ERASEBKGND:
      TipHide(context, nullptr, window, 0, 0);
      if (page && page->PageWindow) PageRefresh(context, page, 0);
      return FALSE;
    case WM_NCPAINT: return FALSE;
    case WM_HELP: {
      TipHide(context, nullptr, window, 0, 0);
      const auto *info = reinterpret_cast<const HELPINFO *>(lParam);
      ContextHelpShow(window, info ? static_cast<HWND>(info->hItemHandle) : nullptr, WM_HELP);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      TipHide(context, nullptr, window, 0, 0);
      ContextMenu(context, page, window, reinterpret_cast<HWND>(wParam), lParam);
      return TRUE;
    case WM_TIMER: DelayedTip(context, window); return FALSE;
    case WM_MOUSEMOVE: case WM_LBUTTONUP: case WM_RBUTTONUP:
      Mouse(context, page, window, message, wParam, lParam);
      return FALSE;
    case WM_LBUTTONDBLCLK: return FALSE;
    case WM_RBUTTONDBLCLK: RightDoubleClick(context, page); return FALSE;
    case kMsgConflictLater: {
      auto *c = page ? const_cast<ItemControl *>(GroupFindOptionByKey(context, page, WORD(wParam))) : nullptr;
      // wParam names the control and lParam the conflict. The focus returns to the control after
      // the message has been shown, so the user can correct the value there.
      if (c && lParam) {
        CtlConflictMessage(context, reinterpret_cast<void *>(lParam), window);
        if (c->Window) SetFocus(static_cast<HWND>(c->Window));
      }
      return FALSE;
    }
    case kMsgLayout: PageLayoutControls(context, window); return FALSE;
  }
  return RouteToControls(context, page, window, message, wParam, lParam);
}
