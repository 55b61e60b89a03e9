/*
 * Fills one table of this library's own operations and hands its address to the settings library,
 * so that calls made through the table reach these versions. Removal hands over null in its place.
 */
#include "rendering_variants.h"

#include "free_size_variants.h"
#include "rendering_context.h"
#include "settings/settings_variants.h"

namespace {

BOOL ApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int) {
  return GrDmApplyFreeSizePaper(paperId, itemId, context, devmode);
}

SettingsVariants BuildVariants() {
  SettingsVariants v{};
  v.contextCreate = GrContextCreateEx;
  v.contextClose = GrContextDestroy;
  v.qualityMacroLoad = GrApplyUserMacro;
  v.applyFreeSizePaper = ApplyFreeSizePaper;
  v.freeSizeDims = GrFreeSizeDims;
  v.resetItems = GrResetItemsToModelDefaults;
  v.importFile = GrRstImportFile;
  v.applyOutPaper = GrDmApplyFreeSizeOutPaper;
  v.hookModules = GrHookModuleTable();
  return v;
}

}  // namespace

void GrVariantsInstall() {
  // Static because only its address is handed over: the table has to outlive this call.
  static const SettingsVariants variants = BuildVariants();
  SettingsVariantsInstall(&variants);
}
void GrVariantsRemove() { SettingsVariantsInstall(nullptr); }
