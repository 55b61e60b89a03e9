// The one subclass procedure of every item control's window: what the
// pages add to the standard controls, message by message. Whatever it does
// not take goes to the procedure the control replaced.
#include "ui/framework/ctl_window_proc.h"

#include "data/ui_page_tables.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/hook_dispatch.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_picture.h"
#include "ui/framework/ctl_scroll.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kPictureType = 2;
constexpr WORD kDrawnListType = 47;
constexpr WORD kCheckListType = 49;
constexpr WORD kIconListType = 50;
constexpr WORD kNumberEditType = 63;
constexpr WORD kSliderType = 84;
constexpr WORD kPreviewPicture = 2039;
constexpr WORD kStepKind = 5;
constexpr DWORD kNoArrowStepFlag = 0x200000;
constexpr DWORD kAnnouncedFlag = 0x20000000;

void ShowPressedCursor(DriverContext *context) {
  const UiWorkArea *ui = UiWork(context);
  // GetCursor returns null while no cursor is set, so an unset cursor8000 would match it without
  // the test. The swap happens only where cursor8000 is already showing.
  if (ui && ui->cursor8000 && GetCursor() == ui->cursor8000) SetCursor(static_cast<HCURSOR>(ui->cursor8001));
}

// Siblings above the control that do not enclose it are left out of the
// paint; enclosing ones (group boxes) are painted under it.
void ExcludeUpperSiblings(HWND window, HDC dc) {
  RECT own{};
  GetWindowRect(window, &own);
  for (HWND s = GetWindow(window, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV)) {
    if (!IsWindowVisible(s)) continue;
    RECT r{};
    GetWindowRect(s, &r);
    if (r.left <= own.left && r.top <= own.top && r.right >= own.right && r.bottom >= own.bottom) continue;
    // Screen coordinates become offsets from the control's corner: with the control at (100,50), a
    // sibling at (110,60)-(130,80) is cut out as (10,10)-(30,30).
    ExcludeClipRect(dc, r.left - own.left, r.top - own.top, r.right - own.left, r.bottom - own.top);
  }
}

LRESULT Paint(DriverContext *context, PageRecord *page, ItemControl *control, HWND window) {
  UiWorkArea *ui = UiWork(context);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (dc) ExcludeUpperSiblings(window, dc);
  // The DC is shared through the work area and is good only between BeginPaint and EndPaint, so it
  // is cleared before EndPaint; for a slider it is cleared even before the hooks and painters run.
  if (ui) ui->paintDC = dc;
  if (control->Type == kPictureType) {
    CtlPictureListPaint(context, page, control, nullptr, nullptr);
  } else {
    if (ui) ui->paintDC = nullptr;
    // The value starts at 0, so unless a hook changes it the slider is painted the normal way
    // round.
    HookControlValueEvent event{control, 0};
    HookBroadcastEvent(context, HOOK_EVT_DENSITY_SCROLL, &event);
    if (event.value) CtlSliderPaintMirrored(context, page, control);
    else CtlSliderPaintNormal(context, page, control);
  }
  if (ui) ui->paintDC = nullptr;
  EndPaint(window, &ps);
  return 0;
}

// True tells Windows the background is done, so the default erase is skipped, even when there was
// no brush and nothing was filled. Of the pictures, only control 2039 and those without an id are
// taken.
bool EraseBackground(DriverContext *context, ItemControl *control, HWND window, HDC dc) {
  const bool picture = control->Type == kPictureType && (control->ControlId == kPreviewPicture || !control->ControlId);
  if (control->Type != kIconListType && control->Type != kDrawnListType && !picture) return false;
  const UiWorkArea *ui = UiWork(context);
  HBRUSH brush = nullptr;
  // Disabled is tested first, so a disabled drawn list gets the face brush, not white.
  if (CtlDisabled(control)) brush = ui ? static_cast<HBRUSH>(ui->faceBrush) : nullptr;
  else if (control->Type == kDrawnListType) brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  else brush = ui ? static_cast<HBRUSH>(ui->whiteBrush) : nullptr;
  RECT r{};
  GetClientRect(window, &r);
  if (brush && dc) FillRect(dc, &r, brush);
  return true;
}

bool CursorIsOurs(DriverContext *context) {
  const UiWorkArea *ui = UiWork(context);
  HCURSOR c = GetCursor();
  return ui && c && (c == ui->cursor8000 || c == ui->cursor8001);
}

