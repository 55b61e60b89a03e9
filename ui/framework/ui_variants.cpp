#include "ui/framework/ui_variants.h"

#include "settings/settings_variants.h"
#include "settings/devmode_exchange.h"
#include "ui/framework/common_block.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_library_variants.h"
#include "ui/framework/ui_defaults.h"
#include "ui/framework/ui_rules.h"
#include "ui/pages/hook_module_table.h"
#include "ui/setup/bidi_ui.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/user_lists.h"

namespace {

SettingsVariants BuildVariants() {
  SettingsVariants v = {
      UiContextCreate,    UiContextClose,         UiMdWalkRules,  UiItemCheckValue,  UiQualityMacroLoad,
      UiDmApplyFreeSizePaper, UiFreeSizeDims,     UiAppendValueText, UiResetItems,   DmFillCommonBlock,
      DmRecordEnvironment,
      // The set-up's own writer of font substitution tables.
      nullptr, nullptr, nullptr, nullptr, UiFontsWriteTableEntries,
      // The quality list's save that also records the set's name.
      UiQualityListSaveKey,
      // The device query with the please-wait window of a sheet's refresh.
      BidiQueryPrinterWithUi,
  };
  v.hookModules = UiHookModuleTable();
  return v;
}

}  // namespace

void UiVariantsInstall() {
  static const SettingsVariants variants = BuildVariants();
  SettingsVariantsInstall(&variants);
}
void UiVariantsRemove() { SettingsVariantsInstall(nullptr); }
