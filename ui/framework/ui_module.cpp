#include "ui/framework/ui_module.h"

#include <atomic>

#include "model/model_image_cache.h"
#include "settings/context_cache.h"
#include "settings/sync.h"
#include "ui/framework/picture_memo.h"
#include "ui/framework/ui_variants.h"

namespace {
std::atomic<HMODULE> gModule{nullptr};
}  // namespace

HMODULE UiModuleHandle() { return gModule.load(); }

void UiModuleAttach(HMODULE module) {
  gModule.store(module);
  SyncInit();
  UiVariantsInstall();
}

void UiModuleDetach() {
  MdImageCacheFreeAll();
  PictureMemoClear();
  // The cached contexts are freed by this library's release, which knows
  // its own part of their work areas.
  ContextCachePurge(TRUE);
  SyncTerm();
  UiVariantsRemove();
  gModule.store(nullptr);
}
