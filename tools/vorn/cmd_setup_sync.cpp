// vorn setup sync PRINTER --server FILE: the printer's synchronisation with
// the scripted print server of FILE, on the machine made a terminal server
// for the run: the download at install, the merge a sheet's open makes,
// the management component's call log and the printer's lists afterwards.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "checked_file.h"
#include "mgmt_server.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "storage/bidi_switches.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/setup/mgmt_sync.h"
#include "cmd_setup.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// Runs the printer's synchronisation once from end to end and prints what it left behind.
// VornSetupSync checks the server description, places it and an empty log in the machine, switches
// the machine profile to a terminal server, and reopens the printer under that profile.
// PrepareMachine and SetUpLikeATerminalServerInstall then have to run before the download, and the
// download before the merge. The steps share state through the machine's files, registry and
// printer data, which ReadMachineLog and PrintLists read back at the end. The saved profile is put
// back on each path after the switch has succeeded.
constexpr size_t kServerFileMaxBytes = size_t(4) << 20;

// A path that cannot be mapped and a log that cannot be opened both give an empty string, so the
// caller then prints no call lines.
std::string ReadMachineLog() {
  std::string host;
  if (!plat::ToHostPath(MGMT_SERVER_LOG, host)) return {};
  std::ifstream in(host, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool PutMachineFile(LPCWSTR path, const std::string &bytes) {
  std::u16string folder(path);
  // Cuts at the last backslash, so C:\a\b.txt gives the folder C:\a; the path must contain a
  // backslash, or resize would throw.
  folder.resize(folder.rfind(u'\\'));
  std::string host;
  if (!plat::CreateDirectories(folder.c_str()) || !plat::ToHostPath(path, host)) return false;
  // Truncation lets an empty byte string serve to clear an existing file, which is how the log is
  // emptied before a run.
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

// What an install on a terminal server leaves before a user opens the
// printer: the machine-wide settings INI stamped (by the install event's
// stamp, else here when this build's stamp writes none), and the user's own
// copy made by the upgrade check of the first entry point.
void SetUpLikeATerminalServerInstall(HANDLE printer) {
  InstStampTime(printer, 1, 0);
  WCHAR ini[260] = {}, name[260] = {}, stamp[32] = {};
  // The printer's name is the INI section of the stamp, so without a path or a name there is
  // nowhere to look or write.
  if (GetDriverIniPathForPrinter(ini, 0, printer) == 1 && PrnCopyPrinterName(printer, name, 260) && name[0]) {
    IniGetString(name, u"DrvInstTime", u"", stamp, 32, ini);
    if (!stamp[0]) {
      SYSTEMTIME t{};
      GetLocalTime(&t);
      char text[32];
      // The remainders hold each field to its width, so the text is fourteen digits and fits: 5
      // March 2024, 09:07:02 gives 20240305090702.
      std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", t.wYear % 10000u, t.wMonth % 100u, t.wDay % 100u,
                    t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
      for (int i = 0; text[i] && i < 31; ++i) stamp[i] = WCHAR(text[i]);
      IniWriteString(name, u"DrvInstTime", stamp, ini);
    }
  }
  InstUpgradeCheckEntry(printer);
}

// The terminal server with the component switched on and in place.
bool PrepareMachine(DriverContext *context, std::string *error) {
  HKEY key = nullptr;
  const DWORD one = 1;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, MGMT_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    *error = "the component's registry key cannot be written";
    return false;
  }
  RegSetValueExW(key, u"XMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4);
  RegCloseKey(key);
  WCHAR target[260];
  MgmtProbeComponents(target, 260, context);
  LPCWSTR source = GetDriverDirFilePath(context, MGMT_LIBRARY);
  // FALSE lets the copy replace a library that is already at the target, so a second run does not
  // fail here.
  if (!target[0] || !source || !source[0] || !CopyFileW(std::u16string(source).c_str(), target, FALSE)) {
    *error = "XMBIDISS.dll cannot be placed in the system directory (is it among the driver's components?)";
    return false;
  }
  return true;
}

// A missing key reads as an empty string, which atoi in PrintLists turns into a count of 0.
std::string Value(LPCWSTR section, const char *key, LPCWSTR ini) {
  WCHAR text[260] = {};
  IniGetString(section, VornWide(key).c_str(), u"", text, 260, ini);
  return VornAscii(text);
}

// Reads four bytes as a number without looking at the stored type; a longer value fails with
// ERROR_MORE_DATA and shows as a dash, like a missing one.
std::string DataValue(HANDLE printer, LPCWSTR name) {
  DWORD value = 0, type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE *>(&value), 4, &needed) !=
      ERROR_SUCCESS)
    return "-";
  return std::to_string(value);
}

void PrintLists(DriverContext *context, HANDLE printer) {
  const std::u16string ini = GetDriverIniPath(context);
  const std::u16string section = GetIniSectionName(context);
  std::printf("printer's settings INI %s\n", VornAscii(ini.c_str()).c_str());
  const int presets = std::atoi(Value(section.c_str(), "Count", ini.c_str()).c_str());
  std::printf("  presets: %d\n", presets);
  // The printed count is the stored one, but the rows stop at 16: a Count of 20 prints 20 and then
  // rows 0 to 15.
  for (int i = 0; i < presets && i < 16; ++i) {
    // The index is part of the key: row 2 reads PresetList2, PresetList2Name and
    // PresetList2Comment.
    const std::string n = std::to_string(i);
    std::printf("    %d %s \"%s\" \"%s\"\n", i, Value(section.c_str(), ("PresetList" + n).c_str(), ini.c_str()).c_str(),
                Value(section.c_str(), ("PresetList" + n + "Name").c_str(), ini.c_str()).c_str(),
                Value(section.c_str(), ("PresetList" + n + "Comment").c_str(), ini.c_str()).c_str());
  }
  const int quality = std::atoi(Value(section.c_str(), "QualityCount", ini.c_str()).c_str());
  std::printf("  quality sets: %d\n", quality);
  for (int i = 0; i < quality && i < 8; ++i) {
    const std::string n = std::to_string(i);
    std::printf("    %d %s \"%s\"\n", i, Value(section.c_str(), ("QualityList" + n).c_str(), ini.c_str()).c_str(),
                Value(section.c_str(), ("QualityList" + n + "Name").c_str(), ini.c_str()).c_str());
  }
  WCHAR downloaded[260] = {};
  MgmtDownloadedIniPath(context, downloaded);
  std::printf("state\n  DurnelConnection %s\n  DurnelIni %s\n  DurnelFlg %s (%s)\n",
              DataValue(printer, u"DurnelConnection").c_str(), DataValue(printer, u"DurnelIni").c_str(),
              downloaded[0] ? Value(u"durnel", "DurnelFlg", downloaded).c_str() : "-",
              VornAscii(downloaded).c_str());
}

}  // namespace

