/*
 * Keeps the table of replaceable operations that the settings library calls through. Readers take
 * the table from an atomic pointer, which refers either to the constant library table or to a
 * merged copy in static storage. An install lays the caller's non-null entries over the library's,
 * writes the result into that copy and then publishes it. The release stores pair with the acquire
 * load, so a reader that sees the pointer also sees the filled table.
 */
#include "settings/settings_variants.h"

#include <atomic>

#include "model/paper_geometry.h"
#include "model/rule_walker.h"
#include "settings/checked_writes.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/paper_setters.h"
#include "settings/resource_strings.h"
#include "storage/item_persistence.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

void LibraryContextClose(DriverContext *context, WORD disposal) { ContextDestroy(context, disposal); }

// The entries are matched to the fields of SettingsVariants by position, so both orders must
// change together. Several neighbours share one function type (resetItems, fillCommonBlock,
// recordEnvironment), and swapping those would still compile.
constexpr SettingsVariants kLibraryVariants = {
    ContextCreateEx,
    LibraryContextClose,
    MdWalkRules,
    ItemCheckValueFull,
    DmUserMacroQualityImport,
    DmApplyFreeSizePaper,
    FreeSizeDims,
    ResAppendValueText,
    DmSetItemDefaults,
    DmResetCommonBlock,
    DmEnvRefresh,
    RstImportFileLibrary,
    DmApplyOutPaperSizeLibrary,
    QualityListLoadByKey,
    nullptr,  // the library's hook table
    FontsWriteTableEntries,
    QualityListExport,
};

// Installed once at load time, read by every thread afterwards.
SettingsVariants gInstalled = kLibraryVariants;
// Starts at the library table, so a lookup before any install already finds working operations.
std::atomic<const SettingsVariants *> gCurrent{&kLibraryVariants};

template <typename F>
void Keep(F &target, F given) {
  if (given) target = given;
}

}  // namespace

const SettingsVariants &SettingsVariantsGet() { return *gCurrent.load(std::memory_order_acquire); }

void SettingsVariantsInstall(const SettingsVariants *variants) {
  if (!variants) {
    gCurrent.store(&kLibraryVariants, std::memory_order_release);
    return;
  }
  // The merge starts from the library's table and not from the last install: an entry given
  // earlier but null now goes back to the library's version.
  SettingsVariants merged = kLibraryVariants;
  Keep(merged.contextCreate, variants->contextCreate);
  Keep(merged.contextClose, variants->contextClose);
  Keep(merged.walkRules, variants->walkRules);
  Keep(merged.checkValue, variants->checkValue);
  Keep(merged.qualityMacroLoad, variants->qualityMacroLoad);
  Keep(merged.applyFreeSizePaper, variants->applyFreeSizePaper);
  Keep(merged.freeSizeDims, variants->freeSizeDims);
  Keep(merged.appendValueText, variants->appendValueText);
  Keep(merged.resetItems, variants->resetItems);
  Keep(merged.fillCommonBlock, variants->fillCommonBlock);
  Keep(merged.recordEnvironment, variants->recordEnvironment);
  Keep(merged.importFile, variants->importFile);
  Keep(merged.applyOutPaper, variants->applyOutPaper);
  Keep(merged.qualityListLoadByKey, variants->qualityListLoadByKey);
  Keep(merged.hookModules, variants->hookModules);
  Keep(merged.fontTableWrite, variants->fontTableWrite);
  Keep(merged.qualityListSaveKey, variants->qualityListSaveKey);
  // New readers are sent to the constant table while gInstalled is being rewritten.
  gCurrent.store(&kLibraryVariants, std::memory_order_release);
  gInstalled = merged;
  gCurrent.store(&gInstalled, std::memory_order_release);
}
