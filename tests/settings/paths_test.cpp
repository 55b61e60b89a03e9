// Folders, folder macros, path parts and copies out of the driver directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "plat/change_stamps.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "plat/registry.h"
#include "storage/printer_data.h"
#include "storage/registry_access.h"

namespace {

constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class PathsTest : public vorntest::PrinterTest {
 protected:
  WString Expand(const WString &text, int mode, DriverContext *context, BOOL *ok) {
    // The expansion rewrites its buffer in place, so the text is copied in first. The copy has no
    // bound of its own: text plus terminator must fit kPathCapacity. The buffer is returned after
    // a failure too, which lets tests see whether it was emptied or left alone.
    WCHAR path[kPathCapacity] = {};
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *ok = PathExpandDirMacros(path, kPathCapacity, mode, context);
    return path;
  }
  WString WorkDir(DriverContext *context) {
    WCHAR dir[kPathCapacity] = {};
    GetWorkDirectory(dir, kPathCapacity, context);
    return dir;
  }
  void SetPrinterData(HANDLE printer, LPCWSTR name, const WString &text) {
    ASSERT_TRUE(PrnDataSetTyped(printer, text.c_str(), DWORD((text.size() + 1) * 2), 1 /* REG_SZ */, name));
  }
};

TEST_F(PathsTest, DirMacrosExpandByModeIntoTheirFolders) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  // Leading "..\" steps climb from the system directory in both modes: two from
  // C:\Windows\System32 reach C:\, and a third has nowhere to go, which empties the text. The
  // modes differ in the rest: mode 1 sends %windir%, ".\" and bare names to the printer's driver
  // directory and %sysdir% to the work directory, while mode 0 uses the real Windows and system
  // directories.
  struct Case {
    const char16_t *text;
    int mode;
    const char16_t *expected;
    BOOL ok;
  } cases[] = {
      {u"..\\..\\x.ini", 0, u"C:\\x.ini", TRUE},
      {u"..\\x.ini", 1, u"C:\\Windows\\x.ini", TRUE},
      {u"..\\..\\..\\x.ini", 0, u"", FALSE},  // more "..\" than folders
      {u"D:\\Settings", 1, u"D:\\Settings", TRUE},
      {u"%windir%\\a.rsd", 0, u"C:\\Windows\\a.rsd", TRUE},
      {u"%WINDIR%\\a.rsd", 1, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd", TRUE},
      {u".\\a.rsd", 1, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd", TRUE},
      {u"a.rsd", 1, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd", TRUE},
      {u"%sysdir%\\a.rsd", 1, u"C:\\_vorn\\a.rsd", TRUE},
      {u"%sysdir%\\a.rsd", 0, u"C:\\Windows\\System32\\a.rsd", TRUE},
      {u".\\a.rsd", 0, u"C:\\Windows\\System32\\a.rsd", TRUE},
      {u"a.rsd", 2, u"C:\\Windows\\System32\\a.rsd", TRUE},
  };
  for (const Case &c : cases) {
    BOOL ok = FALSE;
    EXPECT_EQ(Expand(c.text, c.mode, context, &ok), WString(c.expected)) << plat::WideToUtf8(c.text);
    EXPECT_EQ(ok, c.ok) << plat::WideToUtf8(c.text);
  }
}

TEST_F(PathsTest, DirMacrosRefuseOverlongPathsAndMissingDriverDirectory) {
  BOOL ok = TRUE;
  // 259 characters fit the rule but not the system directory in front.
  EXPECT_EQ(Expand(WString(259, u'a'), 0, nullptr, &ok), u"");
  EXPECT_FALSE(ok);
  // 260 or more are refused whatever the buffer, even absolute-looking.
  WCHAR big[300] = {};
  // The array starts zeroed, so the text ends after exactly 260 characters although the buffer
  // holds 300. Refusal here leaves the text alone, unlike the case above, which empties it.
  for (int i = 0; i < 260; ++i) big[i] = u'a';
  EXPECT_FALSE(PathExpandDirMacros(big, 300, 0, nullptr));
  EXPECT_EQ(big[0], u'a');
  // Without a printer there is no driver directory: the text stays as it
  // was and the expansion fails instead of passing the macro on as a path.
  EXPECT_EQ(Expand(u"%windir%\\a.rsd", 1, nullptr, &ok), WString(u"%windir%\\a.rsd"));
  EXPECT_FALSE(ok);
}

TEST_F(PathsTest, OldSystemsExpandModeOneLikeTheOthers) {
  SetMachine([](plat::MachineProfile &p) { p.osMajor = 4; p.osMinor = 0; });
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  BOOL ok = FALSE;
  // On version 4, mode 1 resolves %windir% to the Windows directory, the result mode 0 gives, and
  // not to the printer's driver directory.
  EXPECT_EQ(Expand(u"%windir%\\a.rsd", 1, context, &ok), WString(u"C:\\Windows\\a.rsd"));
  EXPECT_TRUE(ok);
}

TEST_F(PathsTest, JoinDriverDirPathRefusesWhatDoesNotFit) {
  HANDLE printer = InstallPrinter(u"P1");
  WCHAR out[kPathCapacity] = u"unchanged";
  EXPECT_EQ(JoinDriverDirPath(out, kPathCapacity, u"a.ini", printer), out);
  EXPECT_EQ(WString(out), WString(kDriverDir) + u"a.ini");
  lstrcpynW(out, u"unchanged", kPathCapacity);
  // The driver directory takes 40 characters, so this name makes the path kPathCapacity characters
  // long and leaves no place for the terminator; one character less fits exactly. On refusal the
  // function returns null and doesn't touch the buffer.
  WString longName(kPathCapacity - lstrlenW(kDriverDir), u'n');  // one character too many
  EXPECT_EQ(JoinDriverDirPath(out, kPathCapacity, longName.c_str(), printer), nullptr);
  EXPECT_EQ(WString(out), u"unchanged");
  longName.pop_back();
  EXPECT_NE(JoinDriverDirPath(out, kPathCapacity, longName.c_str(), printer), nullptr);
  EXPECT_EQ(JoinDriverDirPath(out, kPathCapacity, u"a.ini", nullptr), nullptr);
}

TEST_F(PathsTest, JoinsEmptyTheDestinationWhenTooSmall) {
  WCHAR out[32];
  // "C:\Windows\a.ini" needs 17 characters with the terminator.
  EXPECT_EQ(WString(JoinSystemDirPath(out, 26, u"a.ini")), u"C:\\Windows\\System32\\a.ini");
  // C:\Windows\System32\a.ini is 25 characters, 26 with the terminator, so 25 is one short. Unlike
  // JoinDriverDirPath, these joins empty the buffer and still return a pointer that can be read as
  // a string.
  EXPECT_EQ(WString(JoinSystemDirPath(out, 25, u"a.ini")), u"");
  EXPECT_EQ(WString(JoinSystemDrivePath(out, 9, u"_vorn")), u"C:\\_vorn");
  EXPECT_EQ(WString(JoinSystemDrivePath(out, 8, u"_vorn")), u"");
  // Room isn't the problem here: three steps up from the system directory go past the drive's
  // root.
  EXPECT_EQ(WString(JoinSystemRelativePath(out, 32, u"..\\..\\..\\x")), u"");
}

TEST_F(PathsTest, SystemVarsExpandOnlyTheirTwoMacros) {
  // An absolute path gives TRUE even when it holds no macro to expand. A relative name or another
  // macro gives FALSE and the text stays as it was; %windir% belongs to PathExpandDirMacros, not
  // to this function.
  struct Case {
    const char16_t *text;
    const char16_t *expected;
    BOOL ok;
  } cases[] = {
      {u"%SYSTEMDRIVE%\\u.ini", u"C:\\u.ini", TRUE},
      {u"%SystemRoot%\\u.ini", u"C:\\Windows\\u.ini", TRUE},
      {u"D:\\Settings", u"D:\\Settings", TRUE},
      {u"u.ini", u"u.ini", FALSE},
      {u"%windir%\\u.ini", u"%windir%\\u.ini", FALSE},
  };
  for (const Case &c : cases) {
    WCHAR path[kPathCapacity] = {};
    lstrcpynW(path, c.text, kPathCapacity);
    EXPECT_EQ(PathExpandSystemVars(path, kPathCapacity, nullptr), c.ok) << plat::WideToUtf8(c.text);
    EXPECT_EQ(WString(path), WString(c.expected));
  }
}

TEST_F(PathsTest, WorkDirectoryFallsThroughItsThreeSources) {
  HANDLE local = InstallPrinter(u"P1");
  HANDLE remote = InstallPrinter(u"\\\\srv\\queue", u"\\\\srv");
  SetPrinterData(remote, u"_VORNDirectoryClient", u"C:\\Shared");
  // Nothing set: the system drive's _vorn, whether or not it exists.
  EXPECT_EQ(WorkDir(MakeContext(local)), u"C:\\_vorn");
  // The client override's folder is missing, so it does not count.
  EXPECT_EQ(WorkDir(MakeContext(remote)), u"C:\\_vorn");
  // Once the shared folder exists the override counts, and _vorn is appended to it. The registry
  // value further down is used as it stands, without that suffix.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Shared", nullptr));
  EXPECT_EQ(WorkDir(MakeContext(remote, 1)), u"C:\\Shared\\_vorn");
  // A local printer never reads the client override; the registry wins.
  SetPrinterData(local, u"_VORNDirectoryClient", u"C:\\Shared");
  SetDriverRegistryValue(u"_VORNDirectory", u"D:\\Settings");
  EXPECT_EQ(WorkDir(MakeContext(local, 1)), u"D:\\Settings");
  WCHAR dir[kPathCapacity];
  // The return value counts characters without the terminator: D:\Settings is 11.
  EXPECT_EQ(GetSettingsDirectoryFor(dir, kPathCapacity, local), UINT(11));
  EXPECT_EQ(WString(dir), u"D:\\Settings");
}

// The driver key's value as another process sets it (null: deletes the key).
int SetDriverValueInChild(const char16_t *value) {
  // Runs in a child so that the change doesn't pass through this process's own registry calls. The
  // exit status carries the outcome back, so a failure becomes 1 for the caller to assert on.
  return vorntest::RunInChild([value] {
    if (!value) return RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDriverRegistryKey) == ERROR_SUCCESS ? 0 : 1;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return 1;
    const WString text(value);
    const LSTATUS rc = RegSetValueExW(key, u"_VORNDirectory", 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                      DWORD((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
  });
}

TEST_F(PathsTest, TheDriverKeyReadAgainSeesEveryChange) {
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  EXPECT_EQ(WorkDir(context), u"C:\\_vorn");
  // Counts answers given without reading the key again. The baseline is taken after the first
  // read, so the next call must add exactly one.
  DWORD kept = RegDriverValuesKept();
  EXPECT_EQ(WorkDir(context), u"C:\\_vorn");  // the missing key, answered again
  EXPECT_EQ(RegDriverValuesKept(), kept + 1);

  ASSERT_EQ(SetDriverValueInChild(u"D:\\Other"), 0);
  EXPECT_EQ(WorkDir(context), u"D:\\Other");
  // The platform vouches for a file only once it has not changed for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(WorkDir(context), u"D:\\Other");
  kept = RegDriverValuesKept();
  // Work recorded around a kept answer depends on the key as if it had read it.
  plat::ChangeStamps *outer = plat::ChangeStampsStart();
  EXPECT_EQ(WorkDir(context), u"D:\\Other");
  plat::ChangeStampsStop(outer);
  // The kept answer was used, yet the outer recording must still go stale when the key changes. If
  // reuse didn't pass its dependencies on, the check after the next change would report that
  // nothing had changed.
  EXPECT_EQ(RegDriverValuesKept(), kept + 1);
  EXPECT_TRUE(plat::ChangeStampsUnchanged(outer));
  ASSERT_EQ(SetDriverValueInChild(u"D:\\Third"), 0);
  EXPECT_FALSE(plat::ChangeStampsUnchanged(outer));
  plat::ChangeStampsFree(outer);
  EXPECT_EQ(WorkDir(context), u"D:\\Third");

  // A change by this process, then the key deleted by another.
  SetDriverRegistryValue(u"_VORNDirectory", u"D:\\Fourth");
  EXPECT_EQ(WorkDir(context), u"D:\\Fourth");
  ASSERT_EQ(SetDriverValueInChild(nullptr), 0);
  EXPECT_EQ(WorkDir(context), u"C:\\_vorn");
}

TEST_F(PathsTest, PrinterDataWorkDirForms) {
  HANDLE printer = InstallPrinter(u"P1");
  WCHAR out[kPathCapacity];
  EXPECT_EQ(PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", out, kPathCapacity), 0);  // absent
  SetPrinterData(printer, u"_VORNDirectoryClient", u"%USERPROFILE%\\whatever\\_vorn");
  ASSERT_EQ(PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", out, kPathCapacity), 1);
  // Under %USERPROFILE% the folder between the macro and _vorn is dropped, and the user's LocalLow
  // folder takes its place. The next form keeps its folder and gets _vorn appended.
  EXPECT_EQ(WString(out), u"C:\\Users\\user\\AppData\\LocalLow\\_vorn");
  SetPrinterData(printer, u"_VORNDirectoryClient", u"%SYSTEMROOT%\\Temp");
  ASSERT_EQ(PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", out, kPathCapacity), 1);
  EXPECT_EQ(WString(out), u"C:\\Windows\\Temp\\_vorn");
  // A folder leaving no room for "\_vorn" and a file name is refused.
  WString deep = u"C:\\" + WString(210, u'd');
  // The folder alone is 3 + 210 = 213 characters, and 219 with "\_vorn", before any file name.
  SetPrinterData(printer, u"_VORNDirectoryClient", deep);
  EXPECT_EQ(PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", out, kPathCapacity), 0);
  // A result that does not fit the caller's buffer is not reported resolved.
  SetPrinterData(printer, u"_VORNDirectoryClient", u"C:\\Windows");
  // C:\Windows\_vorn needs 17 characters with its terminator, and the buffer is declared as 10.
  EXPECT_EQ(PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", out, 10), 0);
}

TEST_F(PathsTest, UserWorkDirectoryByOperatingSystem) {
  // The expected folder moves with the version: below LocalLow at 6.1, directly in the profile at
  // 5.1, and at 4.0 under the system directory with the user's name as the last part.
  struct Case {
    DWORD major, minor;
    const char16_t *expected;
  } cases[] = {
      {6, 1, u"C:\\Users\\ann\\AppData\\LocalLow\\_vorn"},
      {5, 1, u"C:\\Users\\ann\\_vorn"},
      {4, 0, u"C:\\Windows\\System32\\taven\\_vorn\\ann"},
  };
  for (const Case &c : cases) {
    SetMachine([&](plat::MachineProfile &p) {
      p.osMajor = c.major;
      p.osMinor = c.minor;
      p.userName = "ann";
    });
    // The system's version is asked once per process: each case in its own.
    int rc = vorntest::RunInChild([&] {
      WCHAR out[kPathCapacity];
      // The status tells the failures apart: 1 for a wrong length, 2 for the right length with the
      // wrong text.
      if (GetUserWorkDirectory(out, kPathCapacity) != UINT(lstrlenW(c.expected))) return 1;
      return WString(out) == c.expected ? 0 : 2;
    });
    EXPECT_EQ(rc, 0) << c.major;
  }
}

TEST_F(PathsTest, TerminalServerKeepsEachUsersFiles) {
  SetMachine([](plat::MachineProfile &p) { p.terminalServer = true; });
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  EXPECT_EQ(WString(GetDriverIniPath(context)), u"C:\\Users\\user\\AppData\\LocalLow\\_vorn\\KT5AE170.ini");
  WCHAR copy[kPathCapacity];
  // Just the file name of the source survives: its folder is dropped and .rst becomes .rsr, so the
  // copy lands beside the user's INI.
  ASSERT_EQ(RstWorkCopyPath(copy, u"D:\\in\\Preset.rst", kPathCapacity, context), 1);
  EXPECT_EQ(WString(copy), u"C:\\Users\\user\\AppData\\LocalLow\\_vorn\\Preset.rsr");
  // The user's own folder counts as a settings folder for stored paths.
  EXPECT_TRUE(PathIsInSettingsFolders(u"C:\\Users\\user\\AppData\\LocalLow\\_vorn\\a.ini", context));
  // Once found, a context keeps its folder even if the user's changes.
  SetMachine([](plat::MachineProfile &p) { p.userName = "bob"; });
  WCHAR folder[kPathCapacity];
  GetUserWorkDirectoryCtx(folder, kPathCapacity, context);
  EXPECT_EQ(WString(folder), u"C:\\Users\\user\\AppData\\LocalLow\\_vorn");
  // The shared-settings kind reads the machine-wide settings INI.
  DriverContext *shared = MakeContext(printer, 0x40000);
  EXPECT_EQ(WString(GetDriverIniPath(shared)), u"C:\\_vorn\\KT5AE170.ini");
  ASSERT_EQ(RstWorkCopyPath(copy, u"Preset.rst", kPathCapacity, shared), 1);
  EXPECT_EQ(WString(copy), u"C:\\_vorn\\Preset.rsr");
}

TEST_F(PathsTest, StoredPathsMustStayInsideTheSettingsFolders) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  // Inside means a path below a settings folder. Letter case is ignored, but the folder itself
  // isn't inside, nor is a name that merely begins like it, such as C:\_vornish. Paths with parts
  // made of dots, including ". ." with a space, are refused although their text begins with the
  // folder, because such parts can lead out of it; the form with forward slashes is refused too.
  struct Case {
    const char16_t *path;
    BOOL inside;
  } cases[] = {
      {u"C:\\_vorn\\a.ini", TRUE},
      {u"c:\\_VORN\\sub\\a.ini", TRUE},
      {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE172.ini", TRUE},
      {u"C:\\_vorn", FALSE},
      {u"C:\\_vorn\\..\\Windows\\win.ini", FALSE},
      {u"C:\\_vorn\\sub\\. .\\a.ini", FALSE},
      {u"C:\\_vorn/../x.ini", FALSE},
      {u"C:\\_vornish\\a.ini", FALSE},
      {u"C:\\x.ini", FALSE},
      {u"D:\\Settings\\a.ini", FALSE},
      {u"\\\\srv\\share\\a.ini", FALSE},
      {u"a.ini", FALSE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PathIsInSettingsFolders(c.path, context), c.inside) << plat::WideToUtf8(c.path);
  // D:\Settings was refused in the table; naming it in the registry makes it count at once, with
  // the same context.
  SetDriverRegistryValue(u"_VORNDirectory", u"D:\\Settings");
  EXPECT_TRUE(PathIsInSettingsFolders(u"D:\\Settings\\a.ini", context));
}

TEST(PathParts, NamesExtensionsAndSiblings) {
  int n = -1;
  EXPECT_EQ(WString(PathFileNamePart(u"C:\\a\\b.rst")), u"b.rst");
  EXPECT_EQ(WString(PathFileNamePart(u"b.rst")), u"b.rst");
  EXPECT_EQ(WString(PathExtensionPart(u"C:\\x.y\\b.tar.rst", &n)), u"rst");
  EXPECT_EQ(n, 3);
  // A dot in a folder name isn't an extension. Without one the whole name comes back with length
  // 0, so callers have to test the length, not the text.
  EXPECT_EQ(WString(PathExtensionPart(u"C:\\x.y\\noext", &n)), u"noext");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(WString(PathBaseNameLength(u"C:\\a\\bc.d.e", &n)), u"bc.d.e");
  // The base name ends at the first dot, giving 2 for "bc", whereas the extension begins after the
  // last one.
  EXPECT_EQ(n, 2);
  // An extension of one or three characters passes, while four or none fail, as does an extension
  // with no name before it.
  struct Short {
    const char16_t *path;
    BOOL ok;
  } shorts[] = {{u"a.rsd", TRUE}, {u"C:\\a\\b.c", TRUE},  {u".rsd", FALSE},
                {u"a.rsdx", FALSE}, {u"a", FALSE},        {u"a.", FALSE}};
  for (const Short &s : shorts) EXPECT_EQ(PathHasShortExtension(s.path), s.ok) << plat::WideToUtf8(s.path);
  EXPECT_TRUE(PathIsAbsolute(u"C:\\a"));
  EXPECT_TRUE(PathIsAbsolute(u"\\\\srv\\a"));
  // A drive letter without a backslash is relative to that drive's current folder.
  EXPECT_FALSE(PathIsAbsolute(u"C:a"));
  WCHAR out[kPathCapacity];
  ASSERT_EQ(PathWithDefaultExtension(out, u"C:\\p\\Office.rst", nullptr), 1);
  EXPECT_EQ(WString(out), u"C:\\p\\Office.rsd");
  ASSERT_EQ(PathWithQualityExtension(out, u"C:\\p\\Office.rst", nullptr), 1);
  EXPECT_EQ(WString(out), u"C:\\p\\Office.rsq");
  // A name without an extension is replaced as a whole.
  ASSERT_EQ(PathReplaceExtension(out, u"C:\\p\\Office", u"rsd"), 1);
  EXPECT_EQ(WString(out), u"C:\\p\\rsd");
  EXPECT_EQ(PathReplaceExtension(out, u"", u"rsd"), 0);
  EXPECT_EQ(PathWithQualityExtension(out, u"", nullptr), 0);
}

TEST_F(PathsTest, DriverDirSiblingsOfSettingsFiles) {
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  WCHAR out[kPathCapacity];
  // The source's folder is ignored: its file name alone moves into the driver directory.
  // RST_PATH_DEFAULT_EXT swaps the extension for .rsd, while 0 keeps .rst.
  ASSERT_EQ(RstDriverDirPath(out, u"D:\\x\\Office.rst", kPathCapacity, RST_PATH_DEFAULT_EXT, context), 1);
  EXPECT_EQ(WString(out), WString(kDriverDir) + u"Office.rsd");
  ASSERT_EQ(RstDriverQualityPath(out, u"Office.rst", kPathCapacity, context), 1);
  EXPECT_EQ(WString(out), WString(kDriverDir) + u"Office.rsq");
  ASSERT_EQ(RstDriverDirPath(out, u"Office.rst", kPathCapacity, 0, context), 1);
  EXPECT_EQ(WString(out), WString(kDriverDir) + u"Office.rst");
}

TEST_F(PathsTest, InstallFromDriverDirectoryByType) {
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  WString source = WString(kDriverDir) + u"KT5AE172.ini";
  WString target = u"C:\\_vorn\\KT5AE172.ini";
  // Source missing: nothing to copy.
  EXPECT_EQ(FileInstallFromDriverDir(target.c_str(), nullptr, 1, context), 0);
  WriteFile(source, "[Models]\r\n");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  // A missing second file never counts as current.
  EXPECT_FALSE(FileCompareWriteTime(source.c_str(), target.c_str(), 1));
  EXPECT_EQ(FileInstallFromDriverDir(target.c_str(), nullptr, 1, context), 1);
  EXPECT_EQ(ReadFile(target), "[Models]\r\n");
  WriteFile(target, "mine");
  // 1 means the target is there afterwards, not that a copy was made: type 1 keeps the existing
  // file and still answers 1.
  EXPECT_EQ(FileInstallFromDriverDir(target.c_str(), nullptr, 1, context), 1);  // present: kept
  EXPECT_EQ(ReadFile(target), "mine");
  // Type 0 replaces a target older than the source, keeps a current one.
  FILETIME old = {0, 0x01D00000}, now = {0, 0x01E00000};
  // Opening with OPEN_EXISTING leaves the contents alone, so only the time changes. The second
  // member of a FILETIME is the high half, which makes 0x01D00000 older than 0x01E00000.
  HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &old);
  CloseHandle(h);
  h = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &now);
  CloseHandle(h);
  EXPECT_EQ(FileInstallFromDriverDirEx(target.c_str(), nullptr, 0, context, 1), 1);
  EXPECT_EQ(ReadFile(target), "[Models]\r\n");
  // The copy made just above isn't older than the source, so nothing is done; this 0 is not a
  // failure.
  EXPECT_EQ(FileInstallFromDriverDirEx(target.c_str(), nullptr, 0, context, 1), 0);  // already current
  // A relative target goes to the system directory.
  EXPECT_EQ(FileInstallFromDriverDir(u"KT5AE172.ini", nullptr, 1, context), 1);
  EXPECT_TRUE(Exists(u"C:\\Windows\\System32\\KT5AE172.ini"));
  // Source and target are the same file, which counts as installed.
  EXPECT_EQ(FileInstallFromDriverDir(source.c_str(), nullptr, 0, context), 1);  // itself
}

TEST_F(PathsTest, FileDeleteClearsAttributesFirst) {
  WriteFile(u"C:\\_vorn\\ro.txt", "x");
  // Windows refuses to delete a read-only file, so success below depends on the attribute being
  // cleared beforehand.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_vorn\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(FileDelete(u"C:\\_vorn\\ro.txt"), 1);
  EXPECT_FALSE(FileExists(u"C:\\_vorn\\ro.txt"));
  EXPECT_EQ(FileDelete(u"C:\\_vorn\\ro.txt"), 0);
  EXPECT_EQ(FileDelete(nullptr), 0);
}

}  // namespace
