// Settings work that needs the cross-process settings lock is refused, with
// the reason in the last error, when the lock cannot be had (its folder is
// open to every user, which the mutex layer rightly refuses); it never runs
// unguarded. A mended folder lets it run again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/md_log.h"
#include "plat/files.h"
#include "one_printer_fixture.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/sync.h"
#include "settings/work_area.h"
#include "storage/settings_files.h"

namespace {

constexpr WORD kOrientation = 7;  // dmOrientation

class SettingsLockRefusedTest : public vorntest::OnePrinterTest {
 protected:
  void SetUp() override {
    OnePrinterTest::SetUp();
    ASSERT_NE(context_->work->settingsLock, 0u);
  }
  void TearDown() override {
    OpenFolder(false);
    SyncTerm();
    PrinterTest::TearDown();
  }
  // The lock folder open to every user (or private again). The mutex this
  // process already holds open is dropped, as in a process that starts now.
  void OpenFolder(bool open) {
    const std::string folder = Root() + "/sync";
    ::mkdir(folder.c_str(), 0700);
    ASSERT_EQ(::chmod(folder.c_str(), open ? 0777 : 0700), 0);
    SyncTerm();
  }
  std::string Exported() { return HostText("_vorn/a.rst"); }

  static constexpr char16_t kFile[] = u"C:\\_vorn\\a.rst";
};

TEST_F(SettingsLockRefusedTest, TheLockSaysWhyItIsNotHeld) {
  OpenFolder(true);
  MdLogClear();
  SetLastError(0);
  EXPECT_FALSE(SettingsLock(nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SettingsMutexHandle(), nullptr);
  bool logged = false;
  for (const std::string &line : MdLogLines()) logged = logged || line.find("settings lock") != std::string::npos;
  EXPECT_TRUE(logged);
  // A context that takes no lock is not refused.
  context_->work->settingsLock = 0;
  EXPECT_TRUE(SettingsLock(context_));
  context_->work->settingsLock = 1;

  OpenFolder(false);
  EXPECT_TRUE(SettingsLock(nullptr));
  EXPECT_NE(SettingsMutexHandle(), nullptr);
  SettingsUnlock(nullptr);
}

// Each piece of work that needs the lock, with the folder refused and then
// mended: an export (the file stays as it was), an import (nothing taken),
// and a new context, which every print and property sheet starts with.
TEST_F(SettingsLockRefusedTest, WorkNeedingTheLockIsRefusedUntilTheFolderIsMended) {
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
  const std::string exported = Exported();
  ItemSetValue(context_, kOrientation, 2);
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "folder open to all" : "folder mended");
    OpenFolder(open);
    EXPECT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), open ? 0 : 1);
    EXPECT_EQ(Exported() == exported, open);

    ItemSetValue(context_, kOrientation, 1);
    EXPECT_EQ(RstImportFile(printer_, kFile, 0, context_), open ? 0 : 1);
    EXPECT_EQ(ItemGetValue(context_, kOrientation), open ? 1u : 2u);
    ItemSetValue(context_, kOrientation, 2);

    HANDLE other = InstallPrinter(open ? u"P2" : u"P3");
    DriverContext *created = ContextCreateEx(other, other, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(created != nullptr, !open);
    if (created) ContextRelease(created);
  }
}

}  // namespace
