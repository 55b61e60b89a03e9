// The default section of the printer's settings INI and the locked defaults
// that mirror it: saved and loaded under "<printer>.DefaultSection", told
// present by the machine id's key, and rebuilt without touching the
// current settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plat/files.h"
#include "printer_fixture.h"
#include "settings/default_section.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kOrientation = 7;  // dmOrientation
constexpr WORD kCopies = 11;

class DefaultSectionTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"P1");
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    CreateDirectoryW(folder, nullptr);
  }
  std::string Ini() { return ReadFile(GetDriverIniPath(context_)); }
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

TEST_F(DefaultSectionTest, SavedSectionLoadsBack) {
  EXPECT_FALSE(DefaultSectionLoad(context_));  // none yet
  ItemSetValue(context_, kOrientation, 2);
  ItemSetValue(context_, kCopies, 4);
  ASSERT_TRUE(DefaultSectionSave(context_));
  const std::string ini = Ini();
  const size_t at = ini.find("[P1.DefaultSection]\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(ini.find("\r\nqdmMachineID=106\r\n", at), std::string::npos);
  EXPECT_NE(ini.find("\r\ndmOrientation=2\r\n", at), std::string::npos);
  // The printer-level items follow under their key names; no secret does.
  EXPECT_NE(ini.find("\r\nqdmTray1Paper=", at), std::string::npos);
  EXPECT_EQ(ini.find("Password=", at), std::string::npos);
  // The cached printer name is the printer's again.
  EXPECT_EQ(std::u16string(GetPrinterNameCached(context_)), u"P1");

  ItemSetValue(context_, kOrientation, 1);
  ItemSetValue(context_, kCopies, 1);
  ASSERT_TRUE(DefaultSectionLoad(context_));
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
  EXPECT_EQ(ItemGetValue(context_, kCopies), 4u);
}

TEST_F(DefaultSectionTest, SectionWithoutMachineIdIsAbsent) {
  ASSERT_TRUE(IniWriteString(u"P1.DefaultSection", u"dmOrientation", u"2", GetDriverIniPath(context_)));
  ItemSetValue(context_, kOrientation, 1);
  EXPECT_FALSE(DefaultSectionLoad(context_));
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 1u);
}

TEST_F(DefaultSectionTest, RebuildKeepsTheCurrentSettings) {
  ASSERT_NE(context_->work->lockedCopy, nullptr);
  const DWORD bytes = context_->work->settingsBytes;
  ItemSetValue(context_, kOrientation, 2);
  ASSERT_TRUE(DefaultSectionSave(context_));  // the section wins over the printer data
  ItemSetValue(context_, kOrientation, 1);
  const std::vector<BYTE> before(context_->settings, context_->settings + bytes);
  ASSERT_EQ(LockDefaultsRebuild(context_), 1);
  EXPECT_EQ(std::memcmp(before.data(), context_->settings, bytes), 0);
  // The locked copy holds the section's settings: seen through the context.
  std::memcpy(context_->settings, context_->work->lockedCopy, bytes);
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
  std::memcpy(context_->settings, before.data(), bytes);
}

}  // namespace
