// The printer data and registry values the interface library writes, and
// the paths it builds from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/model_constants.h"
#include "model_printer.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "ui_printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace vorntest {
namespace {

// The tests call the functions that write printer data, write registry values or build paths, then
// read the result back through GetPrinterDataW, the registry or the returned string. Stored
// carries one value read back, with its type and byte size, so that a missing terminator shows as
// well as a wrong text. Tests that need particular driver file names install a printer of their
// own with DriverPrinter, open a context on it and close the context before the handle. The others
// work on the fixture's printer and context, and path results are mostly compared with the
// directory from GetDriverDirectory.
struct Stored {
  DWORD rc = 0, type = 0, size = 0;
  std::u16string text;
};

class DriverEnvTest : public UiPrinterTest {
 protected:
  Stored Read(HANDLE printer, const char16_t *name) {
    Stored s;
    std::u16string value = name;
    BYTE data[1024] = {};
    s.rc = GetPrinterDataW(printer, value.data(), &s.type, data, sizeof data, &s.size);
    // The text is taken by stored size and not up to the first zero, so a terminator written with
    // the value stays in it. It remains empty for other types and after a failed read, where rc
    // tells the reason.
    if (s.rc == ERROR_SUCCESS && (s.type == REG_SZ))
      s.text.assign(reinterpret_cast<const char16_t *>(data), s.size / 2);
    return s;
  }
  // A printer of a driver whose files are named as given.
  HANDLE DriverPrinter(const char16_t *name, const char16_t *driverPath, const char16_t *helpFile) {
    // The caller owns the returned handle and must close it. The checks here are EXPECTs because
    // ASSERT can be used only in functions that return void.
    plat::PrinterSpec spec;
    spec.name = name;
    spec.driver.name = std::u16string(u"Driver of ") + name;
    spec.driver.driverPath = driverPath;
    spec.driver.dataFile = u"KT5AE100.VRD";
    spec.driver.configFile = u"vornui.dll";
    spec.driver.helpFile = helpFile;
    EXPECT_EQ(plat::SpoolerInstallPrinter(spec), DWORD(ERROR_SUCCESS));
    HANDLE printer = nullptr;
    std::u16string open = name;
    EXPECT_TRUE(OpenPrinterW(open.data(), &printer, nullptr));
    return printer;
  }
};

TEST_F(DriverEnvTest, PrinterDataValuesWithTypesAndSizes) {
  HANDLE printer = DriverPrinter(u"Named Printer", u"vorngr.dll", u"KT5AE1us.chm");
  DriverContext *context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(InstWriteDriverFileNames(printer, context));
  ASSERT_TRUE(InstWriteHelpFileName(context));
  ASSERT_TRUE(InstWriteLogFileName(1, context));
  ASSERT_TRUE(PrnStorePrinterName(printer));
  ASSERT_TRUE(PrnStoreDriverName(printer));
  const DWORD permission = 1;
  ASSERT_TRUE(PrnWritePermission(printer, &permission, sizeof permission));
  struct Case {
    const char16_t *name;
    DWORD type;
    std::u16string text;  // as stored, terminator included where written
  };
  // The explicit lengths count the terminator: "vorngr.dll" has 10 characters, so 11 are expected,
  // or 22 bytes. The first two values come without one, so "Kt5ac124.dll" takes 24 bytes, and
  // DriverEDFileName is a lone terminator of 2 bytes. The log name is the driver's file name with
  // its extension changed to log.
  const Case cases[] = {
      {u"SPLUserModePrinterDriver", REG_SZ, u"Kt5ac124.dll"},
      {u"DriverIniFileName", REG_SZ, u"KT5AE170.ini"},
      {u"DriverGRFileName", REG_SZ, std::u16string(u"vorngr.dll", 11)},
      {u"DriverEDFileName", REG_SZ, std::u16string(1, u'\0')},
      {u"HelpFileName", REG_SZ, std::u16string(u"KT5AE1us.chm", 13)},
      {u"LogFileName", REG_SZ, std::u16string(u"vorngr.log", 11)},
      {u"VORNPrinterName", REG_SZ, std::u16string(u"Named Printer", 14)},
      {u"DriverName", REG_SZ, std::u16string(u"Driver of Named Printer", 24)},
  };
  for (const Case &c : cases) {
    const Stored s = Read(printer, c.name);
    ASSERT_EQ(s.rc, DWORD(ERROR_SUCCESS)) << plat::WideToUtf8(c.name);
    EXPECT_EQ(s.type, c.type) << plat::WideToUtf8(c.name);
    EXPECT_EQ(s.size, c.text.size() * 2) << plat::WideToUtf8(c.name);
    EXPECT_EQ(s.text, c.text) << plat::WideToUtf8(c.name);
  }
  // Permission is checked apart from the table because it is a number, for which Read fills in
  // type and size but no text.
  const Stored p = Read(printer, u"Permission");
  EXPECT_EQ(p.type, REG_DWORD);
  EXPECT_EQ(p.size, 4u);
  WCHAR stored[261] = {};
  EXPECT_EQ(PrnReadStoredPrinterName(printer, stored, context), 1);
  EXPECT_EQ(std::u16string(stored), u"Named Printer");
  // The context was opened on this printer handle, so it is closed first.
  UiContextClose(context, UI_RELEASE_NOW);
  ClosePrinter(printer);
}

TEST_F(DriverEnvTest, EmptyModelEntryCountsAsWritten) {
  // The entry is changed in the context's own constants and put back right after the call, before
  // the results are read.
  const char16_t *saved = context_->constants->slot[kMcOutputLibrary].text;
  context_->constants->slot[kMcOutputLibrary].text = u"";
  EXPECT_TRUE(InstWriteDriverFileNames(printer_, context_));
  context_->constants->slot[kMcOutputLibrary].text = saved;
  // The call reports success, yet the value with the empty entry was not created, while the other
  // name was still written.
  EXPECT_EQ(Read(printer_, u"SPLUserModePrinterDriver").rc, DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Read(printer_, u"DriverIniFileName").rc, DWORD(ERROR_SUCCESS));
}

TEST_F(DriverEnvTest, DriverPathWithoutBackslashWritesNoNames) {
  // Both paths have a drive but no backslash, so there is no point at which to split off a file
  // name. The writers must then return FALSE and leave no value behind.
  HANDLE printer = DriverPrinter(u"Bare Printer", u"C:vorngr.dll", u"C:help.chm");
  DriverContext *context = UiContextOpen(printer, printer, nullptr, 4, UI_KIND_SHEET);
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(InstWriteGrFileName(context));
  EXPECT_FALSE(InstWriteHelpFileName(context));
  EXPECT_FALSE(InstWriteLogFileName(1, context));
  // With 0 as its first argument the call succeeds even for this path. It writes nothing either,
  // as the loop below finds no LogFileName.
  EXPECT_TRUE(InstWriteLogFileName(0, context));
  for (const char16_t *name : {u"DriverGRFileName", u"HelpFileName", u"LogFileName"})
    EXPECT_EQ(Read(printer, name).rc, DWORD(ERROR_FILE_NOT_FOUND)) << plat::WideToUtf8(name);
  UiContextClose(context, UI_RELEASE_NOW);
  ClosePrinter(printer);
}

TEST_F(DriverEnvTest, PrintLogDefaultsOnlyWhenMissingOrEmpty) {
  const char16_t *key = u"Software\\TAVEN\\PrintLog";
  auto readText = [&](const char16_t *value) {
    WCHAR text[261] = {};
    DWORD size = sizeof text, type = 0;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return std::u16string(u"<none>");
    RegQueryValueExW(k, value, nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
    RegCloseKey(k);
    return std::u16string(text);
  };
  auto readNumber = [&] {
    DWORD n = 0, size = sizeof n, type = 0;
    HKEY k = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k);
    RegQueryValueExW(k, u"MaxLogFileSize", nullptr, &type, reinterpret_cast<BYTE *>(&n), &size);
    RegCloseKey(k);
    return n;
  };
  WCHAR windows[261] = {};
  GetWindowsDirectoryW(windows, 261);
  const std::u16string expected = std::u16string(windows) + u"\\temp\\PrintLog";
  EXPECT_EQ(PrintLogRegistryEnsure(context_), 1);
  EXPECT_EQ(readText(u"LogFileDirectory"), expected);
  // 64 is the size given when none is stored. The second half of the test stores 5, which differs
  // from it, so an overwritten value would show.
  EXPECT_EQ(readNumber(), 64u);
  // An empty directory is replaced; a size of any value stays.
  const WCHAR empty[1] = {0};
  const DWORD five = 5;
  // Two bytes are the terminator alone, which makes a value that exists but is empty.
  ASSERT_EQ(RegSetHklmValue(key, u"LogFileDirectory", empty, 2, REG_SZ), 1);
  ASSERT_EQ(RegSetHklmValue(key, u"MaxLogFileSize", &five, 4, REG_DWORD), 1);
  EXPECT_EQ(PrintLogRegistryEnsure(context_), 1);
  EXPECT_EQ(readText(u"LogFileDirectory"), expected);
  EXPECT_EQ(readNumber(), 5u);
}

TEST_F(DriverEnvTest, HelpPathTakesOnlyAPlainFileName) {
  // Every expected path starts with this directory, the rejected names included: a bad name is
  // replaced by the default help file and never leads elsewhere.
  const std::u16string directory = GetDriverDirectory(context_);
  struct Case {
    std::u16string helpFileName;  // empty: none stored
    std::u16string path;          // after the driver directory
  };
  // A stored name counts only if it has no backslash and no drive and is not too long. The one
  // with 300 characters could not fit a path of 260.
  const Case cases[] = {
      {u"", u"QL730dus.chm"},  // the resource library's name (HTML help in this model)
      {u"KT5AE1us.chm", u"KT5AE1us.chm"},
      {u"KT5AE1us", u"KT5AE1us"},  // a name without an extension is taken as it is
      {u"..\\..\\evil.chm", u"QL730dus.chm"},
      {u"C:\\Other\\KT5AE1us.chm", u"QL730dus.chm"},
      {u"sub\\KT5AE1us.chm", u"QL730dus.chm"},
      {u"D:KT5AE1us.chm", u"QL730dus.chm"},
      {std::u16string(300, u'a'), u"QL730dus.chm"},
  };
  // The same context serves every case, so the path has to follow the value stored at that moment
  // and not one remembered from an earlier call.
  for (const Case &c : cases) {
    std::u16string value = u"HelpFileName";
    if (c.helpFileName.empty()) {
      // The first case needs the value to be absent and not merely empty, so it is deleted.
      DeletePrinterDataW(printer_, value.data());
    } else {
      SetHelpFileName(printer_, c.helpFileName);
    }
    EXPECT_EQ(std::u16string(UiHelpFilePath(context_)), directory + c.path) << plat::WideToUtf8(c.helpFileName);
  }
}

TEST_F(DriverEnvTest, PathBuildersNeverCutAPath) {
  const std::u16string directory = GetDriverDirectory(context_);
  WCHAR buffer[261] = {};
  EXPECT_EQ(std::u16string(DriverDirPathFor(printer_, buffer, u"TVNJC64.DLL")), directory + u"TVNJC64.DLL");
  // Directory and name together make 260 characters: a directory of 40 gets a name of 220. With
  // the terminator that would just fill the 261 elements of the buffer, but the builder already
  // refuses it and returns an empty string instead of a shortened path.
  const std::u16string longName(260 - directory.size(), u'n');
  EXPECT_EQ(std::u16string(DriverDirPathFor(printer_, buffer, longName.c_str())), u"");
  EXPECT_EQ(std::u16string(GetCommonIniPathFor(printer_, buffer, 0)), directory + u"KT5AE172.ini");
  EXPECT_EQ(std::u16string(InstIniPath(context_)), directory + u"KTINST.INI");
  // QL730d64.dll with its fifth, seventh and eighth characters replaced.
  EXPECT_EQ(std::u16string(UiPictureDllPath(context_)), directory + u"QL73CdXX.dll");
  // Only the file name and the backslash before it are looked for, so this check does not fix the
  // directory.
  EXPECT_EQ(GetDriverIniPathForPrinterInfo(buffer, nullptr, 1, printer_, nullptr), 1);
  EXPECT_NE(std::u16string(buffer).find(u"\\KT5AE170.ini"), std::u16string::npos);
}

TEST_F(DriverEnvTest, PrinterNamesAndBuildSwitches) {
  WCHAR buffer[32] = u"kept";
  const std::u16string name = kUiTestPrinter;
  // A size equal to the name's length leaves no room for the terminator, so nothing is copied and
  // the buffer keeps its old text. One more character is enough on the next line.
  EXPECT_EQ(std::u16string(PrnCopyPrinterName(printer_, buffer, DWORD(name.size()))), u"kept");
  EXPECT_EQ(std::u16string(PrnCopyPrinterName(printer_, buffer, DWORD(name.size() + 1))), name);
  EXPECT_EQ(PrnCopyPrinterName(printer_, nullptr, 10), nullptr);
  WCHAR driver[8] = {};
  // The queue's driver name does not fit: the fallback section name does.
  EXPECT_EQ(std::u16string(PrnDriverNameFill(printer_, driver, 8)), u"US");
  struct Case {
    DWORD number;
    BOOL on;
  };
  // Of the numbers tried, 1 is the only switch that is on; 0 and the higher ones must answer
  // FALSE.
  for (const Case &c : {Case{0, FALSE}, Case{1, TRUE}, Case{2, FALSE}, Case{8, FALSE}, Case{9, FALSE}})
    EXPECT_EQ(UiBuildSwitch(c.number), c.on) << c.number;
  EXPECT_EQ(UiBuildFlagTrayText(), 0u);
}

TEST_F(DriverEnvTest, RegistryValuesOfTheDriverKey) {
  const char16_t folder[] = u"C:\\spool";
  // The size is in bytes and includes the terminator: 8 characters and the zero make 18.
  ASSERT_EQ(EnvWriteDriverKey(u"SpoolDirectory", folder, sizeof folder), 1);
  WCHAR read[32] = {};
  DWORD size = sizeof read, type = 0;
  HKEY key = nullptr;
  // The key is opened by its full path and not through the library, which pins down where
  // EnvWriteDriverKey puts its values.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"SpoolDirectory", nullptr, &type, reinterpret_cast<BYTE *>(read), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(read), u"C:\\spool");
  // Nothing has been stored under this name yet, and a missing value means off.
  EXPECT_FALSE(SaveDeviceSetupOn(context_));
  const WORD one = 1;
  // As a whole this number is not 1, and it is stored with another type and size than the WORD
  // before. The setting must still count as on, so the first word decides and neither the rest nor
  // the type matters.
  const DWORD two = 0x10001;  // first word 1
  ASSERT_EQ(RegSetHklmValue(u"Software\\TAVEN\\VornDrvCustomSetup", u"SaveDeviceSetup", &one, 2, REG_BINARY), 1);
  EXPECT_TRUE(SaveDeviceSetupOn(context_));
  ASSERT_EQ(RegSetHklmValue(u"Software\\TAVEN\\VornDrvCustomSetup", u"SaveDeviceSetup", &two, 4, REG_DWORD), 1);
  EXPECT_TRUE(SaveDeviceSetupOn(context_));
}

}  // namespace
}  // namespace vorntest
