#include "rendering_variants.h"

#include "free_size_variants.h"
#include "rendering_context.h"
#include "settings/settings_variants.h"

namespace {

BOOL ApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int) {
  return GrDmApplyFreeSizePaper(paperId, itemId, context, devmode);
}

constexpr SettingsVariants kGrVariants = {
    GrContextCreateEx, GrContextDestroy, nullptr, nullptr, GrApplyUserMacro, ApplyFreeSizePaper, GrFreeSizeDims, nullptr,
    nullptr, nullptr, nullptr,
};

}  // namespace

void GrVariantsInstall() { SettingsVariantsInstall(&kGrVariants); }
void GrVariantsRemove() { SettingsVariantsInstall(nullptr); }
