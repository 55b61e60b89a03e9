#include "model_printer.h"

#include <fstream>
#include <sstream>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"

namespace vorntest {

std::string ModelSourceFile(const std::string &name) {
  std::string here = __FILE__;  // <source>/tests/support/model_printer.cpp
  return here.substr(0, here.rfind("/tests/support/")) + "/data/" + name;
}

bool InstallModelDriver() {
  if (!plat::EnsureStandardDirectories()) return false;
  if (GetFileAttributesW(kModelDataFile) == INVALID_FILE_ATTRIBUTES) {
    std::ifstream in(ModelSourceFile("KT5AE100.VRD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    if (bytes.empty()) return false;
    HANDLE file = CreateFileW(kModelDataFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    if (!ok) return false;
  }
  plat::DriverSpec driver;
  driver.name = kModelDriverName;
  driver.driverPath = u"vorngr.dll";
  driver.configFile = u"vornui.dll";
  driver.dataFile = u"KT5AE100.VRD";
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
