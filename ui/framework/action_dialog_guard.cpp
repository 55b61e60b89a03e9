// The guard that keeps a keyword's action dialog from opening twice ends
// with the dialog: at its OK, Cancel, Yes, No or Close, at a sheet's apply
// or reset, or when forced (a file dialog that failed).
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

bool EndsDialog(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const UINT code = reinterpret_cast<const NMHDR *>(lParam)->code;
    return code == PSN_APPLY || code == PSN_RESET;
  }
  if (message != WM_COMMAND) return false;
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
    case IDYES:
    case IDNO:
    case IDCLOSE: return true;
  }
  return false;
}

}  // namespace

void SubDialogEndReset(DriverContext *context, UINT message, WPARAM wParam, LPARAM lParam, int force) {
  if (!context || !(force || EndsDialog(message, wParam, lParam))) return;
  if (UiWorkArea *ui = UiWork(context)) {
    ui->actionDialogOpen = 0;
    ui->actionDialogNode = nullptr;
  }
}
