// Stand-ins for the services of sync_stand_ins.h.
#include "ui/setup/sync_stand_ins.h"

#include "ui/framework/export_services.h"

int PresetSaveFileAt(DriverContext *, int n) {
  ExportStandInRecord("PresetSaveFileAt", {n});
  return ExportStandInAnswerOf("PresetSaveFileAt", 0);
}
