// The preset list lives in the settings INI, which users can write, and is
// read and written by the sheets and by the privileged rewrite of every
// preset: the INI is the input's text, and the preset operations run over
// it. Whatever the entries say, no file outside the settings folders is
// written, and a preset made writable names a file that may be used.
// Input: a selector byte (preset index in the low five bits, the operation
// in the high three), then the INI text.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/saved_slots.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/export_services.h"
#include "ui/setup/presets.h"

namespace {

constexpr char16_t kOutside[] = u"C:\\Elsewhere\\keep.rst";
constexpr char kOutsideText[] = "[Model Printer]\r\nRstVersion=330\r\nRstMachine=106\r\n";

std::string FileText(LPCWSTR path) {
  std::string host, text;
  if (!plat::ToHostPath(path, host)) return text;
  FILE *f = std::fopen(host.c_str(), "rb");
  if (!f) return text;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  DriverContext *context = vornfuzz::ModelContext();
  // The settings folder, where the settings INI and the user files live.
  WCHAR folder[260];
  vornfuzz::Check(GetSettingsDirectory(folder, 260, context) != 0);
  CreateDirectoryW(folder, nullptr);
  CreateDirectoryW(u"C:\\Elsewhere", nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  const int n = int(selector & 0x1F) - 8;  // -8 .. 23: outside the list too
  vornfuzz::Check(vornfuzz::PutFile(kOutside, reinterpret_cast<const uint8_t *>(kOutsideText),
                                    sizeof kOutsideText - 1));
  LPCWSTR ini = GetDriverIniPath(context);
  vornfuzz::Check(vornfuzz::PutFile(ini, data, size));

  std::vector<BYTE> saved(context->settings, context->settings + context->work->settingsBytes);
  switch (selector >> 5) {
    case 0: PresetSelect(context, n); break;
    case 1: PresetEnsureUserFile(context, n); break;
    case 2: PresetIsWritable(context, n); break;
    case 3: PresetSaveNames(context, n); break;
    case 4: PresetLoadDefaultCopy(context, n); break;
    case 5: PresetSaveFileAt(context, n); break;
    case 6: PresetRefreshAll(context); break;
    default: {
      PresetEnsureUserFile(context, n);
      PresetSaveNames(context, n);
      PresetSelect(context, n);
    }
  }
  vornfuzz::Check(FileText(kOutside) == kOutsideText);
  if ((selector >> 5) == 1 && n >= 0 && n < 16) {
    WCHAR key[64], path[260];
    PresetFormatKey(key, n, PRESET_KEY_PATH);
    vornfuzz::Check(PresetReadPath(context, key, path) || !path[0] || !PresetIsWritable(context, n));
  }

  // The next input starts from the same settings and no user files.
  std::memcpy(context->settings, saved.data(), saved.size());
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  plat::ui::DialogLogsReset();
  WCHAR folder[260];
  const UINT length = GetSettingsDirectory(folder, 260, context);
  for (int i = 0; length && length + 14 < 260 && i < 4; ++i) {
    WCHAR path[260];
    lstrcpynW(path, folder, 260);
    const char16_t name[] = {u'\\', u'u', u's', u'e', u'r', u'0', u'0', u'0', char16_t(u'0' + i), u'.', u'r', u's', u't', 0};
    lstrcpynW(path + length, name, 14);
    DeleteFileW(path);
  }
  return 0;
}
