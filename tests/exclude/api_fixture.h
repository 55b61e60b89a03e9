// A machine with a printer of the model and the application interface in a
// fresh process state: levels as at load, no handle open.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings_sizes.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/include/vornexc.h"
#include "machine_fixture.h"
#include "model_printer.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/names.h"

namespace vorntest {

inline constexpr char kApiPrinter[] = "Office";
inline constexpr char16_t kApiPrinterW[] = u"Office";
inline constexpr char16_t kDefaultsIni[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE172.ini";

class ApiTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ApiResetLevels();
    printer_ = OpenModelPrinter(kApiPrinterW);
    ASSERT_NE(printer_, nullptr);
    // The spooler asks the printer-interface library for the devmode; the
    // job-control plug-in answers the devmode output.
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vornui.dll"));
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "TVNJC64.DLL"));
    // The driver's work directory, which holds the per-printer INI.
    CreateDirectoryW(u"C:\\_vorn", nullptr);
  }
  void TearDown() override {
    for (DrvApiHandle h : handles_) VORNDrvDisable(h);
    ContextCachePurge(TRUE);
    if (printer_) ClosePrinter(printer_);
    ApiResetLevels();
    MachineTest::TearDown();
  }
  // Writes (or with null deletes) a key of section "VORNAPI" of the shipped
  // defaults INI.
  static void SetApiKey(const char16_t *key, const char16_t *value) {
    WritePrivateProfileStringW(u"VORNAPI", key, value, kDefaultsIni);
  }
  DrvApiHandle Enable(const char *name = kApiPrinter) {
    DrvApiHandle h = VORNDrvEnable(name);
    if (h) handles_.push_back(h);
    return h;
  }
  // Enables and raises the effective level (the INI asks for 18 by default
  // when the key is written).
  DrvApiHandle EnableAt(LONG level) {
    SetApiKey(u"VORNAPIVer", u"18");
    DrvApiHandle h = Enable();
    VornApiLevelRecord record{sizeof record, level};
    VORNDrvInit(h, &record);
    return h;
  }
  static DriverContext *Context(DrvApiHandle h) { return ApiContextOf(h); }
  // The per-printer settings INI of a handle's printer.
  // (The context holds no printer between operations: the fixture's lends
  // its handle for the path.)
  std::u16string DriverIni(DrvApiHandle h) {
    PrinterLent lent(Context(h), printer_);
    return GetDriverIniPath(Context(h));
  }
  std::u16string SectionName(DrvApiHandle h) {
    PrinterLent lent(Context(h), printer_);
    return GetIniSectionName(Context(h));
  }
  struct PrinterLent {
    PrinterLent(DriverContext *c, HANDLE p) : context(c) { context->printer = context->printer2 = p; }
    ~PrinterLent() { context->printer = context->printer2 = nullptr; }
    DriverContext *context;
  };
  static std::u16string IniText(const std::u16string &path, const char16_t *section, const char16_t *key) {
    char16_t buffer[300] = {};
    GetPrivateProfileStringW(section, key, u"", buffer, 300, path.c_str());
    return buffer;
  }
  std::vector<DrvApiHandle> handles_;
  HANDLE printer_ = nullptr;
};

// Every file under a machine root with its bytes; the libraries, model
// caches and other files above 64 KiB by their size (and, with
// `largeByTime`, their modification time), so a comparison stays quick.
inline std::map<std::string, std::string> FilesUnder(const std::string &root, bool largeByTime) {
  std::map<std::string, std::string> files;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    if (entry.file_size() > 64 * 1024) {
      std::string facts = std::to_string(entry.file_size());
      if (largeByTime) facts += "@" + std::to_string(entry.last_write_time().time_since_epoch().count());
      files[entry.path().string()] = facts;
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().string()] = bytes.str();
  }
  return files;
}

}  // namespace vorntest
