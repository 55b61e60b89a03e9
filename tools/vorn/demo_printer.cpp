// Installs the demo printer from the files the program carries.
#include "demo_printer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "embedded_files.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"
#include "settings/paths.h"

namespace {

constexpr char16_t kDriverName[] = u"KESSO 6340 VORN";
constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

std::u16string Wide(const std::string &ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool WriteDriverFile(const std::string &name, const void *bytes, size_t size) {
  const std::u16string path = std::u16string(kDriverDirectory) + Wide(name);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, DWORD(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

// The components built beside the program (<bin>/../components), copied
// into the driver directory where the system loads them by name.
bool CopyComponents() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return true;
  const std::filesystem::path folder = self.parent_path().parent_path() / "components";
  if (!std::filesystem::is_directory(folder, error)) return true;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!WriteDriverFile(entry.path().filename().string(), bytes.data(), bytes.size())) return false;
  }
  return true;
}

bool InstallDriver() {
  if (!plat::EnsureStandardDirectories()) return false;
  for (const EmbeddedFile *f = kEmbeddedFiles; f->name; ++f) {
    if (!WriteDriverFile(f->name, f->bytes, f->size)) return false;
  }
  // The help-string library, named after the help file.
  for (const EmbeddedFile *f = kEmbeddedFiles; f->name; ++f) {
    if (std::string(f->name) == "KT5AE1us.str" && !WriteDriverFile("KT5AE1us.dll", f->bytes, f->size)) return false;
  }
  if (!CopyComponents()) return false;
  plat::DriverSpec driver;
  driver.name = kDriverName;
  driver.driverPath = u"vorngr.dll";
  driver.configFile = u"vornui.dll";
  driver.dataFile = u"KT5AE100.VRD";
  driver.helpFile = u"KT5AE1us.chm";
  const DWORD rc = plat::SpoolerInstallDriver(driver);
  return rc == ERROR_SUCCESS;
}

}  // namespace

namespace {

// The driver's work directory (settings files, saved lists) exists on every
// machine the driver is installed on.
bool EnsureWorkDirectory() {
  WCHAR dir[MAX_PATH + 1] = {};
  if (GetWorkDirectory(dir, MAX_PATH, nullptr) == 0) return false;
  return CreateDirectoryW(dir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool VornEnsureDemoPrinter() {
  HANDLE handle = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(kVornDemoPrinter), &handle, nullptr)) {
    ClosePrinter(handle);
    return EnsureWorkDirectory();
  }
  if (!InstallDriver() || !EnsureWorkDirectory()) return false;
  plat::PrinterSpec printer;
  printer.name = kVornDemoPrinter;
  printer.driver.name = kDriverName;
  printer.attributes = 0x800;  // the port speaks bidi: the driver may ask the device
  const DWORD rc = plat::SpoolerInstallPrinter(printer);
  return rc == ERROR_SUCCESS || rc == ERROR_PRINTER_ALREADY_EXISTS;
}
