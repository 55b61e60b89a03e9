// Stand-in for the sub-dialogs' end of an action dialog's guard until the
// sub-dialogs land: records the forced ends (a failed file dialog's), not
// the page procedure's call at every message.
#include "ui/framework/export_services.h"
#include "ui/framework/file_dialog.h"

void SubDialogEndReset(DriverContext *, UINT message, WPARAM wParam, LPARAM, int force) {
  if (force) ExportStandInRecord("SubDialogEndReset", {message, static_cast<long long>(wParam), force});
}
