/*
 * Checks the operating-system queries (version, terminal server, administrator rights) against a
 * machine profile that the tests rewrite. A fixture changes the profile, the test calls the query,
 * and the answer must follow the new profile unless that query keeps its first answer for the
 * process. OsQueryReset runs before and after each test, so a kept answer can't pass from one to
 * the next. The terminal-server tests also use a printer's driver directory, and those that need a
 * library loaded from it are skipped when the module loader header is absent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "machine_fixture.h"
#include "plat/files.h"
#if __has_include("plat/modules.h")
#include "plat/modules.h"
#define VORN_HAVE_MODULE_LOADER 1
#endif
#include "plat/security.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"

namespace {

class OsQuery : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    OsQueryReset();
  }
  void TearDown() override {
    // A test may end while still impersonating, as one administrator test does, so the thread's
    // own identity comes back before the base fixture is torn down.
    RevertToSelf();
    OsQueryReset();
    MachineTest::TearDown();
  }
  void Version(DWORD major, DWORD minor, BYTE product, DWORD platform = VER_PLATFORM_WIN32_NT) {
    SetMachine([&](plat::MachineProfile &p) {
      p.osMajor = major;
      p.osMinor = minor;
      p.productType = product;
      p.platformId = platform;
    });
  }
};

TEST_F(OsQuery, ServerOrNewer) {
  // Version 5.2 is the dividing line: there only the server and domain controller types count,
  // while below it no type does and from 6.0 on a workstation counts too.
  struct Case {
    DWORD major, minor;
    BYTE product;
    BOOL answer;
  } cases[] = {{5, 1, VER_NT_WORKSTATION, FALSE}, {5, 1, VER_NT_SERVER, FALSE}, {5, 0, VER_NT_SERVER, FALSE},
               {5, 2, VER_NT_SERVER, TRUE},       {5, 2, VER_NT_DOMAIN_CONTROLLER, TRUE},
               {5, 2, VER_NT_WORKSTATION, FALSE}, {6, 0, VER_NT_WORKSTATION, TRUE},  {6, 3, VER_NT_SERVER, TRUE},
               {10, 0, VER_NT_WORKSTATION, TRUE}, {4, 0, VER_NT_SERVER, FALSE}};
  // No reset happens between cases, so both queries have to follow the profile on each call: the
  // major version climbs to 10 and falls back to 4 within the loop.
  for (const Case &c : cases) {
    Version(c.major, c.minor, c.product);
    EXPECT_EQ(OsIsServerOrNewer(), c.answer) << c.major << "." << c.minor << " type " << int(c.product);
    EXPECT_EQ(OsIsNt6OrLater(), c.major > 5 ? TRUE : FALSE);
  }
}

TEST_F(OsQuery, PlatformAndCachedNt5) {
  Version(4, 10, VER_NT_WORKSTATION, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_TRUE(OsIsWin9x());
  EXPECT_TRUE(OsIsWin98OrMe());
  EXPECT_FALSE(OsIsNt5OrLater());
  Version(6, 1, VER_NT_WORKSTATION);
  EXPECT_FALSE(OsIsWin9x());
  EXPECT_FALSE(OsIsNt5OrLater());  // the first answer is kept for the process
  // The profile is still 6.1 here, so only dropping the kept answer can turn FALSE into TRUE.
  OsQueryReset();
  EXPECT_TRUE(OsIsNt5OrLater());
}

class TerminalServer : public OsQuery {
 protected:
  void SetUp() override {
    OsQuery::SetUp();
    plat::PrinterSpec p;
    p.name = u"VORN TS";
    p.driver.name = u"VORN Test Driver";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.configFile = u"vornui.dll";
    p.driver.dataFile = u"VORN.vdf";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
    WString name = p.name;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  }
  void TearDown() override {
    ClosePrinter(printer);
    OsQuery::TearDown();
  }
  // Where the test library goes: the printer's driver directory.
  std::string TestLibraryHostPath() {
    WCHAR dir[MAX_PATH] = {};
    std::string host;
    // The directory and the library name are joined without a separator, so one of them has to
    // supply it. If the directory can't be found the result stays empty, which callers assert
    // against before they use it.
    if (GetDriverDirectoryFor(printer, dir)) plat::ToHostPath((WString(dir) + TSE_TEST_LIBRARY).c_str(), host);
    return host;
  }
  static bool CopyTestLibrary(const std::string &host) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), error);
    return std::filesystem::copy_file(std::string(VORN_BUILD_DIR) + "/components/KT00C150.dll", host,
                                      std::filesystem::copy_options::overwrite_existing, error);
  }
  void InstallTestLibrary() {
    const std::string host = TestLibraryHostPath();
    ASSERT_FALSE(host.empty());
    ASSERT_TRUE(CopyTestLibrary(host));
  }
  void Terminal(bool on) {
    SetMachine([&](plat::MachineProfile &p) { p.terminalServer = on; });
  }
  HANDLE printer = nullptr;
};

TEST_F(TerminalServer, ServerWithoutTheTestLibraryAnswersNo) {
  Version(6, 1, VER_NT_SERVER);
  Terminal(true);
  // The profile says terminal server, yet the answer is no, because a 6.1 server with a printer
  // relies on the library and none is installed.
  EXPECT_FALSE(OsIsTerminalServer(printer));
}

TEST_F(TerminalServer, ServerAsksTheTestLibrary) {
#ifndef VORN_HAVE_MODULE_LOADER
  GTEST_SKIP() << "no module loader";
#else
  Version(6, 1, VER_NT_SERVER);
  InstallTestLibrary();
  Terminal(true);
  EXPECT_TRUE(OsIsTerminalServer(printer));
  Terminal(false);
  EXPECT_FALSE(OsIsTerminalServer(printer));
  Terminal(true);
  plat::ComponentSetFailure("KT00C150", "query", true);  // answers -1
  EXPECT_FALSE(OsIsTerminalServer(printer));
  plat::ComponentSetFailure("KT00C150", "query", false);
#endif
}

TEST_F(TerminalServer, AMissingTestLibraryIsLookedForAgainWhenItsFolderChanges) {
#ifndef VORN_HAVE_MODULE_LOADER
  GTEST_SKIP() << "no module loader";
#else
  Version(6, 1, VER_NT_SERVER);
  Terminal(true);
  const std::string host = TestLibraryHostPath();
  ASSERT_FALSE(host.empty());
  // The platform vouches for the spooler's entries once they have not
  // changed for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_FALSE(OsIsTerminalServer(printer));
  // Baseline for the counter of kept "missing" answers, taken after the first lookup so that only
  // the second call is measured.
  DWORD kept = OsTerminalServerMissingKept();
  EXPECT_FALSE(OsIsTerminalServer(printer));
  EXPECT_EQ(OsTerminalServerMissingKept(), kept + 1);

  // Another process installs the library: it is loaded and asked.
  ASSERT_EQ(vorntest::RunInChild([&host] { return CopyTestLibrary(host) ? 0 : 1; }), 0);
  EXPECT_TRUE(OsIsTerminalServer(printer));
  EXPECT_TRUE(OsIsTerminalServer(printer));
  EXPECT_EQ(OsTerminalServerMissingKept(), kept + 1);
  Terminal(false);
  EXPECT_FALSE(OsIsTerminalServer(printer));

  // Removed again: missing at once.
  Terminal(true);
  ASSERT_TRUE(std::filesystem::remove(host));
  EXPECT_FALSE(OsIsTerminalServer(printer));
#endif
}

TEST_F(TerminalServer, OlderSystemsOrNoPrinterAskTheSuite) {
  Version(5, 1, VER_NT_WORKSTATION);
  Terminal(true);
  // No library is installed in this test, so TRUE shows that version 5.1 gets its answer another
  // way, as a null printer does below.
  EXPECT_TRUE(OsIsTerminalServer(printer));
  Version(6, 1, VER_NT_SERVER);
  EXPECT_TRUE(OsIsTerminalServer(nullptr));
  Terminal(false);
  EXPECT_FALSE(OsIsTerminalServer(nullptr));
  Terminal(true);
  EXPECT_TRUE(OsIsTerminalServerCached(nullptr));
  Terminal(false);
  EXPECT_TRUE(OsIsTerminalServerCached(nullptr));  // kept for the process
}

class Administrator : public OsQuery {
 protected:
  void Admin(bool on) {
    SetMachine([&](plat::MachineProfile &p) { p.administrator = on; });
  }
  static bool Impersonating() {
    HANDLE token = nullptr;
    // OpenThreadToken fails when the thread carries no token of its own, which is how the absence
    // of impersonation shows. TRUE makes the access check use the process's identity rather than
    // the impersonated one.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return false;
    CloseHandle(token);
    return true;
  }
};

TEST_F(Administrator, ProcessRights) {
  Admin(true);
  EXPECT_TRUE(OsIsAdministrator());
  EXPECT_FALSE(Impersonating());  // our own impersonation is reverted
  Admin(false);
  EXPECT_FALSE(OsIsAdministrator());
  EXPECT_FALSE(Impersonating());
}

TEST_F(Administrator, AsksAboutTheImpersonatedCallerAndKeepsTheImpersonation) {
  Admin(true);
  plat::SecurityImpersonate({"guest", false});
  EXPECT_FALSE(OsIsAdministrator());
  EXPECT_TRUE(Impersonating());
  EXPECT_FALSE(OsIsAdministrator());  // still the caller's identity
  RevertToSelf();
  Admin(false);
  // The reverse pairing, a process without rights and a caller with them, shows that the caller's
  // identity decides in both directions.
  plat::SecurityImpersonate({"admin", true});
  EXPECT_TRUE(OsIsAdministrator());
  EXPECT_TRUE(Impersonating());
}

TEST_F(Administrator, ContextWithoutTheTestCountsAsAdministrator) {
  Admin(false);
  DriverContext context{};
  auto work = std::make_unique<WorkArea>();
  context.work = work.get();
  // With adminTest at 0 the answer is TRUE although the profile denies rights; at 1 the rights are
  // looked at, giving FALSE.
  work->adminTest = 0;
  EXPECT_TRUE(OsIsAdministratorCtx(&context));
  work->adminTest = 1;
  EXPECT_FALSE(OsIsAdministratorCtx(&context));
  EXPECT_FALSE(OsIsAdministratorCtx(nullptr));
}

}  // namespace