int VornSetupSync(int argc, char **argv) {
  const char *serverFile = nullptr;
  for (int i = 3; i < argc; ++i) {
    // A repeated option overrides the earlier file, and one with no file after it falls through to
    // the misuse message.
    if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc) serverFile = argv[++i];
    else return SetupMisuse(std::string("unknown argument '") + argv[i] + "'");
  }
  if (!serverFile) return SetupMisuse("sync needs --server FILE");
  std::string bytes, error;
  if (!CheckedReadFile(serverFile, &bytes, &error, kServerFileMaxBytes)) return SetupFail("--server " + error);
  MgmtServer server;
  int badLine = 0;
  // Parsed only to refuse a bad description, with its line number, before the machine is touched;
  // the bytes placed below are the file's own.
  if (!MgmtServerParse(bytes, &server, &badLine)) {
    return SetupFail(std::string("--server ") + serverFile + ":" + std::to_string(badLine) +
                ": not a statement of a server description (type, os, printer, info, data, devmode, file ... end, "
                "emptyfile)");
  }
  if (!PutMachineFile(MGMT_SERVER_FILE, bytes) || !PutMachineFile(MGMT_SERVER_LOG, ""))
    return SetupFail("the server description cannot be placed in the machine");

  // The printer (the demo printer installed when missing) before the
  // machine turns into a terminal server for this run only.
  HANDLE printer = nullptr;
  DriverContext *context = VornOpenContext(argv[2], &printer, &error);
  if (!context) return SetupFail(SetupPrinterError(error));
  // Only the opening's effect on the machine was wanted; the context is opened again once the
  // profile has changed.
  VornCloseContext(context, printer);
  const plat::MachineProfile saved = plat::MachineGet();
  plat::MachineProfile terminal = saved;
  terminal.productType = VER_NT_SERVER;
  terminal.terminalServer = true;
  if (!plat::MachineSave(terminal)) return SetupFail("the machine cannot be made a terminal server");
  // Answers about the system kept from the first opening would still describe the old machine.
  OsQueryReset();
  context = VornOpenContext(argv[2], &printer, &error);
  // From here no branch returns early: each sets result and runs on to the lines that restore the
  // profile.
  int result = 1;
  if (!context) {
    result = SetupFail(SetupPrinterError(error));
  } else if (!PrepareMachine(context, &error)) {
    result = SetupFail(error);
  } else {
    // A fresh install: the queue is not connected yet.
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"DurnelConnection"));
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"DurnelIni"));
    SetUpLikeATerminalServerInstall(printer);
    const int installed = MgmtSyncAtInstall(context);
    std::printf("install: %s\n", installed ? "downloaded" : "nothing downloaded");
    // Without a download there is nothing to merge, so the second step is skipped and counts as
    // not applied.
    const int applied = installed ? MgmtSyncFromServer(context) : 0;
    std::printf("apply: %s\n", applied ? "merged and imported" : "nothing applied");
    std::printf("component calls\n");
    std::istringstream log(ReadMachineLog());
    for (std::string line; std::getline(log, line);) std::printf("  %s\n", line.c_str());
    PrintLists(context, printer);
    // Both steps must have worked: a download whose merge applies nothing still exits with 1.
    result = installed && applied ? 0 : 1;
  }
  VornCloseContext(context, printer);
  plat::MachineSave(saved);
  OsQueryReset();
  return result;
}
