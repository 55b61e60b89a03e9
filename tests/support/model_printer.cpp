#include "model_printer.h"

#include <fstream>
#include <sstream>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"

namespace vorntest {

std::string ModelSourceFile(const std::string &name) {
  return std::string(VORN_SOURCE_DIR "/data/") + name;
}

namespace {

// Copies a file of the source tree's data folder to a Windows path, once.
bool InstallShippedFile(const std::string &source, const char16_t *target) {
  if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) return true;
  std::ifstream in(ModelSourceFile(source), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string bytes = text.str();
  if (bytes.empty()) return false;
  HANDLE file = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

bool InstallModelDriver() {
  if (!plat::EnsureStandardDirectories()) return false;
  if (!InstallShippedFile("KT5AE100.VRD", kModelDataFile)) return false;
  if (!InstallShippedFile("QL730dus.str", kModelStringLibrary)) return false;
  if (!InstallShippedFile("KT5AE1us.str", kModelHelpStringLibrary)) return false;
  plat::DriverSpec driver;
  driver.name = kModelDriverName;
  driver.driverPath = u"vorngr.dll";
  driver.configFile = u"vornui.dll";
  driver.dataFile = u"KT5AE100.VRD";
  driver.helpFile = kModelHelpFile;
  return plat::SpoolerInstallDriver(driver) == ERROR_SUCCESS;
}

HANDLE OpenModelPrinter(const char16_t *printerName) {
  if (!InstallModelDriver()) return nullptr;
  plat::PrinterSpec printer;
  printer.name = printerName;
  printer.driver.name = kModelDriverName;
  DWORD rc = plat::SpoolerInstallPrinter(printer);
  if (rc != ERROR_SUCCESS && rc != ERROR_PRINTER_ALREADY_EXISTS) return nullptr;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &handle, nullptr)) return nullptr;
  return handle;
}

}  // namespace vorntest
