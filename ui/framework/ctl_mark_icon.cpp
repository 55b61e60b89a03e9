// The mark beside a disabled or locked control: the hand over it, and a
// click (or the space bar) explains why the control cannot be used. What
// a mark replaced and whether it just took the focus are kept on the mark
// window itself, so that marks of several pages and sheets never mix.
#include "data/model_tables.h"
#include "model/feature_switches.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/page_marks.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_alerts.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Runs as the window procedure of the mark and passes what it does not finish to the procedure it
// replaced. The driver context is found through the parent page and the control through the mark's
// own user data, so no global state is needed. Hovering sets the hand cursor and captures the
// mouse, leaving releases it, and a click or the space bar ends in Explain. A window property
// carries the focus gain from the focus message to the next paint.
constexpr char16_t kFocusedMark[] = u"VornMarkFocused";
constexpr WORD kMarkPicture = 7006;
constexpr WORD kFeatureLocks = 2;
constexpr DWORD kTextChars = 1025;

LRESULT Default(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a recorded procedure the system default takes over, so every message still gets an
  // answer.
  WNDPROC replaced = MarkReplacedProc(window);
  return replaced ? CallWindowProcW(replaced, window, message, wParam, lParam)
                  : DefWindowProcW(window, message, wParam, lParam);
}

DriverContext *ContextOf(HWND mark) {
  HWND page = GetParent(mark);
  return page ? reinterpret_cast<DriverContext *>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
}

ItemControl *ControlOf(HWND mark) { return reinterpret_cast<ItemControl *>(GetWindowLongPtrW(mark, GWLP_USERDATA)); }

void SetCursorId(DriverContext *context, bool pressed) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  // The cursor is exchanged only if the expected one is showing, so a cursor set by someone else
  // stays untouched.
  HCURSOR from = static_cast<HCURSOR>(pressed ? ui->cursor8000 : ui->cursor8001);
  if (from && GetCursor() == from) SetCursor(static_cast<HCURSOR>(pressed ? ui->cursor8001 : ui->cursor8000));
}

bool Paint(HWND window) {
  DriverContext *context = ContextOf(window);
  ItemControl *control = ControlOf(window);
  PageRecord *page = context ? GroupFind(context, WORD(context->activePageId)) : nullptr;
  // These tests come before BeginPaint: on false the caller hands WM_PAINT to the default
  // procedure, which must still find the update region intact.
  if (!context || !control || !page) return false;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  UiDrawPictureThemed(context, page, control, dc, &client, 0, 0, kMarkPicture, 0, FALSE);
  if (GetPropW(window, kFocusedMark) && GetFocus() == window) {
    DrawFocusRect(dc, &client);
    // The property is used up by the paint that draws the rectangle. DrawFocusRect inverts pixels,
    // so drawing it twice over the same picture would remove it.
    RemovePropW(window, kFocusedMark);
  }
  EndPaint(window, &ps);
  return true;
}

void Explain(HWND window) {
  DriverContext *context = ContextOf(window);
  ItemControl *control = ControlOf(window);
  if (!context || !control || !context->work) return;
  // The lock text needs the feature switch and one of the two lock signs; in any other case the
  // control's note text is shown.
  const bool locked =
      CfgIsFeatureOn(kFeatureLocks) && ((control->MarkBits & 0x1) || UiCtlInfoMarkShown(context, control));
  WCHAR *text = context->work->textBuffer;
  ResGetString(context, locked ? control->LockStringId : control->NoteStringId, text, kTextChars - 1, FALSE);
  MessageBoxW(static_cast<HWND>(control->Window), text, GetPrinterNameCached(context), MB_ICONINFORMATION);
}

}  // namespace

LRESULT CtlMarkIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCPAINT: return 0;
    case WM_SETFOCUS: SetPropW(window, kFocusedMark, reinterpret_cast<HANDLE>(1)); [[fallthrough]];
    case WM_KILLFOCUS: {
      RECT r{};
      GetWindowRect(window, &r);
      HWND page = GetParent(window);
      // The two points are the corners of the rectangle, moved from screen to page coordinates so
      // that the page repaints the area behind the mark as well.
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&r), 2);
      InvalidateRect(page, &r, TRUE);
      InvalidateRect(window, nullptr, TRUE);
      break;
    }
    case WM_PAINT:
      if (Paint(window)) return 0;
      break;
    case WM_NCHITTEST: {
      RECT r{};
      GetWindowRect(window, &r);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UiWorkArea *ui = UiWork(ContextOf(window));
      if (!ui || p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) break;
      // While the hand is showing this is skipped, so savedCursor keeps the cursor from before the
      // hover and is not overwritten with the hand itself. The capture makes moves outside the
      // mark arrive here, which is how WM_MOUSEMOVE notices that the pointer has left.
      if (GetCursor() != ui->cursor8000) {
        ui->savedCursor = SetCursor(static_cast<HCURSOR>(ui->cursor8000));
        SetCapture(window);
      }
      return HTCLIENT;
    }
    case WM_MOUSEMOVE: {
      RECT r{};
      GetClientRect(window, &r);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&r, p)) return 1;
      ReleaseCapture();
      break;
    }
    case WM_LBUTTONDOWN: SetCursorId(ContextOf(window), true); break;
    case WM_KEYUP:
      if (wParam != VK_SPACE) break;
      [[fallthrough]];
    case WM_LBUTTONUP:
      // The hand goes back to its normal shape first, because the message box in Explain blocks
      // until it is answered.
      SetCursorId(ContextOf(window), false);
      Explain(window);
      break;
    // Window properties have to be removed before the window is gone.
    case WM_DESTROY: RemovePropW(window, kFocusedMark); break;
    default: break;
  }
  return Default(window, message, wParam, lParam);
}
