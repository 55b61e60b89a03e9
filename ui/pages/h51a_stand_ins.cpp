// Stand-ins for the services of h51a_stand_ins.h.
#include "ui/pages/h51a_stand_ins.h"

#include "data/model_tables.h"
#include "ui/framework/export_services.h"

void StatusTextBuild(DriverContext *, PageRecord *, ItemControl *control) {
  ExportStandInRecord("StatusTextBuild", {control ? control->ControlId : 0});
}
