// The set-up's file operations: bringing files up to date, deleting by
// pattern, INI writes that keep the file's time, and the directory keys of
// the install INIs.
#include <gtest/gtest.h>

#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "setup_fixture.h"
#include "settings/names.h"
#include "ui/setup/setup_files.h"
#include "ui/setup/work_dir_keys.h"

namespace vorntest {
namespace {

// Checks the file steps of a printer set-up against the simulated disk, registry and printer data.
// The class adds helpers that set and read a file's write time, read a value of the driver's
// registry key and clear a value from both stores. Each table-driven test brings its files or
// stores to a known state per row, makes one call, and then compares the return value and what is
// left behind. A row must start clean, because its expected result may be that a value is missing.
class SetupFilesTest : public SetupTest {
 protected:
  static FILETIME WriteTime(const WString &path) {
    FILETIME t{};
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    GetFileTime(f, nullptr, nullptr, &t);
    CloseHandle(f);
    return t;
  }
  static void SetWriteTime(const WString &path, ULONGLONG ticks) {
    FILETIME t{DWORD(ticks), DWORD(ticks >> 32)};
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    SetFileTime(f, nullptr, nullptr, &t);
    CloseHandle(f);
  }
  std::u16string Registry(LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return u"<none>";
    WCHAR text[300] = {};
    // Two bytes are held back so the last character stays zero and the text ends even when the
    // stored value has no terminator.
    DWORD type = 0, size = sizeof text - 2;
    const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::u16string(text) : u"<none>";
  }
  // Starts a case with the value gone from the driver's key and the printer.
  void ForgetValue(LPCWSTR registryName, LPCWSTR printerDataName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, registryName);
      RegCloseKey(key);
    }
    WString name = printerDataName;
    DeletePrinterDataW(printer_, name.data());
  }
};

// FILETIME ticks are 100 ns, so the two times lie 10^15 ticks, about 1157 days, apart; rounding
// file times to seconds could not make them look equal.
constexpr ULONGLONG kOld = 130000000000000000ull, kNew = 131000000000000000ull;

TEST_F(SetupFilesTest, SyncFileByTypeCaseAndPathForm) {
  struct Case {
    const char *what;
    const char16_t *target;
    const char16_t *source;
    int type;
    bool targetExists;
    ULONGLONG targetTime;  // the source is kNew
    // A 1 does not mean that a copy was made: the type 1 row with an older target returns 1 and
    // leaves the text "target". The text is therefore checked beside the result.
    int result;
    const char *targetAfter;
  } cases[] = {
      {"missing target is copied", u"C:\\t\\a.ini", u"C:\\s\\a.ini", 1, false, 0, 1, "source"},
      {"type 1 keeps an older target", u"C:\\t\\a.ini", u"C:\\s\\a.ini", 1, true, kOld, 1, "target"},
      {"type 2 replaces an older target", u"C:\\t\\a.ini", u"C:\\s\\a.ini", 2, true, kOld, 1, "source"},
      {"type 2 with equal times copies nothing", u"C:\\t\\a.ini", u"C:\\s\\a.ini", 2, true, kNew, 0, "target"},
      {"same path in other case", u"c:\\S\\A.INI", u"C:\\s\\a.ini", 2, true, kOld, 1, "source"},
      {"relative target", u"t\\a.ini", u"C:\\s\\a.ini", 1, false, 0, 0, ""},
      {"relative source", u"C:\\t\\a.ini", u"s\\a.ini", 1, false, 0, 0, ""},
      {"missing source", u"C:\\t\\a.ini", u"C:\\s\\none.ini", 2, true, kOld, 0, "target"},
  };
  MakeDir(u"C:\\t");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(u"C:\\s\\a.ini", "source");
    SetWriteTime(u"C:\\s\\a.ini", kNew);
    DeleteFileW(u"C:\\t\\a.ini");
    // The comparison minds case, so the row that names the source as c:\S\A.INI gets no target
    // written. It is read back as the source file itself and must still hold "source".
    if (c.targetExists && WString(c.target) == u"C:\\t\\a.ini") {
      WriteFile(u"C:\\t\\a.ini", "target");
      SetWriteTime(u"C:\\t\\a.ini", c.targetTime);
    }
    EXPECT_EQ(SyncFile(c.target, c.source, c.type), c.result);
    // Relative targets have no drive and so no fixed place to read back; their result 0 is the
    // whole check.
    if (c.target[1] == u':') {
      EXPECT_EQ(ReadFile(c.target), c.targetAfter);
    }
  }
}

