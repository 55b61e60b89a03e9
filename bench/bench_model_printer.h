// Benchmarks run on a machine of their own: a printer of this model whose
// driver directory holds the model's shipped files, as an installed printer's
// does (the data file, the defaults INI and the string table as the language
// library of "us").
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/spooler.h"
#include "settings/paths.h"

namespace bench {

inline constexpr char16_t kDataFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE100.VRD";

// A shipped file's bytes, read from the source tree (empty when missing).
inline std::string ShippedFile(const char *name) {
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string ShippedDataFile() { return ShippedFile("KT5AE100.VRD"); }

// Writes `bytes` as the driver directory's file `name`.
inline bool WriteDriverFile(const std::u16string &name, const std::string &bytes) {
  std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// A fresh machine root with the model's printer; its open handle, or null.
inline HANDLE PrepareModelMachine() {
  static HANDLE printer = nullptr;
  if (printer != nullptr) return printer;
  char pattern[] = "/tmp/vorn-bench-XXXXXX";
  if (::mkdtemp(pattern)) ::setenv("VORN_ROOT", pattern, 1);
  plat::MachineReload();
  std::string data = ShippedDataFile(), ini = ShippedFile("KT5AE172.ini"), strings = ShippedFile("QL730dus.str");
  if (!plat::EnsureStandardDirectories() || data.empty() || ini.empty() || strings.empty()) return nullptr;
  if (!WriteDriverFile(u"KT5AE100.VRD", data) || !WriteDriverFile(u"KT5AE172.ini", ini) ||
      !WriteDriverFile(u"QL730dus.dll", strings))
    return nullptr;
  plat::PrinterSpec spec;
  spec.name = u"Bench printer";
  spec.driver.name = u"KESSO 6340 VORN";
  spec.driver.driverPath = u"vorngr.dll";
  spec.driver.dataFile = u"KT5AE100.VRD";
  if (plat::SpoolerInstallPrinter(spec) != ERROR_SUCCESS) return nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Bench printer"), &printer, nullptr)) printer = nullptr;
  return printer;
}

// The driver's work directory (settings INI, saved lists), which every
// machine the driver is installed on has: without it each load pass finds
// no INI and tries to write one again.
inline bool EnsureWorkDirectory() {
  WCHAR dir[MAX_PATH + 1] = {};
  if (GetWorkDirectory(dir, MAX_PATH, nullptr) == 0) return false;
  return CreateDirectoryW(dir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace bench
