/*
 * Builds the simulated machine under a temporary root and keeps one shared model context on it.
 * The order in MachineSetUp matters: the root goes into VORN_ROOT, the machine is reloaded, and
 * only then are driver, components and scratch folder put in place. ApiSetUp and ModelContext call
 * MachineSetUp themselves, while CodePageFromEnvironment and PutFile do not and belong after it.
 */
#include "fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "model_printer.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"

namespace vornfuzz {
namespace {

std::string root;
DriverContext *context = nullptr;

void RemoveRoot() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing, since an exception leaving an
  // exit handler would terminate the process.
  if (!root.empty()) std::filesystem::remove_all(root, ec);
}

[[noreturn]] void Broken(const char *what) {
  std::fprintf(stderr, "fuzz machine set-up failed: %s\n", what);
  std::abort();
}

}  // namespace

void CodePageFromEnvironment() {
  const char *acp = std::getenv("VORN_FUZZ_ACP");
  if (!acp) return;
  plat::MachineProfile profile = plat::MachineGet();
  // Text that does not start with a number parses as 0; reading GetACP back proves that the saved
  // page took effect.
  profile.ansiCodePage = UINT(std::strtoul(acp, nullptr, 10));
  if (!plat::MachineSave(profile) || GetACP() != profile.ansiCodePage) std::abort();
}

void MachineSetUp() {
  if (!root.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Broken("no temporary root");
  root = pattern;
  std::atexit(RemoveRoot);
  ::setenv("VORN_ROOT", root.c_str(), 1);
  plat::MachineReload();
  if (!vorntest::InstallModelDriver()) Broken("model driver");
  for (const char *component : {"TVNJC64.DLL", "KT00C150.dll"})
    if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", component)) Broken(component);
  if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "XMPNInf.dll", plat::kSystemDirectory))
    Broken("XMPNInf.dll");
  if (!CreateDirectoryW(kScratch, nullptr)) Broken("scratch folder");
}

void ApiSetUp() {
  MachineSetUp();
  if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vornui.dll")) Broken("vornui.dll");
  // The result is ignored because a repeated call finds the folder already there.
  CreateDirectoryW(u"C:\\_vorn", nullptr);
  // The spooler loads and frees the library at each call. libFuzzer cannot
  // follow a module with coverage counters that is unloaded and loaded
  // again elsewhere, so one reference stays for the whole process.
  static HMODULE kept = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vornui.dll");
  if (!kept) Broken("vornui.dll not loadable");
}

DriverContext *ModelContext() {
  MachineSetUp();
  if (context) return context;
  HANDLE printer = vorntest::OpenModelPrinter();
  if (!printer) Broken("model printer");
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Model Printer");
  info.pDriverName = const_cast<LPWSTR>(vorntest::kModelDriverName);
  context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
  if (!context || !context->image) Broken("model context");
  return context;
}

// CREATE_ALWAYS empties an existing file, so a short input keeps no tail of a longer one before
// it. A size beyond DWORD returns false: 2^32 + 5 would write 5 bytes, and 5 differs from size.
bool PutFile(LPCWSTR path, const uint8_t *data, size_t size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, data, DWORD(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

}  // namespace vornfuzz
