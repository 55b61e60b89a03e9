// Stand-ins for the services of feature_services.h.
#include "ui/framework/export_services.h"
#include "ui/pages/feature_services.h"

int PresetFindByName(DriverContext *, LPCWSTR, int preferred) {
  ExportStandInRecord("PresetFindByName", {preferred});
  return ExportStandInAnswerOf("PresetFindByName", -1);
}

int PresetCheckDuplicate(DriverContext *, HWND, int index) {
  ExportStandInRecord("PresetCheckDuplicate", {index});
  return ExportStandInAnswerOf("PresetCheckDuplicate", -1);
}