TEST_F(SetupFilesTest, DeleteFilesMatchingLeavesFolders) {
  MakeDir(u"C:\\w\\a.tmp");
  WriteFile(u"C:\\w\\b.ini", "b");
  EXPECT_EQ(DeleteFilesMatching(u"C:\\w\\*.tmp"), 1);  // the folder's attributes could be reset
  EXPECT_TRUE(Exists(u"C:\\w\\a.tmp"));
  WriteFile(u"C:\\w\\c.tmp", "c");
  // DeleteFileW refuses a read-only file, so the attribute has to be cleared before the delete for
  // this one to go.
  SetFileAttributesW(u"C:\\w\\c.tmp", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(DeleteFilesMatching(u"C:\\w\\*.tmp"), 1);
  EXPECT_FALSE(Exists(u"C:\\w\\c.tmp"));
  EXPECT_TRUE(Exists(u"C:\\w\\b.ini"));
  EXPECT_EQ(DeleteFilesMatching(u"C:\\w\\*.none"), 0);
}

TEST_F(SetupFilesTest, IniWriteKeepsTheTimeAndTheNextReadSeesTheKey) {
  const WString ini = u"C:\\w\\keep.ini";
  WriteFile(ini, "[P]\r\nA=1\r\n");
  SetWriteTime(ini, kOld);
  WCHAR text[16] = {};
  // A read first, so that a cache of the file would hold the old text.
  GetPrivateProfileStringW(u"P", u"B", u"-", text, 16, ini.c_str());
  EXPECT_EQ(WString(text), u"-");
  EXPECT_TRUE(IniWriteKeepTime(u"P", u"B", u"2", ini.c_str()));
  const FILETIME t = WriteTime(ini);
  EXPECT_EQ((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime, kOld);
  // The file's time is the same as at the first read, so a cache that went by the time would still
  // answer "-" here.
  GetPrivateProfileStringW(u"P", u"B", u"-", text, 16, ini.c_str());
  EXPECT_EQ(WString(text), u"2");
  // Deleting keeps the time too; a missing INI is created.
  EXPECT_TRUE(IniWriteKeepTime(u"P", u"A", nullptr, ini.c_str()));
  GetPrivateProfileStringW(u"P", u"A", u"-", text, 16, ini.c_str());
  EXPECT_EQ(WString(text), u"-");
  EXPECT_TRUE(IniWriteKeepTime(u"P", u"A", u"1", u"C:\\w\\new.ini"));
  EXPECT_NE(ReadFile(u"C:\\w\\new.ini").find("A=1"), std::string::npos);
}

TEST_F(SetupFilesTest, WorkDirectoryKeysByPrefixFolderAndQueue) {
  struct Case {
    const char *what;
    const char *keys;
    const char16_t *registry;  // _VORNDirectory afterwards
    const char16_t *client;    // printer data _VORNDirectoryClient afterwards, null: none
  } cases[] = {
      {"absolute folder", "VORNDirectory=C:\\Data\r\n", u"C:\\Data\\_vorn", nullptr},
      {"folder with its backslash", "VORNDirectory=C:\\Data\\\r\n", u"C:\\Data\\_vorn", nullptr},
      {"system drive", "VORNDirectory=%SystemDrive%\\Data\r\n", u"C:\\Data\\_vorn", nullptr},
      {"system root", "VORNDirectory=%SYSTEMROOT%\r\n", u"C:\\Windows\\_vorn", nullptr},
      {"missing folder", "VORNDirectory=C:\\Nowhere\r\n", u"<none>", nullptr},
      {"empty value", "VORNDirectory=\r\n", u"", nullptr},
      {"client folder as typed", "VORNDirectoryClient=%USERPROFILE%\r\n", u"<none>", u"%USERPROFILE%"},
  };
  MakeDir(u"C:\\Data");
  const WString ini = u"C:\\w\\KT5AE172.ini";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ForgetValue(u"_VORNDirectory", u"_VORNDirectoryClient");
    WString client = u"_VORNDirectoryClient";
    WriteFile(ini, std::string("[Setup Printer]\r\n") + c.keys + "Other=1\r\n");
    EXPECT_EQ(InstWorkDirKeys(printer_, u"Setup Printer", ini.c_str()), 1);
    EXPECT_EQ(Registry(u"_VORNDirectory"), c.registry);
    const std::string data = Data(client);
    if (c.client) {
      const std::u16string typed = c.client;
      // Printer data is compared as raw bytes with its terminator: %USERPROFILE% has 13
      // characters, so (13 + 1) * 2 = 28 bytes.
      EXPECT_EQ(data, std::string(reinterpret_cast<const char *>(typed.c_str()), (typed.size() + 1) * 2));
    } else {
      EXPECT_TRUE(data.empty());
    }
    // The directory keys leave the INI in every row, also where the folder was missing and nothing
    // was stored.
    EXPECT_EQ(ReadFile(ini), "[Setup Printer]\r\nOther=1\r\n");
  }
}

TEST_F(SetupFilesTest, ClientKeyOfAConnectionIsDroppedButDeleted) {
  HANDLE connection = InstallPrinter(u"Remote", u"\\\\srv");
  ASSERT_NE(connection, nullptr);
  const WString ini = u"C:\\w\\VORN.ini";
  WriteFile(ini, "[Remote]\r\nVORNDirectoryClient=C:\\Shared\r\n");
  EXPECT_EQ(InstWorkDirKeys(connection, u"Remote", ini.c_str()), 1);
  WString client = u"_VORNDirectoryClient";
  DWORD type = 0, needed = 0;
  // A size query with no buffer answers ERROR_MORE_DATA when the value exists, so another code
  // shows that the connection got no client folder.
  EXPECT_NE(GetPrinterDataW(connection, client.data(), &type, nullptr, 0, &needed), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(ReadFile(ini).find("VORNDirectoryClient"), std::string::npos);
}

TEST_F(SetupFilesTest, SpoolDirectoryGoesToPrinterDataOrMachineWide) {
  struct Case {
    const char *what;
    const char *keys;
    const char16_t *registry;
    // With SpoolDirectoryAll=ON the folder goes to the registry and not to the printer; with "on"
    // in small letters, or without the key, it goes to the printer.
    const char16_t *data;  // printer data "SpoolDirectory", null: none
  } cases[] = {
      {"per printer", "SpoolDirectory=%SYSTEMDRIVE%\\Spool\r\n", u"<none>", u"C:\\Spool"},
      {"machine wide", "SpoolDirectory=C:\\Spool\r\nSpoolDirectoryAll=ON\r\n", u"C:\\Spool", nullptr},
      {"on is exact", "SpoolDirectory=C:\\Spool\r\nSpoolDirectoryAll=on\r\n", u"<none>", u"C:\\Spool"},
      {"empty and on clears", "SpoolDirectory=\r\nSpoolDirectoryAll=ON\r\n", u"", nullptr},
      {"empty without on", "SpoolDirectory=\r\n", u"<none>", nullptr},
      {"missing folder", "SpoolDirectory=C:\\Nowhere\r\n", u"<none>", nullptr},
  };
  MakeDir(u"C:\\Spool");
  const WString ini = u"C:\\w\\VORN.ini";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Both stores use the same name here; a value left by the row before would otherwise pass for
    // this row's result.
    ForgetValue(u"SpoolDirectory", u"SpoolDirectory");
    WString spool = u"SpoolDirectory";
    WriteFile(ini, std::string("[Setup Printer]\r\n") + c.keys);
    EXPECT_EQ(InstSpoolDirectory(ini.c_str(), u"Setup Printer", context_), 1);
    EXPECT_EQ(Registry(u"SpoolDirectory"), c.registry);
    const std::string data = Data(spool);
    if (c.data) {
      const std::u16string text = c.data;
      EXPECT_EQ(data, std::string(reinterpret_cast<const char *>(text.c_str()), (text.size() + 1) * 2));
    } else {
      EXPECT_TRUE(data.empty());
    }
    EXPECT_EQ(ReadFile(ini), "[Setup Printer]\r\n");
  }
}

}  // namespace
}  // namespace vorntest
