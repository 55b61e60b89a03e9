// Least bodies of the later Parts' operations that the page framework
// calls; each answers as its own failure path does. Each goes when its
// own code lands.
#include "data/model_tables.h"
#include "ui/framework/page_marks.h"
#include "ui/framework/sheet_services.h"

namespace {

WNDPROC SavedProcOf(HWND window) {
  auto *control = reinterpret_cast<ItemControl *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return control ? reinterpret_cast<WNDPROC>(control->SavedWndProc) : nullptr;
}

}  // namespace


LRESULT CtlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC saved = SavedProcOf(window);
  return saved ? CallWindowProcW(saved, window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CtlMarkIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC replaced = MarkReplacedProc(window);
  return replaced ? CallWindowProcW(replaced, window, message, wParam, lParam)
                  : DefWindowProcW(window, message, wParam, lParam);
}


void TipShow(DriverContext *, ItemControl *, HWND, int, int, int) {}
void TipHide(DriverContext *, ItemControl *, HWND, int, int) {}
void TipPaint(DriverContext *) {}
