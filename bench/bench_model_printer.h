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

inline constexpr char16_t kStringLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QL730dus.dll";

// The bytes of a file of the source tree's data folder.
inline std::string ShippedFile(const char *name) {
  std::ifstream in(std::string(VORN_SOURCE_DIR "/data/") + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped data file's bytes, read from the source tree.
inline std::string ShippedDataFile() { return ShippedFile("KT5AE100.VRD"); }

inline bool WriteMachineFile(const char16_t *path, const std::string &bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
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
  std::string bytes = ShippedDataFile();
  if (!plat::EnsureStandardDirectories() || bytes.empty()) return nullptr;
  if (!WriteMachineFile(kDataFile, bytes)) return nullptr;
  plat::PrinterSpec spec;
  spec.name = u"Bench printer";
  spec.driver.name = u"KESSO 6340 VORN";
  spec.driver.driverPath = u"vorngr.dll";
  spec.driver.dataFile = u"KT5AE100.VRD";
  if (plat::SpoolerInstallPrinter(spec) != ERROR_SUCCESS) return nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Bench printer"), &printer, nullptr)) printer = nullptr;
  return printer;
}

// The language string library of "us" beside the data file, as an installed
// printer has it (texts of the defaults come from it). False on failure.
inline bool InstallStringLibrary() {
  const std::string bytes = ShippedFile("QL730dus.str");
  return !bytes.empty() && WriteMachineFile(kStringLibrary, bytes);
}

}  // namespace bench
