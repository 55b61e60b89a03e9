// Stand-in for the sub-dialogs' end of an action dialog's guard until the
// sub-dialogs land: records the call.
#include "ui/framework/export_services.h"
#include "ui/framework/file_dialog.h"

void SubDialogEndReset(DriverContext *, UINT message, WPARAM wParam, LPARAM, int force) {
  ExportStandInRecord("SubDialogEndReset", {message, static_cast<long long>(wParam), force});
}
