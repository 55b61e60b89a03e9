// Benchmarks run on a machine of their own: a printer of this model whose
// driver directory holds the shipped data file.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/spooler.h"

namespace bench {

inline constexpr char16_t kDataFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE100.VRD";

// The shipped data file's bytes, read from the source tree.
inline std::string ShippedDataFile() {
  std::ifstream in(VORN_SOURCE_DIR "/data/KT5AE100.VRD", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh machine root with the model's printer; its open handle, or null.
inline HANDLE PrepareModelMachine() {
  static HANDLE printer = nullptr;
  if (printer != nullptr) return printer;
  char pattern[] = "/tmp/vorn-bench-XXXXXX";
  if (::mkdtemp(pattern)) ::setenv("VORN_ROOT", pattern, 1);
  plat::MachineReload();
  std::string bytes = ShippedDataFile();
  if (!plat::EnsureStandardDirectories() || bytes.empty()) return nullptr;
  HANDLE file = CreateFileW(kDataFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
  plat::PrinterSpec spec;
  spec.name = u"Bench printer";
  spec.driver.name = u"KESSO 6340 VORN";
  spec.driver.driverPath = u"vorngr.dll";
  spec.driver.dataFile = u"KT5AE100.VRD";
  if (plat::SpoolerInstallPrinter(spec) != ERROR_SUCCESS) return nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Bench printer"), &printer, nullptr)) printer = nullptr;
  return printer;
}

}  // namespace bench
