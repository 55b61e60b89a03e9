/*
 * Steps from context through work and ui to sheet; null links give null.
 */
#include "ui/framework/sheet_state.h"

#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "ui/framework/ui_work_area.h"

UiSheetState *UiSheet(DriverContext *context) {
  return context && context->work && context->work->ui ? &context->work->ui->sheet : nullptr;
}
