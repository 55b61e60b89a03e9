// Stand-ins for the services of feature_services.h.
#include "ui/framework/export_services.h"
#include "ui/pages/feature_services.h"

// Offered every page and control message: only the calls without a context
// (the document event) are recorded, so that the record stays readable.
LONG_PTR PageInitHook(DriverContext *context, PageRecord *, ItemControl *, UINT message, WPARAM, LPARAM) {
  if (!context) ExportStandInRecord("PageInitHook", {message});
  return ExportStandInAnswerOf("PageInitHook", 0);
}

void LayoutChoicesRefresh(DriverContext *) { ExportStandInRecord("LayoutChoicesRefresh"); }
void PresetChoicesRefresh(DriverContext *) { ExportStandInRecord("PresetChoicesRefresh"); }
void TrayChoicesRefresh(DriverContext *) { ExportStandInRecord("TrayChoicesRefresh"); }
void PaperChoicesRefresh(DriverContext *) { ExportStandInRecord("PaperChoicesRefresh"); }
void OutputChoicesRefresh(DriverContext *) { ExportStandInRecord("OutputChoicesRefresh"); }
void StampChoiceReset(DriverContext *) { ExportStandInRecord("StampChoiceReset"); }

int SettingsFileInUse(DriverContext *, LPCWSTR) {
  ExportStandInRecord("SettingsFileInUse");
  return ExportStandInAnswerOf("SettingsFileInUse", 0);
}

int PresetFindByName(DriverContext *, LPCWSTR, int preferred) {
  ExportStandInRecord("PresetFindByName", {preferred});
  return ExportStandInAnswerOf("PresetFindByName", -1);
}

int PresetCheckDuplicate(DriverContext *, HWND, int index) {
  ExportStandInRecord("PresetCheckDuplicate", {index});
  return ExportStandInAnswerOf("PresetCheckDuplicate", -1);
}
