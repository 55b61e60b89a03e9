/*
 * Forwards each call to the settings-library variant chosen for the user interface, handing
 * arguments and results through unchanged. The functions hold no state and check nothing
 * themselves, so null handling and limits are those of the function called.
 */
#include "ui/framework/ui_library_variants.h"

#include "model/paper_geometry.h"
#include "settings/checked_writes.h"
#include "settings/devmode_merge.h"
#include "settings/paper_setters.h"
#include "settings/resource_strings.h"
#include "ui/setup/setup_services.h"

int UiItemCheckValue(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                     const MdImKeyword *keyword, DriverContext *context) {
  return ItemCheckValueRules(descriptor, itemId, value, keyword, context);
}

// The settings-file loader is handed in as a function, so the settings library calls back into the
// set-up code.
void UiQualityMacroLoad(DriverContext *context) { QualityMacroLoadWith(context, true, RstLoadSettingsFile); }

BOOL UiDmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int mode) {
  return DmApplyFreeSizePaperKeepExchange(paperId, itemId, context, devmode, mode);
}

int UiFreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperCode, int flag) {
  return FreeSizeDimsExchangingAll(context, size, paperCode, flag);
}

void UiAppendValueText(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity) {
  ResAppendValueTextCutByCharacters(context, stringId, buffer, capacity);
}
