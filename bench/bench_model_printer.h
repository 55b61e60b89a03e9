// Benchmarks run on a machine of their own: a printer of this model whose
// driver directory holds the model's files, as an installed printer's does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model_install.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/modules.h"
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

// The model's files from the source tree, the generated libraries from the
// build.
inline bool TreeFile(const ModelFileRow &file, std::string *bytes) {
  if (file.generated) {
    std::ifstream in(std::string(VORN_BUILD_DIR) + "/model/" + file.name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    *bytes = text.str();
  } else {
    *bytes = ShippedFile(file.name);
  }
  return !bytes->empty();
}

// A fresh machine root with the model's printer, installed as the tests and
// the demo printer install theirs; its open handle, or null.
inline HANDLE PrepareModelMachine() {
  static HANDLE printer = nullptr;
  if (printer != nullptr) return printer;
  static char pattern[] = "/tmp/vorn-bench-XXXXXX";
  if (::mkdtemp(pattern)) {
    ::setenv("VORN_ROOT", pattern, 1);
    // The machine goes with the run: every run makes a fresh one.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(pattern, ignored);
    });
  }
  plat::MachineReload();
  ModelDriverSetup setup;
  setup.source = TreeFile;
  if (!ModelInstallDriver(setup)) return nullptr;
  printer = ModelInstallPrinter(u"Bench printer");
  return printer;
}

// A printer of the model on the benchmark machine whose configuration file
// is the printer-interface library (which the spooler asks for devmodes);
// its open handle, or null.
inline HANDLE InstallInterfacePrinter(const char16_t *name, const char16_t *driverName) {
  if (!PrepareModelMachine()) return nullptr;
  if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vornui.dll")) return nullptr;
  plat::PrinterSpec spec;
  spec.name = name;
  spec.driver.name = driverName;
  spec.driver.driverPath = u"vorngr.dll";
  spec.driver.configFile = u"vornui.dll";
  spec.driver.dataFile = u"KT5AE100.VRD";
  if (plat::SpoolerInstallPrinter(spec) != ERROR_SUCCESS) return nullptr;
  HANDLE printer = nullptr;
  return OpenPrinterW(const_cast<LPWSTR>(name), &printer, nullptr) ? printer : nullptr;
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
