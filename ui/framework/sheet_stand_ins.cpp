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

LONG_PTR CtlTextEditInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlNumberEditInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSpinInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSliderInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTrackbarInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTabInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTreeInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTextEditRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlNumberEditRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSpinRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlScrollBarRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSliderRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTrackbarRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTextEditCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlNumberEditCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlNumberEditMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlSpinMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlSliderMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTrackbarMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTabMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTreeMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }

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