// A `break` leads on to the replaced procedure at the end, while a `return` keeps the message from
// it; a case that does its work and breaks therefore adds to the standard behaviour.
LRESULT Dispatch(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, UINT message,
                 WPARAM wParam, LPARAM lParam) {
  const WORD type = control->Type;
  bool handled = false;
  LRESULT result = 0;
  switch (message) {
    case WM_KILLFOCUS:
      if (type == kNumberEditType) CtlTypeMessage(context, page, control, message, wParam, lParam);
      if (type == kSliderType) InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_PAINT:
      if (type == kPictureType || type == kSliderType) return Paint(context, page, control, window);
      break;
    case WM_ERASEBKGND:
      if (EraseBackground(context, control, window, reinterpret_cast<HDC>(wParam))) return 1;
      break;
    case WM_SETCURSOR:
      // Default processing could put back the class cursor. Windows sends WM_NCHITTEST before
      // WM_SETCURSOR, so one of these cursors set while hit testing stays up.
      if (CursorIsOurs(context)) return 1;
      break;
    case WM_NCHITTEST:
      result = CtlHover(context, page, control, lParam, &handled);
      if (handled) return result;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && CtlIsStepButton(control)) {
        // The keyboard's own repeats of a held space bar (bit 30: the key
        // was down) would end the running repetition: only the press starts it.
        if (!(lParam & 0x40000000)) {
          ShowPressedCursor(context);
          // Posted, not called, so the button's own handling of the press finishes before the
          // repetition starts.
          PostMessageW(window, kMsgAutoRepeat, WM_KEYDOWN, 0);
        }
        break;
      }
      if ((wParam == VK_UP || wParam == VK_DOWN) && type == kNumberEditType && !(control->CtlFlags & kNoArrowStepFlag)) {
        result = CtlNumericStep(context, page, control, UINT(wParam), &handled);
        if (handled) return result;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && CtlIsStepButton(control)) {
        result = CtlReleaseActivate(context, page, control, message, wParam, lParam, &handled);
        if (handled) return result;
      }
      break;
    case WM_CHAR:
      if (type == kCheckListType) CtlTypeMessage(context, page, control, message, wParam, lParam);
      if (CtlCharSwallowed(context, control, UINT(wParam))) return 0;
      break;
    case WM_MOUSEMOVE:
      if (GetKeyState(VK_LBUTTON) < 0) ShowPressedCursor(context);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (message == WM_LBUTTONDOWN) ShowPressedCursor(context);
      // A quick second press can arrive as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so both
      // start the repetition; otherwise that press would not repeat.
      if (CtlIsStepButton(control)) PostMessageW(window, kMsgAutoRepeat, message, 0);
      if (type == kSliderType) return CtlSliderGuard(context, page, control, message, wParam, lParam);
      break;
    case WM_LBUTTONUP:
      result = CtlReleaseActivate(context, page, control, message, wParam, lParam, &handled);
      if (handled) return result;
      break;
    case WM_RBUTTONDOWN:
      // A right press while the left button is held posts a left release at the same point, as if
      // the button had been let go.
      if (GetKeyState(VK_LBUTTON) < 0) PostMessageW(window, WM_LBUTTONUP, wParam, lParam);
      break;
    case WM_RBUTTONDBLCLK:
      // A control the page announces on a right double-click takes the
      // pointer itself (it has a tip): the page is told as if it had.
      if (control->CtlFlags & kAnnouncedFlag) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The page takes the point in its own client coordinates: (5,5) in a control whose client
        // area starts at (40,20) in the page is passed as (45,25).
        MapWindowPoints(window, static_cast<HWND>(page->PageWindow), &p, 1);
        SendMessageW(static_cast<HWND>(page->PageWindow), message, wParam, MAKELPARAM(p.x, p.y));
      }
      break;
    case WM_PASTE:
      if (CtlPasteRefused(context, control)) return 0;
      break;
    case kMsgAutoRepeat:
      // A wParam of 0 starts nothing here. Either way the message ends here and does not reach the
      // replaced procedure.
      if (wParam && CtlIsStepButton(control)) CtlAutoRepeat(context, page, control, wParam);
      return 0;
    default: break;
  }
  return CtlDefault(control, window, message, wParam, lParam);
}

}  // namespace

bool CtlIsStepButton(const ItemControl *control) {
  return control && control->Type == 21 && CtlGetTypeData(control, kStepKind);
}

LRESULT CtlDefault(ItemControl *control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto saved = reinterpret_cast<WNDPROC>(control->SavedWndProc);
  // The saved value must go through CallWindowProcW: Windows may hand out a handle instead of a
  // function address, which a direct call cannot use.
  return saved ? CallWindowProcW(saved, window, message, wParam, lParam)
               : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CtlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *control = reinterpret_cast<ItemControl *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Without the ItemControl there is no saved procedure to call either, so the message is dropped.
  // The user data must therefore be set before this procedure is installed.
  if (!control) return 0;
  HWND pageWindow = GetParent(window);
  auto *context = reinterpret_cast<DriverContext *>(pageWindow ? GetWindowLongPtrW(pageWindow, DWLP_USER) : 0);
  PageRecord *page = context ? CtlFindPageByHwnd(context, pageWindow) : nullptr;
  // While the parent carries no context or its page is not found, the control behaves as a
  // standard one.
  if (!context || !page) return CtlDefault(control, window, message, wParam, lParam);
  // The hooks come before the control's own handling: exactly 1 ends the message with result 0,
  // and any other value lets Dispatch run.
  if (CtlHookChain(context, page, control, message, wParam, lParam) == 1) return 0;
  return Dispatch(context, page, control, window, message, wParam, lParam);
}
