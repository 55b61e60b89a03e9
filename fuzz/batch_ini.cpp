// The batch-install INI "VORN.ini" is outside input: an administrator (or
// anyone who can write the system directory's file) decides its text. The
// input becomes that file, with the model printer's section header in
// front unless the selector says otherwise, and the batch steps run over
// it: the set-up, the default settings file's apply and the identity keys.
// Whatever it holds, the steps end, the open settings keep their shape,
// the identity keys are consumed and no network key is left in the file.
// Input: a selector byte, then the INI text. VORN_FUZZ_ACP chooses the
// ANSI code page (the test build runs 932 as well).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "fuzz_ui_context.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/batch_install.h"

namespace {

DriverContext *gContext = nullptr;
std::u16string gIni;
std::string gHeader;

DriverContext *BatchContext() {
  if (gContext) return gContext;
  gContext = vornfuzz::UiSetupContext();
  WCHAR ini[kPathCapacity] = {};
  vornfuzz::Check(InstBatchIniPathFill(ini)[0] != 0);
  gIni = ini;
  gHeader = "[";
  for (LPCWSTR p = GetIniSectionName(gContext); p && *p; ++p) gHeader += char(*p < 0x80 ? *p : '?');
  gHeader += "]\r\n";
  return gContext;
}

bool KeyGone(LPCWSTR section, LPCWSTR key) {
  WCHAR value[8] = {};
  GetPrivateProfileStringW(section, key, u"*", value, 8, gIni.c_str());
  return value[0] == u'*' && value[1] == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  vornfuzz::CodePageFromEnvironment();
  BatchContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = BatchContext();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  std::vector<uint8_t> text;
  if (!(selector & 1)) text.assign(gHeader.begin(), gHeader.end());
  text.insert(text.end(), data, data + size);
  if (!vornfuzz::PutFile(gIni.c_str(), text.data(), text.size())) return 0;

  std::vector<BYTE> saved(context->settings, context->settings + context->work->settingsBytes);
  LPCWSTR section = GetIniSectionName(context);
  switch ((selector >> 1) % 3) {
    case 0:
      InstBatchSetup(context);
      break;
    case 1:
      InstBatchApply(0, context, (selector >> 3) & 1);
      break;
    default:
      InstUserIdentity(gIni.c_str(), section, context);
      break;
  }
  // The identity keys are consumed by the set-up and the identity step.
  if ((selector >> 1) % 3 != 1) {
    for (LPCWSTR key : {u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName",
                        u"SetAuthenticationSecureMode", u"SetAuthenticationMode"})
      vornfuzz::Check(KeyGone(section, key));
  }
  const auto *now = reinterpret_cast<const DEVMODEW *>(context->settings);
  const auto *before = reinterpret_cast<const DEVMODEW *>(saved.data());
  vornfuzz::Check(now->dmSize == before->dmSize && now->dmDriverExtra == before->dmDriverExtra);
  // The next input starts from the installed state.
  std::memcpy(context->settings, saved.data(), saved.size());
  return 0;
}
