// The batch-install step of a fresh context: a printer that the batch
// installer just set up hands its settings to the plug-ins once.
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/job_control.h"
#include "ui/framework/ui_context.h"
#include "ui/setup/setup_services.h"
#include "settings/work_area.h"

namespace {
constexpr DWORD kInstallChangeFlags = 14494;
constexpr WORD kItemUserCode = 203;  // qdmUserCode
}  // namespace

void UiBatchInstallStep(DriverContext *context) {
  if (!context || !context->work || context->work->openMode != 0) return;
  LPCWSTR ini = InstBatchIniPath(context);
  LPCWSTR section = GetIniSectionName(context);
  if (!InstIsDrvInstSet(ini, section)) return;
  JobCtlApplyFlags(context, kInstallChangeFlags);
  PluginNotify(context, kInstallChangeFlags);
  if (ItemLoadFromPrinterDataAlt(context->printer, context, ItemFindDescriptor(context, kItemUserCode)))
    PluginNotify(context, 1);
  InstMarkDrvInstSet(ini, section, 0);
}
