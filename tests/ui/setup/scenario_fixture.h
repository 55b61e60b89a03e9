// A printer with user lists (presets, quality sets, user paper sizes and
// stamps) in its settings INI, a fixed clock, and a listing of the files of
// a scenario-install package for the tests of its export and removal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "ui/setup/scenario_export.h"

namespace vorntest {

inline SYSTEMTIME ScenarioClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = year, t.wMonth = month, t.wDay = day, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
  return t;
}

class ScenarioTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::MachineSetLocalTime(ScenarioClock(2009, 1, 2, 3, 4, 5));
    ASSERT_NE(GetWorkDirectory(work_, kScenarioPathChars, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(work_));
    ini_ = GetDriverIniPath(context_);
    printer_section_ = GetIniSectionName(context_);
  }
  void TearDown() override {
    plat::MachineSetLocalTime(std::nullopt);
    UiPrinterTest::TearDown();
  }

 public:  // the case tables' steps work on the fixture
  void Put(const WString &section, const WString &key, const WString &value, const WString &file) {
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
  }
  static WString Num(int n) { return plat::W(std::to_string(n)); }
  // Presets 0 .. presets-1 (the first with a condition section), quality
  // sets, the ten user paper sizes and stamps.
  void SeedLists(int presets, int qualities, int stamps) {
    Put(printer_section_, u"Count", Num(presets), ini_);
    for (int k = 0; k < presets; ++k) {
      const WString file = WString(work_) + u"\\P" + Num(k) + u".rsr";
      Put(printer_section_, u"dmCopies", Num(k + 1), file);
      if (k == 0) Put(u"condition", u"qdmDuplexUnit", u"1", file);
      Put(printer_section_, u"PresetList" + Num(k), file, ini_);
      Put(printer_section_, u"PresetList" + Num(k) + u"Name", u"Preset " + Num(k), ini_);
      Put(printer_section_, u"PresetList" + Num(k) + u"Comment", u"Comment " + Num(k), ini_);
    }
    Put(printer_section_, u"QualityCount", Num(qualities), ini_);
    for (int k = 0; k < qualities; ++k) {
      const WString file = WString(work_) + u"\\U" + Num(k) + u".rsr";
      Put(printer_section_, u"qdmUserPrintMacro", Num(32 + k), file);
      Put(printer_section_, u"QualityList" + Num(k), file, ini_);
      Put(printer_section_, u"QualityList" + Num(k) + u"Name", u"Quality " + Num(k), ini_);
    }
    for (int n = 0; n < 10; ++n) Put(u"FreeSize" + Num(n) + u"us", u"wdmFreeSizeName", u"Size " + Num(n), ini_);
    Put(u"us", u"StampCount", Num(stamps), ini_);
    for (int n = 0; n < stamps; ++n) Put(u"Stamp" + Num(n) + u"us", u"wdmWmString", u"Stamp " + Num(n), ini_);
  }
  // The package for C:\Data\my.rst: 1 when written; the .rsb path stays in rsb_.
  int Export(const WString &target = u"C:\\Data\\my.rst") {
    plat::CreateDirectories(u"C:\\Data");
    if (!ScenarioBackupPath(target.c_str(), rsb_, context_)) return -1;
    return ScenarioExport(target.c_str(), rsb_, context_);
  }
  WString Folder() const { return WString(work_) + u"\\vorn\\20090102030405my"; }

  // Every section of a file, its keys and values in file order; in the
  // language section of a default settings file the item keys stand as one
  // line, since they are the library's whole printer-level set.
  static std::string Listing(const WString &file) {
    std::string out;
    std::vector<WCHAR> names(65536), body(65536);
    GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), file.c_str());
    const bool rsb = file.size() > 4 && plat::EqualNoCase(WStringView(file).substr(file.size() - 4), u".rsb");
    for (LPCWSTR s = names.data(); *s; s += lstrlenW(s) + 1) {
      out += "[" + plat::WideToUtf8(s) + "]\n";
      GetPrivateProfileSectionW(s, body.data(), DWORD(body.size()), file.c_str());
      bool items = false;
      for (LPCWSTR line = body.data(); *line; line += lstrlenW(line) + 1) {
        const std::string text = plat::WideToUtf8(line);
        const bool item = text.rfind("dm", 0) == 0 || text.rfind("qdm", 0) == 0 || text.rfind("wdm", 0) == 0;
        if (rsb && WString(s) == u"us" && item) {
          if (!items) out += "(printer-level items)\n";
          items = true;
          continue;
        }
        out += text + "\n";
      }
    }
    return out;
  }
  // The files of a folder, sorted by name.
  static std::vector<WString> Files(const WString &folder) {
    std::vector<WString> out;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(out.begin(), out.end());
    return out;
  }

  WCHAR work_[kScenarioPathChars] = {};
  WCHAR rsb_[kScenarioPathChars] = {};
  WString ini_, printer_section_;
};

}  // namespace vorntest
