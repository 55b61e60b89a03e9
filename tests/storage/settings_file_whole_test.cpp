// A settings file is written whole, in one rewrite, with exactly the bytes
// of its format; an import takes only a whole file.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "plat/files.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/settings_files.h"

namespace {

constexpr WORD kOrientation = 7;  // dmOrientation
constexpr WORD kCopies = 12;      // dmCopies
constexpr WORD kAuthMode = 10354;
constexpr WORD kTrayLock = 10419;

std::string HostText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SettingsFileWholeTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
    printer_ = InstallPrinter(u"P1");
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  std::string Driver() {
    std::string driver;
    for (char16_t c : std::u16string(GetDriverNameCached(context_))) driver += char(c);
    return driver;
  }
  // Settings that make the printer-level lines of an export show.
  void SetSomeValues() {
    ItemSetValue(context_, kOrientation, 2);
    ItemSetValue(context_, kCopies, 7);
    ItemSetValue(context_, kAuthMode, 1);
    ItemSetValue(context_, kTrayLock, 1);
  }
  std::string HostPath() { return Root() + "/c/_vorn/a.rst"; }

  static constexpr char16_t kFile[] = u"C:\\_vorn\\a.rst";
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

// The bytes of a plain export into a file that holds other sections: the
// section first, its header, its items, the printer-level items after
// them, then the file's other text; a stale key of the section is gone.
TEST_F(SettingsFileWholeTest, PlainExportBytesAreExact) {
  SetSomeValues();
  WriteFile(kFile, "[Other]\r\nkey=1\r\n[" + Driver() + "]\r\nstale=1\r\n[Last]\r\nx=2\r\n");
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
  const std::string want = HostText(VORN_SOURCE_DIR "/tests/storage/data/plain_export.rst");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(HostText(HostPath()), want);
}

}  // namespace
