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

LONG_PTR CtlChoiceNext(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlListInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlComboInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlDrawnListInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlPresetListInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlPictureRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlListRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlComboRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlDrawnComboRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlListCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlComboCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlPresetListCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlDrawnListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlDrawnComboMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlCheckListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlPresetListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }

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
