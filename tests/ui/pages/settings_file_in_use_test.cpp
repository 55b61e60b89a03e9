// Whether a stored preset or user quality set refers to a settings file:
// compared by what names the file, and no file is written by the check.
#include <gtest/gtest.h>

#include <string>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/names.h"
#include "ui/pages/feature_services.h"
#include "../ui_printer_fixture.h"

namespace vorntest {
namespace {

// Sets up three settings files and a driver ini whose preset and quality lists the tests rewrite
// before asking SettingsFileInUse about a path. The files carry a USED mark of their own, so a
// test can set that mark against what the lists say.
class SettingsFileInUseTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    const std::u16string ini = GetDriverIniPath(context_);
    // The ini's folder must exist before List or Write runs, because writing a profile string
    // creates a file but not its folder.
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    CreateDirectoryW(u"C:\\Data", nullptr);
    CreateDirectoryW(u"C:\\Data\\Sub", nullptr);
    // Writing the mark also creates each file, so all three exist on disk with USED=1.
    for (LPCWSTR file : {u"C:\\Data\\preset.rst", u"C:\\Data\\quality.rst", u"C:\\Data\\free.rst"})
      ASSERT_TRUE(WritePrivateProfileStringW(u"VORN", u"USED", u"1", file)) << plat::WideToUtf8(file);
    // A null value deletes the key, which leaves free.rst present but unmarked.
    ASSERT_TRUE(WritePrivateProfileStringW(u"VORN", u"USED", nullptr, u"C:\\Data\\free.rst"));
  }
  // A null path removes the entry and sets the count to 0, while an empty string still counts as
  // one entry.
  void List(LPCWSTR countKey, LPCWSTR key, LPCWSTR path) {
    Write(key, path);
    Write(countKey, path ? u"1" : u"0");
  }
  void Write(LPCWSTR key, LPCWSTR value) {
    WritePrivateProfileStringW(GetIniSectionName(context_), key, value, GetDriverIniPath(context_));
  }
  // Joins the content with the last write time, so that even a rewrite with identical bytes
  // changes the result.
  static std::string Bytes(LPCWSTR path) {
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out(GetFileSize(f, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(f, out.data(), DWORD(out.size()), &read, nullptr);
    FILETIME written{};
    GetFileTime(f, nullptr, nullptr, &written);
    CloseHandle(f);
    return out + "@" + std::to_string(written.dwHighDateTime) + ":" + std::to_string(written.dwLowDateTime);
  }
};

TEST_F(SettingsFileInUseTest, AFileIsInUseExactlyWhenAListEntryNamesIt) {
  // {preset entry, quality entry, file asked about, answer}
  const struct {
    const char *what;
    const char16_t *preset, *quality, *asked;
    int answer;
  } cases[] = {
      {"by a preset", u"C:\\Data\\preset.rst", nullptr, u"C:\\Data\\preset.rst", 1},
      {"by a quality set only", nullptr, u"C:\\Data\\quality.rst", u"C:\\Data\\quality.rst", 1},
      {"by none, whatever its own mark says", u"C:\\Data\\quality.rst", nullptr, u"C:\\Data\\preset.rst", 0},
      {"by none, unmarked", u"C:\\Data\\preset.rst", u"C:\\Data\\quality.rst", u"C:\\Data\\free.rst", 0},
      {"another case", u"c:\\DATA\\Preset.RST", nullptr, u"C:\\Data\\preset.rst", 1},
      {"through another folder name", nullptr, u"C:\\Data\\Sub\\..\\quality.rst", u"c:\\data\\.\\QUALITY.rst", 1},
      {"a missing file named alike", u"C:\\Data\\gone.rst", nullptr, u"c:\\data\\GONE.rst", 1},
      {"a missing file named otherwise", u"C:\\Data\\gone.rst", nullptr, u"C:\\Data\\went.rst", 0},
      {"an empty entry", u"", nullptr, u"C:\\Data\\free.rst", 0},
  };
  // Both lists are rewritten for each row, so no entry carries over from the row before. In the
  // third row preset.rst still has USED=1 but only quality.rst is listed, so the answer is 0.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    List(u"Count", u"PresetList0", c.preset);
    List(u"QualityCount", u"QualityList0", c.quality);
    // Taken after the lists are written and just before the call, so a difference can only come
    // from the check itself.
    const std::string before[] = {Bytes(u"C:\\Data\\preset.rst"), Bytes(u"C:\\Data\\quality.rst"),
                                  Bytes(u"C:\\Data\\free.rst")};
    EXPECT_EQ(SettingsFileInUse(context_, c.asked), c.answer);
    EXPECT_EQ(Bytes(u"C:\\Data\\preset.rst"), before[0]) << "no file is written";
    EXPECT_EQ(Bytes(u"C:\\Data\\quality.rst"), before[1]);
    EXPECT_EQ(Bytes(u"C:\\Data\\free.rst"), before[2]);
  }
}

TEST_F(SettingsFileInUseTest, OnlyTheCountedEntriesAndAReadOnlyFileAreChecked) {
  // An entry past the count is not a preset.
  Write(u"PresetList1", u"C:\\Data\\preset.rst");
  // Sets the count to 1, which leaves PresetList1 outside the list although it names preset.rst.
  List(u"Count", u"PresetList0", u"C:\\Data\\quality.rst");
  EXPECT_EQ(SettingsFileInUse(context_, u"C:\\Data\\preset.rst"), 0);
  // A read-only file is answered like any other.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\quality.rst", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(SettingsFileInUse(context_, u"C:\\Data\\quality.rst"), 1);
  // A file left read-only would refuse later profile writes, such as those in SetUp.
  SetFileAttributesW(u"C:\\Data\\quality.rst", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(SettingsFileInUse(context_, nullptr), 0);
  // quality.rst is still listed here, so the 0 comes from the null context and not from an empty
  // list.
  EXPECT_EQ(SettingsFileInUse(nullptr, u"C:\\Data\\quality.rst"), 0);
}

}  // namespace
}  // namespace vorntest
