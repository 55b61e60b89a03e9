/*
 * Sets up and steers the surroundings of the bidirectional printing tests: an installed printer, a
 * driver context for it, the settings directory and the device library. A test describes the
 * device in one file and reads back the library's open and close counts from another. Further
 * helpers change INI entries, printer data, the machine profile and the user's rights. The order
 * in SetUp matters, as the context is made from the printer, and the INI paths are derived from
 * the context.
 */
#include "bidi_fixture.h"

#include <cstring>

#include "plat/files.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"

namespace vorntest {

void BidiTest::SetUp() {
  PrinterTest::SetUp();
  printer_ = InstallPrinter(u"P1", WString(), 0x800);
  // A fatal failure in SetUp keeps the test body from running, so tests can use printer_ and
  // context_ without checking them.
  ASSERT_NE(printer_, nullptr);
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "kt4man64.dll"));
  context_ = MakeContext(printer_);
  ASSERT_NE(context_, nullptr);
  // The settings directory, as an installed driver has it.
  WCHAR copy[260] = {};
  // The path is built for the INI file and then cut at its last backslash, so the directory gets
  // created but not the file.
  JoinSettingsDirPath(copy, 260, BIDI_INI_NAME, context_);
  WString folder = copy;
  ASSERT_NE(folder.rfind(u'\\'), WString::npos);
  ASSERT_TRUE(plat::CreateDirectories(folder.substr(0, folder.rfind(u'\\')).c_str()));
  // The driver's model, without a list of further models.
  IniWriteString(u"Models", kTestDriverName, u"QL 7340", GetCommonIniPath(context_));
  SetModelsList(nullptr, nullptr);
}

void BidiTest::TearDown() {
  // Drops remembered answers about this test's machine, which must not reach the next test.
  OsQueryReset();
  PrinterTest::TearDown();
}

void BidiTest::Device(const std::string &description) { WriteFile(BIDI_DEVICE_FILE, description); }

void BidiTest::Fail(const char *point, bool fail) {
  // The assertion returns from this helper only; the calling test carries on after a failure.
  ASSERT_TRUE(plat::ComponentSetFailure(BIDI_DEVICE_COMPONENT, point, fail));
}

BidiDeviceCounts BidiTest::Counts() {
  BidiDeviceCounts counts{};
  const std::string bytes = ReadFile(BIDI_DEVICE_COUNTS_FILE);
  // The bytes are copied straight into the struct, so the library must write the same layout. With
  // any other size the counts stay zero, and ExpectReleased then compares 0 with 0.
  if (bytes.size() == sizeof counts) std::memcpy(&counts, bytes.data(), sizeof counts);
  return counts;
}

void BidiTest::ExpectReleased() {
  const BidiDeviceCounts c = Counts();
  EXPECT_EQ(c.opens, c.closes);
  // GetModuleHandleW adds no reference of its own and finds a module only while it is loaded, so
  // null shows that loads and frees are balanced.
  EXPECT_EQ(GetModuleHandleW(GetDriverDirFilePath(context_, BIDI_LIBRARY)), nullptr);
}

DWORD BidiTest::PrinterDataDword(LPCWSTR name, HANDLE printer) {
  DWORD value = 0, type = 0, needed = 0;
  // Without a printer argument the fixture's own handle is used. The stored type is not compared,
  // so values written as REG_BINARY by SetPrinterDataDword can be read here.
  if (GetPrinterDataW(printer ? printer : printer_, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value),
                      sizeof value, &needed) != ERROR_SUCCESS) {
    return 0xFFFFFFFF;
  }
  return value;
}

BYTE BidiTest::PrinterDataByte(LPCWSTR name, HANDLE printer) {
  BYTE value = 0;
  DWORD type = 0, needed = 0;
  // Only one byte is offered, so a longer value fails for lack of room and also reads as 0xFF.
  if (GetPrinterDataW(printer ? printer : printer_, const_cast<LPWSTR>(name), &type, &value, 1, &needed) !=
      ERROR_SUCCESS) {
    return 0xFF;
  }
  return value;
}

void BidiTest::SetPrinterDataDword(LPCWSTR name, DWORD value) {
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_BINARY, reinterpret_cast<LPBYTE>(&value), 4),
            DWORD(ERROR_SUCCESS));
}

void BidiTest::SetModelsList(LPCWSTR first, LPCWSTR second) {
  LPCWSTR ini = GetCommonIniPath(context_);
  IniWriteString(u"Models1", kTestDriverName, first, ini);
  IniWriteString(u"Models2", kTestDriverName, second, ini);
}

void BidiTest::SetSupportKey(LPCWSTR value) {
  // The section is named after the context's language code, and the entry goes to the driver's
  // INI, not the common one that holds the models.
  IniWriteString(GetLanguageCodeCached(context_), u"bIsBIDISupportForVORN", value, GetDriverIniPath(context_));
}

void BidiTest::HoldManagementConnection(bool libraryPresent, DWORD connection) {
  SetMachine([](plat::MachineProfile &m) {
    m.productType = VER_NT_SERVER;
    m.terminalServer = true;
  });
  OsQueryReset();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, MGMT_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"XMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // With libraryPresent false just this file is left out; the server profile, the registry flag
  // and the connection value are still set.
  if (libraryPresent) WriteFile(WString(plat::kSystemDirectory) + u"\\XMBIDISS.dll", "component");
  SetPrinterDataDword(u"DurnelConnection", connection);
}

void BidiTest::BecomeUser() {
  SetMachine([](plat::MachineProfile &m) { m.administrator = false; });
  // Must follow the profile change, or answers given for the administrator could still be in use.
  OsQueryReset();
}

}  // namespace vorntest
