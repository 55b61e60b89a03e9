// Stand-ins for the services of feature_services.h.
#include "data/model_tables.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_environment.h"
#include "ui/pages/feature_services.h"

int PresetFindByName(DriverContext *, LPCWSTR, int preferred) {
  ExportStandInRecord("PresetFindByName", {preferred});
  return ExportStandInAnswerOf("PresetFindByName", -1);
}

int PresetCheckDuplicate(DriverContext *, HWND, int index) {
  ExportStandInRecord("PresetCheckDuplicate", {index});
  return ExportStandInAnswerOf("PresetCheckDuplicate", -1);
}

LPCWSTR HelpTopicFind(ULONGLONG helpId) {
  ExportStandInRecord("HelpTopicFind", {static_cast<long long>(helpId)});
  for (const HelpTopicRow *row = UiGetHelpTopicTable(); row && row->helpId; ++row)
    if (row->helpId == helpId) return row->path;
  return nullptr;
}
