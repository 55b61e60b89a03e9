#include "settings/settings_variants.h"

#include <atomic>

#include "model/rule_walker.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"

namespace {

void LibraryContextClose(DriverContext *context, WORD disposal) { ContextDestroy(context, disposal); }

constexpr SettingsVariants kLibraryVariants = {
    ContextCreateEx,
    LibraryContextClose,
    MdWalkRules,
    DmSetItemDefaults,
    DmResetCommonBlock,
    DmEnvRefresh,
};

// Installed once at load time, read by every thread afterwards.
SettingsVariants gInstalled = kLibraryVariants;
std::atomic<const SettingsVariants *> gCurrent{&kLibraryVariants};

}  // namespace

const SettingsVariants &SettingsVariantsGet() { return *gCurrent.load(std::memory_order_acquire); }

void SettingsVariantsInstall(const SettingsVariants *variants) {
  if (!variants) {
    gCurrent.store(&kLibraryVariants, std::memory_order_release);
    return;
  }
  SettingsVariants merged = kLibraryVariants;
  if (variants->contextCreate) merged.contextCreate = variants->contextCreate;
  if (variants->contextClose) merged.contextClose = variants->contextClose;
  if (variants->walkRules) merged.walkRules = variants->walkRules;
  if (variants->resetItems) merged.resetItems = variants->resetItems;
  if (variants->fillCommonBlock) merged.fillCommonBlock = variants->fillCommonBlock;
  if (variants->recordEnvironment) merged.recordEnvironment = variants->recordEnvironment;
  gCurrent.store(&kLibraryVariants, std::memory_order_release);
  gInstalled = merged;
  gCurrent.store(&gInstalled, std::memory_order_release);
}
