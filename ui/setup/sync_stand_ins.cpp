// Stand-ins for the services of sync_stand_ins.h.
#include "ui/setup/sync_stand_ins.h"

#include "ui/framework/export_services.h"

// Computed, state 0: the queue's settings are the machine-wide ones.
int InstUserCopyState(HANDLE, WORD *state, const PRINTER_INFO_2W *) {
  ExportStandInRecord("InstUserCopyState");
  if (state) *state = WORD(ExportStandInAnswerOf("InstUserCopyState.state", 0));
  return ExportStandInAnswerOf("InstUserCopyState", 1);
}
