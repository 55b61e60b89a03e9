/*
 * Checks the Win32 module calls, from LoadLibrary to FreeLibrary, against a real shared object and
 * against modules made of functions in this program. Before each test the fixture installs the
 * component KT00C150.dll into the driver folder; the tests then load it by Windows paths and
 * compare handles, exports and file names. Modules are counted by reference, so each successful
 * load needs its own FreeLibrary. Refusals are told apart by GetLastError, which has to be read
 * before another call can change it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/modules.h"

namespace {

// VORN_BUILD_DIR has to be a string literal, since it is joined to the next one at compile time.
constexpr char kComponents[] = VORN_BUILD_DIR "/components";
constexpr char16_t kTse[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT00C150.dll";
using TseQuery = int (*)();

class ModulesTest : public vorntest::MachineTest {
 protected:
  // This hides the base class's SetUp, so it has to call it, and does so before installing
  // anything. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::ModuleInstallComponent(kComponents, "KT00C150.dll"));
  }
  // Turns a Windows path into the host's own, for calls such as symlink and ofstream. It returns a
  // value, so it can use EXPECT but not ASSERT, which needs a void function.
  std::string Host(const char16_t *winPath) {
    std::string host;
    EXPECT_TRUE(plat::ToHostPath(winPath, host));
    return host;
  }
};

TEST_F(ModulesTest, TerminalServerLibraryAnswersFromTheMachine) {
  // Upper and lower case differ from the name on disk on purpose: paths are matched without regard
  // to case.
  HMODULE m = LoadLibraryW(u"c:\\WINDOWS\\system32\\Spool\\Drivers\\X64\\3\\kt00c150.DLL");
  ASSERT_NE(m, nullptr) << GetLastError();
  auto query = reinterpret_cast<TseQuery>(GetProcAddress(m, "_IsTSE_WMICOM_VORN_Printer_Driver"));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query(), 0);
  // The library is not loaded again: the same function pointer has to follow the machine's fact
  // from one call to the next. The failure switch below overrides the fact with -1 until it is
  // cleared.
  SetMachine([](plat::MachineProfile &p) { p.terminalServer = true; });
  EXPECT_EQ(query(), 1);
  ASSERT_TRUE(plat::ComponentSetFailure("KT00C150", "query", true));
  EXPECT_EQ(query(), -1);
  ASSERT_TRUE(plat::ComponentSetFailure("KT00C150", "query", false));
  EXPECT_EQ(query(), 1);

  // Only the module's own exports: not what its dependencies define.
  EXPECT_EQ(GetProcAddress(m, "malloc"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Export names, unlike paths, must match in case.
  EXPECT_EQ(GetProcAddress(m, "_istse_wmicom_vorn_printer_driver"), nullptr);
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(1)), nullptr);  // ordinals
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ModulesTest, LoadsOnlyFromTheSystemAndDriverFolders) {
  // A copy of the same library in a folder users may write to.
  ASSERT_TRUE(plat::CreateDirectories(u"C:\\_vorn"));
  ASSERT_TRUE(plat::ModuleInstallComponent(kComponents, "KT00C150.dll", u"C:\\_vorn"));
  // The second path starts in the driver folder, but its six ".." climb over 3, x64, drivers,
  // spool, System32 and Windows, so it names the same file as the first.
  const char16_t *refused[] = {
      u"C:\\_vorn\\KT00C150.dll",
      u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\..\\..\\..\\..\\..\\..\\_vorn\\KT00C150.dll",
      u"3\\KT00C150.dll",       // relative: never searched
      u"KT00C150.dll",          // bare: the system directory only
      u"libc.so.6",             // never the Linux library path
      u"/usr/lib/x86_64-linux-gnu/libc.so.6",
      u"",
  };
  for (const char16_t *name : refused) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(name), nullptr) << plat::WideToUtf8(name);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << plat::WideToUtf8(name);
  }
  // A link in the driver directory that leads out of it.
  std::string link = Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\LINKED.dll");
  // The link is created with host paths, while the load below uses the Windows name.
  ASSERT_EQ(::symlink(Host(u"C:\\_vorn\\KT00C150.dll").c_str(), link.c_str()), 0);
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\LINKED.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  // Only now is there a copy in the system directory. The bare name was refused above even though
  // the driver folder already held the library.
  ASSERT_TRUE(plat::ModuleInstallComponent(kComponents, "KT00C150.dll", plat::kSystemDirectory));
  HMODULE bare = LoadLibraryW(u"kt00c150");  // ".dll" is implied
  ASSERT_NE(bare, nullptr);
  char16_t path[MAX_PATH];
  // The length leaves out the terminator: 20 characters of folder and 12 of file name.
  EXPECT_EQ(GetModuleFileNameW(bare, path, MAX_PATH), 32u);
  EXPECT_EQ(WStringView(path), u"C:\\Windows\\System32\\KT00C150.dll");  // as the disk names it
  FreeLibrary(bare);
}

// The folder a link resolves to is checked as the written path is: a link
// in the driver directory to a library in another folder under the system
// directory is refused, one to a library in the system directory loads.
TEST_F(ModulesTest, ALinkLoadsOnlyWhatItsTargetFolderAllows) {
  ASSERT_TRUE(plat::CreateDirectories(u"C:\\Windows\\System32\\other"));
  ASSERT_TRUE(plat::ModuleInstallComponent(kComponents, "KT00C150.dll", u"C:\\Windows\\System32\\other"));
  ASSERT_TRUE(plat::ModuleInstallComponent(kComponents, "KT00C150.dll", plat::kSystemDirectory));
  struct Case {
    const char16_t *link;
    const char16_t *target;
    bool loads;
  } cases[] = {
      {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\OTHER.dll", u"C:\\Windows\\System32\\other\\KT00C150.dll", false},
      {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SYSTEM.dll", u"C:\\Windows\\System32\\KT00C150.dll", true},
  };
  for (const Case &c : cases) {
    // Both link targets are working copies of the library, so the outcome depends on the target's
    // folder alone.
    ASSERT_EQ(::symlink(Host(c.target).c_str(), Host(c.link).c_str()), 0);
    SetLastError(0);
    HMODULE m = LoadLibraryW(c.link);
    EXPECT_EQ(m != nullptr, c.loads) << plat::WideToUtf8(c.link);
    if (m) FreeLibrary(m);
    else EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
}

// Two spellings of one path, through the wide and the narrow call, give one handle with a count of
// two. GetModuleHandleW adds no reference, so two FreeLibrary calls unload the module however
// often it was looked up. After that the old handle is refused as invalid.
TEST_F(ModulesTest, ReferenceCountedByPath) {
  HMODULE a = LoadLibraryW(kTse);
  HMODULE b = LoadLibraryA("C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\X64\\3\\KT00C150.DLL");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetModuleHandleW(u"kt00c150.dll"), a);
  EXPECT_EQ(GetModuleHandleW(kTse), a);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(GetModuleHandleW(u"KT00C150"), a);
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(GetModuleHandleW(u"KT00C150.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModulesTest, OtherFilesAreNoLibraries) {
  std::ofstream(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\NOTES.dll")) << "not a library";
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\NOTES.dll"), nullptr);
  // The file exists in an allowed folder but can't be loaded, which is reported differently from a
  // module that isn't found.
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  // As a data file the shared object is mapped for resources only: no code,
  // so no exports either.
  HMODULE data = LoadLibraryExW(kTse, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(GetProcAddress(data, "_IsTSE_WMICOM_VORN_Printer_Driver"), nullptr);
  FreeLibrary(data);
}

// Attaches minus detaches. Both globals exist because a DllMain is a plain function and can't
// carry state of its own; they outlast a test, so the test resets them.
int g_attached = 0;
BOOL g_attachAnswer = TRUE;
BOOL CountingDllMain(HINSTANCE, DWORD reason, LPVOID) {
  g_attached += reason == DLL_PROCESS_ATTACH ? 1 : -1;
  return reason == DLL_PROCESS_ATTACH ? g_attachAnswer : TRUE;
}
int JcGetInterface() { return 0x205; }

TEST_F(ModulesTest, InProcessModulesStandInForPlugins) {
  const plat::ModuleExport exports[] = {
      {"DllMain", reinterpret_cast<FARPROC>(CountingDllMain)},
      {"JCGetInterface", reinterpret_cast<FARPROC>(JcGetInterface)},
  };
  constexpr char16_t kPlugin[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TVNJC64.DLL";
  // The count has to match the table. The DllMain entry is called by the loader itself, as the
  // attach count below shows.
  ASSERT_TRUE(plat::ModuleRegisterInProcess(kPlugin, exports, 2));
  g_attached = 0;
  HMODULE m = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvnjc64.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(g_attached, 1);
  auto get = reinterpret_cast<int (*)()>(GetProcAddress(m, "JCGetInterface"));
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get(), 0x205);
  EXPECT_EQ(GetProcAddress(m, "JCDisposeInterface"), nullptr);
  EXPECT_EQ(LoadLibraryW(kPlugin), m);
  EXPECT_EQ(g_attached, 1);  // attached once
  // One call for each of the two loads; the last one sends the detach that brings the count back
  // to 0.
  FreeLibrary(m);
  FreeLibrary(m);
  EXPECT_EQ(g_attached, 0);

  // A DllMain that answers FALSE on attach makes the whole load fail. The answer is set back right
  // after, so that the next failure can only come from unregistering.
  g_attachAnswer = FALSE;
  EXPECT_EQ(LoadLibraryW(kPlugin), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  g_attachAnswer = TRUE;

  plat::ModuleUnregisterInProcess(kPlugin);
  EXPECT_EQ(LoadLibraryW(kPlugin), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(ModulesTest, ModuleFileNameIsSizesChecked) {
  HMODULE m = LoadLibraryW(kTse);
  ASSERT_NE(m, nullptr);
  char16_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(m, buf, MAX_PATH);
  EXPECT_EQ(WStringView(buf, n), kTse);
  // Ten units hold nine characters and the terminator, "C:\Window". Returning the full buffer
  // size, together with the error, marks the name as cut; a complete name returns less than the
  // size.
  EXPECT_EQ(GetModuleFileNameW(m, buf, 10), 10u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WStringView(buf), u"C:\\Window");
  EXPECT_GT(GetModuleFileNameW(nullptr, buf, MAX_PATH), 0u);  // the host program
  FreeLibrary(m);
}

}  // namespace
