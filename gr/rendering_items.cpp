// The rendering build's settings-file import and the operations that load
// settings through it, its reset of the items to the model's defaults, and
// the bidi result taken from the stored switch.
#include "rendering_context.h"

#include "free_size_variants.h"
#include "settings/devmode_exchange.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/language.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

// The imported free sizes keep their own names in the slots; the closing
// merge is this library's, and qdmAdjustMode is left as it is around it.
constexpr RstImportSteps kImportSteps = {GrFreeSizeItemsToSlot, GrFreeSizeSrcItemsToSlot, GrDmMerge, false,
                                          nullptr, nullptr, false};

}  // namespace

int GrRstImportFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return RstImportFileWith(printer, path, flags, context, &kImportSteps);
}

// Takes 160 as list number 128; the merges of this library never ask for
// the user-set name, so none is set.
void GrApplyUserMacro(DriverContext *context) { QualityMacroLoadWith(context, true, GrRstImportFile); }

void GrQualityListLoadByKey(DriverContext *context, LPCWSTR key) {
  WCHAR path[260];
  // The entry names a file the user chose: taken only inside the settings
  // folders, as every saved list is.
  if (context && key && SavedListFilePath(context, key, nullptr, path, false)) {
    GrRstImportFile(context->printer, path, LIST_CLASS_QUALITY, context);
  }
}

void GrResetItemsToModelDefaults(DriverContext *context) {
  UiResetItemsToModelDefaults(context, HelpFileLanguageId);
}

void GrBidiResultFromStoredFlag(DriverContext *context) {
  if (!context) return;
  if (BidiStoredSwitchOn(context)) {
    DmSetBidiResultOn(context);
  } else {
    DmSetBidiResultOff(context);
  }
}
