// Printer, driver, language and model names of a context, and the INI and
// driver-directory paths built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "plat/spooler.h"
#include "plat/wstr.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/printer_data.h"

namespace {

// Ends in a backslash, so expected paths are made by appending the bare file name.
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
// Holds the context's language id; the tests switch language by writing this item.
constexpr WORD kItemLanguageId = 169;

using NamesTest = vorntest::PrinterTest;

// The brackets in the printer name must reach the INI section name unchanged, although brackets
// also delimit section headers in an INI file.
TEST_F(NamesTest, NamesComeFromThePrinterOnce) {
  DriverContext *context = MakeContext(InstallPrinter(u"Office [2nd floor]"));
  EXPECT_EQ(WString(GetPrinterNameCached(context)), u"Office [2nd floor]");
  EXPECT_EQ(WString(GetIniSectionName(context)), u"Office [2nd floor]");
  EXPECT_EQ(WString(GetDriverNameCached(context)), vorntest::kTestDriverName);
}

TEST_F(NamesTest, WithoutPrinterInformationThereIsNoContext) {
  // The model comes from the data file the printer's driver names, so a
  // context cannot be built for a printer the spooler does not answer for.
  EXPECT_EQ(ContextCreateEx(nullptr, nullptr, nullptr, 0, 0, 0, nullptr), nullptr);
}

TEST_F(NamesTest, LanguageCodes) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  struct Case {
    DWORD id;
    const char16_t *code;
  } cases[] = {{0, u"jp"}, {4, u"gm"}, {15, u"ru"}, {19, u"us"}, {99, u"us"}};
  // One context serves all the cases, so the cached code has to follow each change of the item.
  // Ids 19 and 99 have no code of their own and give "us".
  for (const Case &c : cases) {
    ItemSetValue(context, kItemLanguageId, c.id);
    EXPECT_EQ(WString(GetLanguageCodeCached(context)), c.code) << c.id;
  }
  EXPECT_EQ(WString(GetLanguageCodeFromHelpFile(context)), u"us");  // no help file recorded
  WString help = u"VORNgm.chm";
  // The length is in bytes and includes the terminator: "VORNgm.chm" has 10 characters, so (10 +
  // 1) * 2 = 22.
  ASSERT_TRUE(PrnDataSetTyped(printer, help.c_str(), DWORD((help.size() + 1) * 2), 1, u"HelpFileName"));
  EXPECT_EQ(WString(GetLanguageCodeFromHelpFile(context)), u"gm");
  // Recorded over the German name, so "us" here also proves that the earlier "gm" was not kept.
  help = u"VORNxx.chm";
  ASSERT_TRUE(PrnDataSetTyped(printer, help.c_str(), DWORD((help.size() + 1) * 2), 1, u"HelpFileName"));
  EXPECT_EQ(WString(GetLanguageCodeFromHelpFile(context)), u"us");
}

TEST_F(NamesTest, HelpFileLanguage) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  // Nothing recorded: the driver's own language.
  EXPECT_EQ(HelpFileLanguageId(context), 1);
  EXPECT_EQ(WString(HelpFileLanguageCode(context)), u"us");
  struct Case {
    const char16_t *file;
    WORD id;
    const char16_t *code;
  } cases[] = {{u"x\\helpgm.chm", 4, u"gm"}, {u"C:\\Help\\VORNJP.CHM", 0, u"jp"}, {u"VORNxx.chm", 1, u"us"}};
  // Each pass overwrites the same printer value and asks the same context again, so an answer
  // remembered from the previous file name would fail. Upper-case letters and a leading directory
  // make no difference.
  for (const Case &c : cases) {
    WString help = c.file;
    ASSERT_TRUE(PrnDataSetTyped(printer, help.c_str(), DWORD((help.size() + 1) * 2), 1, u"HelpFileName"));
    EXPECT_EQ(HelpFileLanguageId(context), c.id) << plat::WideToUtf8(help);
    EXPECT_EQ(WString(HelpFileLanguageCode(context)), c.code) << plat::WideToUtf8(help);
  }
}

