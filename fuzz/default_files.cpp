// A default settings file is outside input: the batch install names one of
// the user's, and the printer's settings INI, which names its own, can hold
// anything a user wrote. The input's text becomes the printer's default
// settings file; the quality-set installer runs over it with the flags the
// selector gives, and the preset list is rebuilt from it. Whatever it
// lists, both end, write only inside the settings folders, keep the open
// settings as they were and leave the quality list within its bounds.
// Input: a selector byte (the installer's flags), then the file's text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "fuzz_ui_context.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/default_settings_files.h"
#include "ui/setup/user_lists.h"

namespace {

DriverContext *gContext = nullptr;
std::u16string gSetup;

DriverContext *SetupContext() {
  if (gContext) return gContext;
  gContext = vornfuzz::UiSetupContext();
  WCHAR folder[kPathCapacity] = {};
  vornfuzz::Check(GetSettingsDirectory(folder, kPathCapacity, gContext) != 0);
  gSetup = std::u16string(folder) + u"\\FUZZDEF.rst";
  vornfuzz::Check(IniWriteString(GetIniSectionName(gContext), u"DefaultRst", gSetup.c_str(),
                                 GetDriverIniPath(gContext)) != FALSE);
  return gContext;
}

// The installer's flags by the selector's bits: register, copy, merge,
// delete, install pass, no merge into existing work copies.
DWORD Flags(uint8_t selector) {
  const DWORD bits[] = {QUALITY_INST_REGISTER, QUALITY_INST_COPY,    QUALITY_INST_MERGE,
                        QUALITY_INST_DELETE,   QUALITY_INST_INSTALL, QUALITY_INST_NO_MERGE};
  DWORD flags = 0;
  for (int i = 0; i < 6; ++i)
    if (selector & (1u << i)) flags |= bits[i];
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  SetupContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = SetupContext();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  if (!vornfuzz::PutFile(gSetup.c_str(), data, size)) return 0;
  std::vector<BYTE> saved(context->settings, context->settings + context->work->settingsBytes);

  const int answer = InstQualityFiles(gSetup.c_str(), GetRsdSectionName(context), Flags(selector), context);
  vornfuzz::Check(answer == 0 || answer == 1);
  vornfuzz::Check(QualityGetCount(context) <= kQualityListLimit);
  if (selector & 0x80) UiPresetInstallDefaults(context, 0);
  vornfuzz::Check(PresetGetCount(context) <= 16);
  vornfuzz::Check(std::memcmp(saved.data(), context->settings, saved.size()) == 0);

  // The next input starts from an empty list.
  std::memcpy(context->settings, saved.data(), saved.size());
  QualityResetCount(context);
  SetListClear(context);
  return 0;
}
