// The install commands of the shipped defaults: run in their order, each in
// its working folder and waited for, skipped when they cannot start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../ui_printer_fixture.h"
#include "plat/modules.h"
#include "plat/profile_ini.h"
#include "plat/process.h"
#include "plat/sync.h"
#include "ui/setup/model_registration.h"

namespace vorntest {
namespace {

// The installed program writes one line for each run into this file: its own file name, a space
// and its working folder. The tests read order and folder from it.
constexpr char16_t kLog[] = u"C:\\Windows\\Temp\\VORNEXP.log";
// The folders are narrow strings because they are compared with the bytes of the log.
constexpr char kSystemDir[] = "C:\\Windows\\System32";
constexpr char kDriverDir[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class ExpandFilesTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // The model's command, and a copy of it under a second name.
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "VORNEXP.EXE"));
    // The copy logs itself under its own name, which makes the order of two commands visible. The
    // paths are converted because std::filesystem works on the host's files.
    std::string program, copy;
    ASSERT_TRUE(plat::ToHostPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNEXP.EXE", program));
    ASSERT_TRUE(plat::ToHostPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SECOND.EXE", copy));
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    plat::CreateDirectories(u"C:\\Windows\\Temp");
    common_ = GetCommonIniPath(context_);
  }
  WString common_;
};

TEST_F(ExpandFilesTest, CommandsRunInOrderEachInItsFolder) {
  // An empty section means that the shipped file is used as it is. Otherwise the count key says
  // how many numbered entries are looked at: with "SystemDirfiles=2" the missing first entry is
  // passed over and the second runs, while a count of 0 runs nothing although "DriverDir1" is
  // there. Entries with a path are refused even where they lead to the existing program.
  const struct {
    const char *what;
    std::string section;
    std::string log;
  } cases[] = {
      {"the shipped defaults", "", std::string("VORNEXP.EXE ") + kDriverDir + "\n"},
      {"system folder first, an empty entry skipped",
       "SystemDirfiles=2\r\nSystemDir2=SECOND.EXE\r\nDriverDirfiles=1\r\nDriverDir1=VORNEXP.EXE\r\n",
       std::string("SECOND.EXE ") + kSystemDir + "\nVORNEXP.EXE " + kDriverDir + "\n"},
      {"a command that cannot start is skipped",
       "SystemDirfiles=0\r\nDriverDirfiles=3\r\nDriverDir1=MISSING.EXE\r\nDriverDir2=KT5AE172.ini\r\n"
       "DriverDir3=SECOND.EXE\r\n",
       std::string("SECOND.EXE ") + kDriverDir + "\n"},
      {"only programs of the driver folder run",
       "DriverDirfiles=3\r\nDriverDir1=..\\3\\VORNEXP.EXE\r\nDriverDir2=C:\\Windows\\System32\\spool\\drivers\\x64\\3\\"
       "VORNEXP.EXE\r\nDriverDir3=sub/VORNEXP.EXE\r\n",
       ""},
      {"no commands", "SystemDirfiles=0\r\nDriverDirfiles=0\r\nDriverDir1=VORNEXP.EXE\r\n", ""},
  };
  // Read once before the loop, since the cases change the file and each one starts again from this
  // content.
  const std::string shipped = ReadFile(common_);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Runs add to the log, so lines of an earlier case would otherwise be taken for this one's.
    DeleteFileW(kLog);
    WriteFile(common_, shipped);
    if (!c.section.empty()) {
      // A null key deletes the whole section. Left in place, the shipped one would come first and
      // hide the section appended next.
      WritePrivateProfileStringW(u"Expand File", nullptr, nullptr, common_.c_str());
      WriteFile(common_, ReadFile(common_) + "\r\n[Expand File]\r\n" + c.section);
    }
    InstExpandFiles(context_);
    // The log can be read at once because each command has been waited for. If no command ran
    // there is no file, which reads as an empty string.
    EXPECT_EQ(ReadFile(kLog), c.log);
  }
}

TEST(ProcessStart, OnlyWhatTheDriverAsksForIsTaken) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // A writable array, because CreateProcessW takes its command line as a non-const buffer.
  WCHAR words[] = u"a b";
  // Cleared so that an error left over from earlier cannot pass for the expected one.
  SetLastError(0);
  EXPECT_FALSE(CreateProcessW(u"C:\\x.exe", words, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "a command line of words";
  EXPECT_FALSE(CreateProcessW(u"C:\\x.exe", nullptr, nullptr, nullptr, FALSE, 0x10, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "creation flags";
}

class ProcessTest : public UiPrinterTest {};

TEST_F(ProcessTest, AProgramIsStartedWaitedForAndItsCodeRead) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const struct {
    const char *what;
    const char16_t *program, *folder;
    DWORD error;
  } refused[] = {
      {"a missing program", u"C:\\Windows\\none.exe", nullptr, ERROR_FILE_NOT_FOUND},
      {"a file that does not run", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE172.ini", nullptr,
       ERROR_ACCESS_DENIED},
      {"a folder", u"C:\\Windows", nullptr, ERROR_ACCESS_DENIED},
      {"a missing working folder", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNEXP.EXE", u"C:\\nowhere",
       ERROR_DIRECTORY},
  };
  // Installed before the refused cases, so that the last of them fails for its working folder and
  // not for a missing program.
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "VORNEXP.EXE"));
  for (const auto &c : refused) {
    SCOPED_TRACE(c.what);
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(CreateProcessW(c.program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, c.folder, &startup, &info));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(info.hProcess, nullptr);
  }
  // {the log cannot be written, exit code}: the program ends with 1 when
  // its log is a folder.
  for (const bool blocked : {true, false}) {
    SCOPED_TRACE(blocked ? "log blocked" : "log written");
    if (blocked) ASSERT_TRUE(plat::CreateDirectories(kLog));
    else ASSERT_TRUE(RemoveDirectoryW(kLog));
    PROCESS_INFORMATION info{};
    // "C:\nowhere" does not exist, yet the folder is accepted, because the ".." is resolved first.
    // The log line at the end names "C:\Windows".
    ASSERT_TRUE(CreateProcessW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNEXP.EXE", nullptr, nullptr,
                               nullptr, FALSE, 0, nullptr, u"C:\\nowhere\\..\\Windows", &startup, &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0) << "its thread has ended too";
    // 7 is neither of the expected exit codes, so a call that left the variable alone would be
    // noticed.
    DWORD code = 7;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, blocked ? 1u : 0u);
    EXPECT_FALSE(GetExitCodeProcess(info.hThread, &code)) << "a thread is not a process";
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    // A closed handle must be refused from then on, both by a second close and by a wait.
    EXPECT_FALSE(CloseHandle(info.hProcess));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);
  }
  EXPECT_EQ(ReadFile(kLog), "VORNEXP.EXE C:\\Windows\n");
}

}  // namespace
}  // namespace vorntest
