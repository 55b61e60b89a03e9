// The scenario-install package: its files, sections and keys at a fixed
// clock, the lists of twelve presets, and the exports that fail.
#include <gtest/gtest.h>

#include <functional>

#include "model/hook_modules.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

#include "scenario_fixture.h"

namespace vorntest {
namespace {

using ScenarioExportTest = ScenarioTest;
constexpr WORD kAnyLockItem = 10418;  // the default-settings lock

// Events 63 and 64 as the limitation module receives them, before it.
std::vector<std::string> gEvents;
// The handler that the recorder stands in for. It is a global because a plain function pointer
// cannot carry any state of its own.
HookEventFn gFirstEvent = nullptr;
DWORD RecordExportEvents(DriverContext *context, DWORD code, void *record, void *state) {
  // The record is read as a path only for these two codes. For other events it may be something
  // else and must not be treated as text.
  if (code == 63 || code == 64)
    gEvents.push_back(std::to_string(code) + " " + plat::WideToUtf8(static_cast<LPCWSTR>(record)));
  // Each event is passed on to the replaced handler with its result, so recording does not change
  // what the export sees. Without a handler the answer is 0.
  return gFirstEvent ? gFirstEvent(context, code, record, state) : 0;
}

// Joins the listings of the package's files in the order Files gives them. The .lst comes last and
// is added by name, because it lies beside the chosen file and not in the package folder.
std::string PackageListing(ScenarioTest &t, const WString &folder) {
  std::string all;
  for (const WString &name : t.Files(folder)) all += "== " + plat::WideToUtf8(name) + "\n" + t.Listing(folder + u"\\" + name);
  return all + "== my.lst\n" + t.Listing(u"C:\\Data\\my.lst");
}

TEST_F(ScenarioExportTest, GoldenListingOfAPackage) {
  // Two presets (the first with a condition section), one quality set, the
  // ten user paper sizes and one stamp, exported at 3:04:05 on 2 January 2009.
  SeedLists(2, 1, 1);
  ASSERT_EQ(Export(), 1);
  EXPECT_EQ(WString(rsb_), u"C:\\Data\\my.lst") << "the buffer ends up naming the list";
  // The comparison covers file names, sections, key order and values at once, so any change to the
  // format shows up here. The folder name is the clock and the chosen file's base name: 3:04:05 on
  // 2 January 2009 and "my" give 20090102030405my.
  EXPECT_EQ(PackageListing(*this, Folder()),
      "== QKQCR6T0.rsd\n"
      "[us]\n"
      "dmCopies=1\n"
      "setname=Preset 0\n"
      "setcomment=Comment 0\n"
      "[condition]\n"
      "qdmDuplexUnit=1\n"
      "[ScenarioInstallData]\n"
      "DriverType=VORN\n"
      "RstFileOSVersion=1\n"
      "DriverVersion=7.66\n"
      "DrvInst=VORN Office Driver\n"
      "== QKQCR6T1.rsb\n"
      "[us]\n"
      "NumDeficonfiles=2\n"
      "Deficonfiles1=%sysdir%QKQCR6T0.rsd\n"
      "Deficonfiles2=%sysdir%QKQCR6T1.rsd\n"
      "NumDefqualityfiles=1\n"
      "Defqualityfiles1=%sysdir%QKQCR6U0.rsq\n"
      "RstVersion=330\n"
      "RstMachine=106\n"
      "RstLanguage=1\n"
      "RstOSKind=2\n"
      "(printer-level items)\n"
      "FreeSizeCount=10\n"
      "StampCount=1\n"
      "[FreeSize0us]\n"
      "wdmFreeSizeName=Size 0\n"
      "[FreeSize1us]\n"
      "wdmFreeSizeName=Size 1\n"
      "[FreeSize2us]\n"
      "wdmFreeSizeName=Size 2\n"
      "[FreeSize3us]\n"
      "wdmFreeSizeName=Size 3\n"
      "[FreeSize4us]\n"
      "wdmFreeSizeName=Size 4\n"
      "[FreeSize5us]\n"
      "wdmFreeSizeName=Size 5\n"
      "[FreeSize6us]\n"
      "wdmFreeSizeName=Size 6\n"
      "[FreeSize7us]\n"
      "wdmFreeSizeName=Size 7\n"
      "[FreeSize8us]\n"
      "wdmFreeSizeName=Size 8\n"
      "[FreeSize9us]\n"
      "wdmFreeSizeName=Size 9\n"
      "[Stamp0us]\n"
      "wdmWmString=Stamp 0\n"
      "[ScenarioInstallData]\n"
      "DriverType=VORN\n"
      "RstFileOSVersion=1\n"
      "DriverVersion=7.66\n"
      "DrvInst=VORN Office Driver\n"
      "DefaultRstName=C:\\Data\\my.rst\n"
      "== QKQCR6T1.rsd\n"
      "[us]\n"
      "dmCopies=2\n"
      "setname=Preset 1\n"
      "setcomment=Comment 1\n"
      "[ScenarioInstallData]\n"
      "DriverType=VORN\n"
      "RstFileOSVersion=1\n"
      "DriverVersion=7.66\n"
      "DrvInst=VORN Office Driver\n"
      "== QKQCR6U0.rsq\n"
      "[us]\n"
      "qdmUserPrintMacro=32\n"
      "qualityname=Quality 0\n"
      "[ScenarioInstallData]\n"
      "DriverType=VORN\n"
      "RstFileOSVersion=1\n"
      "DriverVersion=7.66\n"
      "DrvInst=VORN Office Driver\n"
      "== my.lst\n"
      "[ScenarioInstallData]\n"
      "TAVENVORNDriverFileList=1\n"
      "DefaultRst=C:\\_vorn\\vorn\\20090102030405my\\QKQCR6T1.rsb\n"
      "OtherFiles1=C:\\_vorn\\vorn\\20090102030405my\\QKQCR6T0.rsd\n"
      "OtherFiles2=C:\\_vorn\\vorn\\20090102030405my\\QKQCR6T1.rsd\n"
      "OtherFiles3=C:\\_vorn\\vorn\\20090102030405my\\QKQCR6U0.rsq\n"
      "DriverType=VORN\n"
      "RstFileOSVersion=1\n"
      "DriverVersion=7.66\n"
      "DrvInst=VORN Office Driver\n");
}

// A position is a single character counted from 0, so the eleventh preset gets A and the twelfth
// gets B.
TEST_F(ScenarioExportTest, TwelvePresetsArePositionedByDigitsThenLetters) {
  SeedLists(12, 0, 0);
  ASSERT_EQ(Export(), 1);
  std::vector<WString> expected;
  for (const char16_t *p : {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"A", u"B"})
    expected.push_back(WString(u"QKQCR6T") + p + u".rsd");
  // The .rsb keeps the 1 in its name with twelve presets just as with two, so the number does not
  // follow the last preset.
  expected.push_back(u"QKQCR6T1.rsb");
  // Added last, the .rsb would stand after TB.rsd, but by name it belongs right before T1.rsd.
  // Sorting puts the list into the order that Files is compared in.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(Folder()), expected);
  const WString rsb = Folder() + u"\\QKQCR6T1.rsb";
  WCHAR value[260] = {};
  // Keys count from 1 and positions from 0, so key 11 belongs to position 10, which is written as
  // A.
  GetPrivateProfileStringW(u"us", u"Deficonfiles11", u"", value, 260, rsb.c_str());
  EXPECT_EQ(WString(value), u"%sysdir%QKQCR6TA.rsd");
  GetPrivateProfileStringW(u"us", u"Deficonfiles12", u"", value, 260, rsb.c_str());
  EXPECT_EQ(WString(value), u"%sysdir%QKQCR6TB.rsd");
  GetPrivateProfileStringW(u"ScenarioInstallData", u"OtherFiles12", u"", value, 260, u"C:\\Data\\my.lst");
  // The .lst names the file by its full path in the export folder, whereas the .rsb puts %sysdir%
  // before the bare name.
  EXPECT_EQ(WString(value), Folder() + u"\\QKQCR6TB.rsd");
}

TEST_F(ScenarioExportTest, AnExportStopsAtTheFirstSectionItCannotCarryWhole) {
  // Each case spoils one thing of a printer with two presets, a quality set
  // and a stamp.
  const struct {
    const char *what;
    std::function<void(ScenarioTest &)> spoil;
  } cases[] = {
      {"a preset's settings section is empty",
       [](ScenarioTest &t) {
         // A null value deletes the key, which leaves the second preset's section with nothing to
         // export.
         WritePrivateProfileStringW(t.printer_section_.c_str(), u"dmCopies", nullptr, (WString(t.work_) + u"\\P1.rsr").c_str());
       }},
      {"a preset's file lies outside the settings folders",
       [](ScenarioTest &t) { t.Put(t.printer_section_, u"PresetList1", u"C:\\Data\\P1.rsr", t.ini_); }},
      {"a quality set's file is missing",
       [](ScenarioTest &t) { t.Put(t.printer_section_, u"QualityList0", WString(t.work_) + u"\\none.rsr", t.ini_); }},
      {"a user paper size is missing", [](ScenarioTest &t) { WritePrivateProfileStringW(u"FreeSize7us", nullptr, nullptr, t.ini_.c_str()); }},
      {"a stamp is missing", [](ScenarioTest &t) { t.Put(u"us", u"StampCount", u"2", t.ini_); }},
      {"a section fills the whole buffer",
       [](ScenarioTest &t) { t.Put(u"FreeSize3us", u"wdmFreeSizeName", WString(32767, u'x'), t.ini_); }},
      {"more presets than position characters", [](ScenarioTest &t) { t.SeedLists(37, 1, 1); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SeedLists(2, 1, 1);
    // Spoiling comes after seeding, which would otherwise repair the damage. In the last case it
    // seeds again with 37 presets, one more than the 36 positions that ten digits and 26 letters
    // allow.
    c.spoil(*this);
    // Removes a list left by an earlier export, so that its absence below says something about
    // this one.
    DeleteFileW(u"C:\\Data\\my.lst");
    ASSERT_EQ(Export(), 0);
    EXPECT_FALSE(Exists(u"C:\\Data\\my.lst"));
    // What the dialog then removes is the export folder, not the chosen file's.
    EXPECT_EQ(WString(rsb_).rfind(Folder() + u"\\", 0), 0u) << plat::WideToUtf8(rsb_);
    // This file lies in the folder of the chosen file. Had the buffer named my.lst there, the
    // removal below would be aimed at C:\Data and this file would be at risk.
    WriteFile(u"C:\\Data\\keep.txt", "x");
    EXPECT_EQ(DeleteFolderOfFile(rsb_), 1);
    EXPECT_FALSE(Exists(Folder()));
    EXPECT_TRUE(Exists(u"C:\\Data\\keep.txt"));
    // Empties the lists so that the spoiled entries and the 37 presets do not reach the next case.
    SeedLists(0, 0, 0);
  }
}

TEST_F(ScenarioExportTest, ALockTellsTheModulesAfterThePresetAndAfterTheQualityFiles) {
  // {a lock on, the events}: each names a file of the package with the
  // export's own counter, from which the module finds the files.
  const struct {
    bool lock;
    std::vector<std::string> events;
  } cases[] = {
      {false, {}},
      {true, {"63 " + plat::WideToUtf8(Folder()) + "\\QKQCR6T1.rsd", "64 " + plat::WideToUtf8(Folder()) + "\\QKQCR6T0.rsq"}},
  };
  // A reference into the context's own table, so assigning to row.event below really replaces the
  // handler that the export calls.
  HookModule &row = context_->work->hookModules[0];
  gFirstEvent = row.event;
  row.event = RecordExportEvents;
  // There are two presets but a single event 63 is expected, naming the last one, T1. It is sent
  // once after the presets, not once for each.
  SeedLists(2, 1, 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lock ? "locked" : "open");
    ItemSetValue(context_, kAnyLockItem, c.lock ? 1 : 0);
    // Both cases export through the same recorder, so the events of the case before have to be
    // cleared.
    gEvents.clear();
    ASSERT_EQ(Export(), 1);
    EXPECT_EQ(gEvents, c.events);
  }
  // Puts the module's own handler back, so that the context does not go on calling the recorder
  // after the test.
  row.event = gFirstEvent;
}

TEST_F(ScenarioExportTest, APresetWithoutConditionSectionsExports) {
  SeedLists(1, 0, 0);
  // A null key removes the whole section. It is needed because the seeded first preset comes with
  // a condition section.
  WritePrivateProfileStringW(u"condition", nullptr, nullptr, (WString(work_) + u"\\P0.rsr").c_str());
  ASSERT_EQ(Export(), 1);
  EXPECT_EQ(Listing(Folder() + u"\\QKQCR6T0.rsd").find("[condition]"), std::string::npos);
}

}  // namespace
}  // namespace vorntest
