// A settings file is written whole, in one rewrite, with exactly the bytes
// of its format; an import takes only a whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "plat/files.h"
#include "model/md_log.h"
#include "one_printer_fixture.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/settings_files.h"

namespace {

std::string SourceText(const std::string &path) {
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr WORD kOrientation = 7;  // dmOrientation
constexpr WORD kCopies = 12;      // dmCopies
constexpr WORD kAuthMode = 10354;
constexpr WORD kTrayLock = 10419;

class SettingsFileWholeTest : public vorntest::OnePrinterTest {
 protected:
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
  std::string Exported() { return HostText("_vorn/a.rst"); }

  static constexpr char16_t kFile[] = u"C:\\_vorn\\a.rst";
};

// The bytes of a plain export into a file that holds other sections: the
// section first, its header, its items, the printer-level items after
// them, then the file's other text; a stale key of the section is gone.
TEST_F(SettingsFileWholeTest, PlainExportBytesAreExact) {
  SetSomeValues();
  WriteFile(kFile, "[Other]\r\nkey=1\r\n[" + Driver() + "]\r\nstale=1\r\n[Last]\r\nx=2\r\n");
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
  const std::string want = SourceText("tests/storage/data/plain_export.rst");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(Exported(), want);
}

// The first `count` lines of a text (each with its line end), or all of
// it but the last `drop` lines.
std::string FirstLines(const std::string &text, size_t count) {
  size_t at = 0;
  for (size_t i = 0; i < count && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

size_t LineCount(const std::string &text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// A file of this driver's version that lost lines after a point passes its
// header check: it is refused whole, as a file that did not load, and
// nothing of it is taken, printer-level items included. Another version's
// file is not judged by this driver's keys.
TEST_F(SettingsFileWholeTest, AnImportRefusesAFileCutShort) {
  SetSomeValues();
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
  const std::string whole = Exported();
  const size_t lines = LineCount(whole);
  ASSERT_GT(lines, 100u);
  std::string withoutCopies = whole;
  const size_t copies = withoutCopies.find("\r\ndmCopies=");
  ASSERT_NE(copies, std::string::npos);
  withoutCopies.erase(copies, withoutCopies.find('\n', copies + 2) - copies - 1);
  std::string otherMinor = whole;
  otherMinor.replace(otherMinor.find("RstVersion=330"), 14, "RstVersion=331");
  struct Case {
    const char *what;
    std::string text;
    int result;
    DWORD status;
  } cases[] = {
      {"cut at 100 bytes", whole.substr(0, 100), 0, RST_STATUS_LOAD},
      {"the header lines alone", FirstLines(whole, 5), 0, RST_STATUS_LOAD},
      {"the header and a blank line", FirstLines(whole, 5) + "\r\n", 0, RST_STATUS_LOAD},
      {"without the last 12 lock keys", FirstLines(whole, lines - 12), 0, RST_STATUS_LOAD},
      {"without its last line", FirstLines(whole, lines - 1), 0, RST_STATUS_LOAD},
      {"without one key in the middle", withoutCopies, 0, RST_STATUS_LOAD},
      {"whole", whole, 1, RST_STATUS_DONE},
      {"another minor version, cut", FirstLines(otherMinor, lines - 12), 1, RST_STATUS_DONE},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE other = InstallPrinter(plat::W("Fresh " + std::to_string(++n)));
    DriverContext *fresh = MakeContext(other);
    ASSERT_NE(fresh, nullptr);
    ItemSetValue(fresh, kAuthMode, 0);
    const std::string before(reinterpret_cast<const char *>(fresh->settings), 2048);
    {
      std::ofstream out(HostPath(), std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    MdLogClear();
    EXPECT_EQ(RstImportFile(other, kFile, 0, fresh), c.result);
    EXPECT_EQ(LastImportStatus(fresh), c.status);
    // The log says which key the file lacks.
    bool named = false;
    for (const std::string &line : MdLogLines()) named = named || line.find("lacks \"") != std::string::npos;
    EXPECT_EQ(named, c.status == RST_STATUS_LOAD);
    if (c.status == RST_STATUS_LOAD) {
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(fresh->settings), 2048), before);
      EXPECT_EQ(ItemGetValue(fresh, kAuthMode), 0u);
    } else {
      EXPECT_EQ(ItemGetValue(fresh, kOrientation), 2u);
      EXPECT_EQ(ItemGetValue(fresh, kCopies), 7u);
    }
  }
}

// An export replaces the file in one rewrite: a reader meets the old file
// or the new one, never one with only some of the printer-level lines.
TEST_F(SettingsFileWholeTest, AReaderSeesTheOldFileOrTheNewOne) {
  WriteFile(kFile, "[Other]\r\nkey=1\r\n");
  const std::string old = Exported();
  SetSomeValues();
  std::atomic<bool> done{false};
  std::set<std::string> seen;
  std::thread reader([&] {
    while (!done.load()) seen.insert(Exported());
  });
  const int result = RstSaveSettingsFile(printer_, kFile, 0, context_);
  done = true;
  reader.join();
  ASSERT_EQ(result, 1);
  const std::string now = Exported();
  seen.insert(now);
  seen.erase(old);
  seen.erase(now);
  EXPECT_EQ(seen.size(), 0u) << "versions between the old file and the new: " << seen.size();
}

}  // namespace
