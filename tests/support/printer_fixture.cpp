/*
 * Installs printers of the test driver on the simulated machine, builds contexts on them and reads
 * or writes files there by Windows path. InstallPrinter and MakeContext record what they hand out,
 * and TearDown releases it, so a test must not close or destroy these itself. Paths go through the
 * platform's translation to a host path before the standard streams touch them.
 */
#include "printer_fixture.h"

#include "model_printer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plat/files.h"
#include "plat/modules.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"

namespace vorntest {

void PrinterTest::SetUp() {
  MachineTest::SetUp();
  // Needs the root made by MachineTest::SetUp; drivers and settings are stored below these
  // folders.
  ASSERT_TRUE(plat::EnsureStandardDirectories());
}

void PrinterTest::TearDown() {
  // Contexts go first because they were made on the printer handles, and the root goes last
  // because both may still use its files.
  for (DriverContext *context : contexts_) ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  contexts_.clear();
  for (HANDLE printer : printers_) ClosePrinter(printer);
  printers_.clear();
  MachineTest::TearDown();
}

// Returns a value, so it cannot use ASSERT. A failed step is recorded and the rest still runs, and
// the handle may be null.
HANDLE PrinterTest::InstallPrinter(const WString &name, const WString &server, DWORD attributes) {
  plat::PrinterSpec spec;
  spec.name = name;
  spec.serverName = server;
  spec.attributes = attributes;
  spec.driver.name = kTestDriverName;
  spec.driver.driverPath = u"vorngr.dll";
  // Contexts compile the model from the driver's data file: ship it.
  EXPECT_TRUE(InstallModelDriver());
  // The terminal-server question is answered by the maker's test library.
  EXPECT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "KT00C150.dll"));
  spec.driver.dataFile = u"KT5AE100.VRD";
  spec.driver.configFile = u"vornui.dll";
  EXPECT_EQ(plat::SpoolerInstallPrinter(spec), DWORD(ERROR_SUCCESS));
  HANDLE printer = nullptr;
  // OpenPrinterW takes a pointer to non-const characters, hence the copy of the name.
  WString open = name;
  EXPECT_TRUE(OpenPrinterW(open.data(), &printer, nullptr));
  if (printer) printers_.push_back(printer);
  return printer;
}

// Null after a recorded failure; such a result is not kept for TearDown.
DriverContext *PrinterTest::MakeContext(HANDLE printer, DWORD kind) {
  DriverContext *context = ContextCreateEx(printer, printer, nullptr, 0, kind, 0, nullptr);
  EXPECT_NE(context, nullptr);
  if (context) contexts_.push_back(context);
  return context;
}

void PrinterTest::WriteFile(const WString &winPath, const std::string &text) {
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(winPath.c_str(), host));
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  // Binary mode writes "\r\n" as given, and an old file is replaced. The temporary stream closes
  // at the end of the statement, so the text can be read back at once.
  std::ofstream(host, std::ios::binary | std::ios::trunc) << text;
}

// A missing file and an empty one both give "", so use Exists to tell them apart.
std::string PrinterTest::ReadFile(const WString &winPath) {
  std::string host;
  if (!plat::ToHostPath(winPath.c_str(), host)) return std::string();
  std::ifstream in(host, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// True for folders as well as files.
bool PrinterTest::Exists(const WString &winPath) {
  return GetFileAttributesW(winPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PrinterTest::SetDriverRegistryValue(LPCWSTR name, const WString &text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and counts the terminator: "abc" takes (3 + 1) * 2 = 8.
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                           DWORD((text.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace vorntest
