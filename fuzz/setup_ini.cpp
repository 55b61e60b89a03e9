// The INI files the set-up reads at install are outside input: the install
// defaults (KT00C170.ini), the printer's settings INI and the shipped
// defaults can hold anything an installer or a user wrote. The input's
// text becomes one of them and the set-up steps over that file run: the
// install defaults, the carry-over and seeding of the user lists. Whatever
// the text holds, the steps end, the open settings keep their shape and
// the seeding leaves them as they were. Input: a selector byte (which file,
// which steps), then the INI text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/settings_layout.h"
#include "fuzz_machine.h"
#include "fuzz_ui_context.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/install_defaults.h"
#include "ui/setup/list_seeding.h"

namespace {

DriverContext *gContext = nullptr;
std::vector<uint8_t> gShipped;  // the shipped defaults as installed
std::u16string gShippedPath;

std::vector<uint8_t> ReadAll(LPCWSTR path) {
  std::vector<uint8_t> bytes;
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  uint8_t chunk[4096];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got) bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(h);
  return bytes;
}

DriverContext *SetupContext() {
  if (gContext) return gContext;
  gContext = vornfuzz::UiSetupContext();
  gShippedPath = GetCommonIniPath(gContext);
  gShipped = ReadAll(gShippedPath.c_str());
  vornfuzz::Check(!gShipped.empty());
  return gContext;
}

// The file the input becomes.
enum Target : uint8_t { kInstallDefaults, kSettingsIni, kShippedIni, kTargetCount };

std::u16string TargetPath(Target target, DriverContext *context) {
  WCHAR path[kPathCapacity] = {};
  switch (target) {
    case kInstallDefaults: JoinSettingsDirPath(path, kPathCapacity, kInstallDefaultsIni, context); break;
    case kSettingsIni: lstrcpynW(path, GetDriverIniPath(context), kPathCapacity); break;
    default: lstrcpynW(path, gShippedPath.c_str(), kPathCapacity); break;
  }
  return path;
}

// The steps, each over the files as the input left them; a new step is a
// new row.
using Step = void (*)(DriverContext *context);
void ApplyInstallDefaults(DriverContext *context) {
  vornfuzz::Check(InstDefaultsApply(nullptr, context) == 1);
  // The recorded code always fits its field.
  const InstallDefaults *d = InstDefaultsOf(context);
  vornfuzz::Check(d && d->userCode[8] == 0);
}
void WriteInstallDefaults(DriverContext *context) { InstDefaultsWrite(nullptr, context); }
void CarryOver(DriverContext *context) {
  std::u16string ini = GetDriverIniPath(context);
  InstCarryOverLists(ini.c_str(), gShippedPath.c_str(), context);
  InstApplyDefaultRstFreeSizes(ini.c_str(), gShippedPath.c_str(), context);
}
void Seed(DriverContext *context) {
  std::vector<BYTE> before(context->settings, context->settings + context->work->settingsBytes);
  InstSeedUserLists(context);
  // The open settings are the same afterwards; only the INI changed.
  vornfuzz::Check(std::memcmp(before.data(), context->settings, before.size()) == 0);
}
constexpr Step kSteps[] = {ApplyInstallDefaults, WriteInstallDefaults, CarryOver, Seed};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  SetupContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = SetupContext();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  const Target target = Target(selector % kTargetCount);
  const std::u16string path = TargetPath(target, context);
  if (path.empty() || !vornfuzz::PutFile(path.c_str(), data, size)) return 0;

  std::vector<BYTE> saved(context->settings, context->settings + context->work->settingsBytes);
  // Bits 2-5 choose the steps (none chosen: all of them).
  const unsigned chosen = (selector >> 2) & 0xF;
  for (size_t i = 0; i < sizeof kSteps / sizeof kSteps[0]; ++i)
    if (!chosen || (chosen & (1u << i))) kSteps[i](context);

  const auto *now = reinterpret_cast<const DEVMODEW *>(context->settings);
  const auto *before = reinterpret_cast<const DEVMODEW *>(saved.data());
  vornfuzz::Check(now->dmSize == before->dmSize && now->dmDriverExtra == before->dmDriverExtra);
  // The next input starts from the installed state.
  std::memcpy(context->settings, saved.data(), saved.size());
  vornfuzz::PutFile(gShippedPath.c_str(), gShipped.data(), gShipped.size());
  for (Target t : {kInstallDefaults, kSettingsIni}) DeleteFileW(TargetPath(t, context).c_str());
  return 0;
}