TEST_F(NamesTest, DefaultFontAndSettingsSection) {
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  struct Case {
    DWORD languageId;
    const char16_t *face;
    const char16_t *section;
  } cases[] = {{1, u"Arial", u"us"}, {4, u"Arial", u"gm"}, {0, u"ＭＳ Ｐゴシック", u"jp"}};
  // The settings section is named by the language code, while the font differs only for Japanese
  // among these cases.
  for (const Case &c : cases) {
    ItemSetValue(context, kItemLanguageId, c.languageId);
    EXPECT_EQ(WString(GetRsdSectionName(context)), c.section) << c.languageId;
    WCHAR face[kFaceNameCapacity];
    // The function gets no length, so the buffer must have the full face-name capacity. Filling it
    // with '#' makes an unwritten name or a missing terminator show in the comparison.
    std::fill(std::begin(face), std::end(face), u'#');
    GetDefaultFontName(context, face);
    EXPECT_EQ(WString(face), c.face) << c.languageId;
  }
}

TEST_F(NamesTest, DriverIdFromTheShippedDefaults) {
  constexpr WORD kItemDriverId = 684;
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  // A value other than 0 beforehand, so the 0 below proves that loading writes the item even when
  // there is no INI file.
  ItemSetValue(context, kItemDriverId, 99);
  DriverIdLoad(context);  // no shipped defaults INI: 0
  EXPECT_EQ(ItemGetValue(context, kItemDriverId), 0u);
  // The other driver's section comes first, so taking the first DriverID in the file would give 3.
  // Only the section named after this context's driver gives 12.
  WriteFile(WString(kDriverDir) + u"KT5AE172.ini",
            "[Other Driver]\r\nDriverID=3\r\n[VORN Office Driver]\r\nDriverID=12\r\n");
  DriverIdLoad(context);
  EXPECT_EQ(ItemGetValue(context, kItemDriverId), 12u);
  // The driver's section is there but has no DriverID; the item must go back to 0 and not keep the
  // 12 from the load before.
  WriteFile(WString(kDriverDir) + u"KT5AE172.ini", "[VORN Office Driver]\r\nModel=1\r\n");
  DriverIdLoad(context);
  EXPECT_EQ(ItemGetValue(context, kItemDriverId), 0u);
}

TEST_F(NamesTest, IniPathsAndDriverDirectory) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  EXPECT_EQ(WString(GetDriverDirectory(context)), kDriverDir);
  // Two different INI files are in play: the common one lies beside the driver, the driver INI in
  // the work directory.
  EXPECT_EQ(WString(GetCommonIniPath(context)), WString(kDriverDir) + u"KT5AE172.ini");
  EXPECT_EQ(WString(GetDriverIniPath(context)), u"C:\\_vorn\\KT5AE170.ini");
  EXPECT_EQ(WString(GetDriverDirFilePath(context, u"TVNJC64.DLL")), WString(kDriverDir) + u"TVNJC64.DLL");
  // The path follows a change of the work-directory override at once.
  SetDriverRegistryValue(u"_VORNDirectory", u"D:\\Settings");
  EXPECT_EQ(WString(GetDriverIniPath(context)), u"D:\\Settings\\KT5AE170.ini");
  WCHAR out[kPathCapacity];
  // The second argument chooses the place: 0 gives the work directory with its override, 1 the
  // user's own directory, which the override does not move.
  ASSERT_EQ(GetDriverIniPathForPrinter(out, 0, printer), 1);
  EXPECT_EQ(WString(out), u"D:\\Settings\\KT5AE170.ini");
  ASSERT_EQ(GetDriverIniPathForPrinter(out, 1, printer), 1);
  EXPECT_EQ(WString(out), u"C:\\Users\\user\\AppData\\LocalLow\\_vorn\\KT5AE170.ini");
  // The data file names the resource library; its language letters follow
  // the context's language.
  ItemSetValue(context, kItemLanguageId, 1);
  // Called for its effect on the cached code, not for its result, before the library path that
  // carries the language letters is asked for.
  GetLanguageCodeCached(context);
  EXPECT_EQ(WString(GetResourceDllPath(context)), WString(kDriverDir) + u"QL730dus.dll");
  EXPECT_FALSE(ResDllIsJapanese(context));
  // Only the two letters before the extension change, from "dus" to "djp", and the Japanese test
  // changes with them.
  ItemSetValue(context, kItemLanguageId, 0);
  GetLanguageCodeCached(context);
  EXPECT_EQ(WString(GetResourceDllPath(context)), WString(kDriverDir) + u"QL730djp.dll");
  EXPECT_TRUE(ResDllIsJapanese(context));
}

