// Stand-ins for the services of feature_services.h.
#include "data/model_tables.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_environment.h"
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

LPCWSTR HelpTopicFind(ULONGLONG helpId) {
  ExportStandInRecord("HelpTopicFind", {static_cast<long long>(helpId)});
  for (const HelpTopicRow *row = UiGetHelpTopicTable(); row && row->helpId; ++row)
    if (row->helpId == helpId) return row->path;
  return nullptr;
}
