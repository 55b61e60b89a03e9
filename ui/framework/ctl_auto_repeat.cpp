// A step button held down (the left button or the space bar): one step on
// the press, then, after three ticks of a 100 ms timer, one step per tick
// while the pointer stays on the button, until the release posts the stop.
#include "ui/framework/ctl_hit_test.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 2;
constexpr UINT kRepeatPeriod = 100;
constexpr int kTicksBeforeRepeat = 3;

}  // namespace

void CtlAutoRepeat(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM startedBy) {
  HWND window = static_cast<HWND>(control->Window);
  HWND pageWindow = static_cast<HWND>(page->PageWindow);
  CtlStepButtonsApply(context, page, control);
  PostMessageW(pageWindow, WM_PAINT, 0, 0);
  if (!SetTimer(window, kRepeatTimer, kRepeatPeriod, nullptr)) return;
  int delay = kTicksBeforeRepeat;
  bool inside = true;
  // The loop waits for messages rather than polling; every message of the
  // thread that is not its own is dispatched, so handlers may re-enter.
  while (IsWindow(window)) {
    MSG m{};
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!WaitMessage()) break;  // nothing will ever come: the press ends
      continue;
    }
    if (m.message == kMsgAutoRepeat) break;
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE && m.hwnd && startedBy != WM_KEYDOWN) {
      POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      ClientToScreen(m.hwnd, &p);
      inside = CtlHitTest(page, p.x, p.y) == control;
    } else if (m.message == WM_TIMER) {
      if (delay > 0) {
        --delay;
      } else if (inside) {
        CtlStepButtonsApply(context, page, control);
        PostMessageW(pageWindow, WM_PAINT, 0, 0);
      }
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (IsWindow(window)) KillTimer(window, kRepeatTimer);
}