// The directory is kept for the context, yet a driver replaced by this
// process is seen at the next question; the handed-out buffer stays the
// caller's to build a file path in.
TEST_F(NamesTest, DriverDirectoryFollowsAReplacedDriver) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  EXPECT_EQ(WString(GetDriverDirectory(context)), kDriverDir);
  EXPECT_EQ(WString(GetDriverDirFilePath(context, u"A.DLL")), WString(kDriverDir) + u"A.DLL");
  // Asked again after a file path was built, the directory must come back without "A.DLL" on its
  // end.
  EXPECT_EQ(WString(GetDriverDirectory(context)), kDriverDir);
  plat::DriverSpec driver;
  driver.name = vorntest::kTestDriverName;
  // Installed under the same driver name, this replaces the driver the context already knows. The
  // expected directory is this path up to and including its last backslash.
  driver.driverPath = u"D:\\Drivers\\vorngr.dll";
  driver.dataFile = u"KT5AE100.VRD";
  driver.configFile = u"vornui.dll";
  ASSERT_EQ(plat::SpoolerInstallDriver(driver), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(WString(GetDriverDirectory(context)), u"D:\\Drivers\\");
  // Paths built on the directory move with it, without a new context being made.
  EXPECT_EQ(WString(GetCommonIniPath(context)), u"D:\\Drivers\\KT5AE172.ini");
  // Another context on another printer asks for its own.
  DriverContext *other = MakeContext(InstallPrinter(u"P2"));
  EXPECT_EQ(WString(GetDriverDirectory(other)), kDriverDir);
}

TEST_F(NamesTest, ModelNameFromTheShippedDefaults) {
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  EXPECT_EQ(GetModelNameFromIni(context), nullptr);
  // The key is the driver's name, so the "US" entry must not be picked. The value is longer than
  // what is kept and is cut in the middle of "far too".
  WriteFile(WString(kDriverDir) + u"KT5AE172.ini",
            "[Models]\r\nVORN Office Driver=VORN C4050 PCL with a name far too long to keep\r\nUS=Other\r\n");
  LPCWSTR model = GetModelNameFromIni(context);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(WString(model), u"VORN C4050 PCL with a name far t");  // 32 characters
}

TEST_F(NamesTest, TerminalServerPerUserIniExceptSharedKind) {
  // Set before the contexts are made, so both of them are created on a terminal server.
  SetMachine([](plat::MachineProfile &p) { p.terminalServer = true; });
  HANDLE printer = InstallPrinter(u"P1");
  EXPECT_EQ(WString(GetDriverIniPath(MakeContext(printer))),
            u"C:\\Users\\user\\AppData\\LocalLow\\_vorn\\KT5AE170.ini");
  // Same machine and same printer: the flag alone brings the path back from the user's directory
  // to the shared one.
  EXPECT_EQ(WString(GetDriverIniPath(MakeContext(printer, 0x40000))), u"C:\\_vorn\\KT5AE170.ini");
}

}  // namespace
