// Stand-ins for the batch-install steps (see printer_init_stand_ins.h).
#include "ui/setup/printer_init_stand_ins.h"

#include "ui/framework/export_services.h"

// Each call is recorded by name, with its flags and type where it has them, and the context is
// ignored; a 0 from either batch step sends ApplyDefaults to InstApplyCommonDefaultRst.
int InstBatchSetup(DriverContext *) {
  ExportStandInRecord("InstBatchSetup");
  return ExportStandInAnswerOf("InstBatchSetup", 0);
}

int InstBatchApply(DWORD flags, DriverContext *, DWORD installPass) {
  ExportStandInRecord("InstBatchApply", {flags, installPass});
  return ExportStandInAnswerOf("InstBatchApply", 0);
}

int InstApplyCommonDefaultRst(DWORD flags, int installType, DriverContext *) {
  ExportStandInRecord("InstApplyCommonDefaultRst", {flags, installType});
  return 1;
}
