// What a print server delivers is outside input: its settings INI is merged
// into the queue's own and its devmode may replace the queue's. A fuzzed
// downloaded settings INI goes through MgmtApplyServerIni and a fuzzed
// server devmode through SyncFetchDevmode, on a terminal server whose
// scripted management component answers for the server.
// Input: two length bytes (big-endian) of the INI's size, the INI, then the
// devmode as its difference from the queue's own (so that zeros are a
// devmode the check takes, and each flipped bit a damaged one).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/components/mgmt/include/mgmt_server.h"
#include "data/settings_sizes.h"
#include "fuzz_machine.h"
#include "model_printer.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/devmode_layout.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/mgmt_services.h"
#include "ui/framework/export_services.h"
#include "ui/setup/mgmt_sync.h"

namespace {

DriverContext *g_context = nullptr;
std::u16string g_downloaded, g_local, g_work;

void Broken(const char *what) {
  std::fprintf(stderr, "server sync set-up failed: %s\n", what);
  std::abort();
}

// The queue's list values must point at plain files of the work directory.
void CheckList(const char *countKey, const char *format, UINT bound) {
  std::u16string key(countKey, countKey + std::strlen(countKey));
  LPCWSTR section = GetIniSectionName(g_context);
  const UINT count = IniGetInt(section, key.c_str(), 0, g_local.c_str());
  vornfuzz::Check(count <= bound);
  for (UINT i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, format, unsigned(i));
    key.assign(name, name + std::strlen(name));
    WCHAR value[260] = {};
    IniGetString(section, key.c_str(), u"", value, 260, g_local.c_str());
    const std::u16string path = value;
    vornfuzz::Check(path.size() > g_work.size() + 1 && path.compare(0, g_work.size(), g_work) == 0 &&
                    path[g_work.size()] == u'\\' && path.find(u'\\', g_work.size() + 1) == std::u16string::npos);
  }
}

std::string Hex(const uint8_t *data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) text += {digits[data[i] >> 4], digits[data[i] & 15]};
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::MachineSetUp();
  plat::MachineProfile profile = plat::MachineGet();
  profile.productType = VER_NT_SERVER;
  profile.terminalServer = true;
  if (!plat::MachineSave(profile)) Broken("terminal server");
  OsQueryReset();
  HKEY key = nullptr;
  const DWORD one = 1;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, MGMT_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
          ERROR_SUCCESS ||
      RegSetValueExW(key, u"XMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4) != ERROR_SUCCESS)
    Broken("component flag");
  RegCloseKey(key);
  if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "XMBIDISS.dll", plat::kSystemDirectory))
    Broken("XMBIDISS.dll");
  HANDLE printer = vorntest::OpenModelPrinter();
  if (!printer) Broken("model printer");
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Model Printer");
  info.pDriverName = const_cast<LPWSTR>(vorntest::kModelDriverName);
  g_context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
  if (!g_context) Broken("context");
  if (SetPrinterDataW(printer, const_cast<LPWSTR>(u"DurnelConnection"), REG_BINARY, const_cast<BYTE *>(
                          reinterpret_cast<const BYTE *>(&one)), 4) != ERROR_SUCCESS)
    Broken("connection");
  WCHAR path[260];
  if (!MgmtDownloadedIniPath(g_context, path)) Broken("downloaded INI path");
  g_downloaded = path;
  g_local = GetDriverIniPath(g_context);
  if (GetWorkDirectory(path, 260, g_context) == 0) Broken("work directory");
  g_work = path;
  if (!plat::CreateDirectories(g_downloaded.substr(0, g_downloaded.rfind(u'\\')).c_str()) ||
      !plat::CreateDirectories(g_local.substr(0, g_local.rfind(u'\\')).c_str()) ||
      !plat::CreateDirectories(u"C:\\ProgramData\\TAVEN"))
    Broken("folders");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t iniSize = 0;
  if (size >= 2) {
    iniSize = size_t(data[0]) << 8 | data[1];
    data += 2;
    size -= 2;
  }
  if (iniSize > size) iniSize = size;
  const size_t devmodeSize = size - iniSize;
  if (devmodeSize > 4096) return 0;
  std::vector<uint8_t> devmodeBytes(data + iniSize, data + size);
  for (size_t i = 0; i < devmodeSize && i < DmTotalSize(); ++i) devmodeBytes[i] ^= g_context->settings[i];
  const uint8_t *devmode = devmodeBytes.data();

  IniWriteString(GetIniSectionName(g_context), nullptr, nullptr, g_local.c_str());
  vornfuzz::Check(vornfuzz::PutFile(g_downloaded.c_str(), data, iniSize));
  const std::string description = "type 18\nprinter SRVQ\ndevmode " + std::to_string(devmodeSize) + " " +
                                  Hex(devmode, devmodeSize) + "\n";
  vornfuzz::Check(vornfuzz::PutFile(MGMT_SERVER_FILE, reinterpret_cast<const uint8_t *>(description.data()),
                                    description.size()));
  const std::vector<BYTE> settings(g_context->settings, g_context->settings + g_context->work->settingsBytes);

  MgmtOperation op;
  if (MgmtStart(&op, g_context)) MgmtApplyServerIni(op.table, g_context);
  MgmtEnd(&op);
  // The imports run on a saved copy of the settings, restored afterwards.
  vornfuzz::Check(std::memcmp(settings.data(), g_context->settings, settings.size()) == 0);
  CheckList("Count", "PresetList%u", 16);
  CheckList("QualityCount", "QualityList%u", 8);

  std::vector<BYTE> buffer(DmTotalSize(), 0);
  BYTE type = 0;
  if (SyncFetchDevmode(g_context, buffer.data(), &type)) {
    vornfuzz::Check(devmodeSize == DmTotalSize() && DmIsOwnDevmodeNoVersion(buffer.data(), buffer.size()));
    vornfuzz::Check(std::memcmp(buffer.data(), devmode, devmodeSize) == 0);
  }
  return 0;
}
