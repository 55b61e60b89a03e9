// Removing a scenario-install package with its settings file: the package a
// list names goes, and a list that names anything but an export folder of
// the work directory removes nothing but itself.
#include <gtest/gtest.h>

#include "scenario_fixture.h"

namespace vorntest {
namespace {

using ScenarioRemoveTest = ScenarioTest;

TEST_F(ScenarioRemoveTest, TheListedPackageAndTheListGo) {
  SeedLists(1, 1, 0);
  // The export also writes my.lst beside the target. That list is the link by which the removal
  // finds the package folder.
  ASSERT_EQ(Export(), 1);
  // A neighbour of the list in the same directory, to show that the directory of the settings file
  // is not treated as a package.
  WriteFile(u"C:\\Data\\keep.txt", "x");
  ASSERT_TRUE(Exists(Folder()));
  EXPECT_EQ(ScenarioRemoveExport(u"C:\\Data\\my.rst", context_), 1);
  EXPECT_FALSE(Exists(Folder()));
  EXPECT_FALSE(Exists(u"C:\\Data\\my.lst"));
  EXPECT_TRUE(Exists(u"C:\\Data\\keep.txt"));
  EXPECT_TRUE(Exists(WString(work_) + u"\\P0.rsr")) << "the presets themselves stay";
}

TEST_F(ScenarioRemoveTest, WithoutAListNothingElseGoes) {
  SeedLists(1, 0, 0);
  ASSERT_EQ(Export(), 1);
  // The assertion also proves that the export had written a list.
  ASSERT_TRUE(DeleteFileW(u"C:\\Data\\my.lst"));
  // A missing list counts as success, but without it the package cannot be found and stays on
  // disk.
  EXPECT_EQ(ScenarioRemoveExport(u"C:\\Data\\my.rst", context_), 1);
  EXPECT_TRUE(Exists(Folder() + u"\\QKQCR6T1.rsb"));
  EXPECT_EQ(ScenarioRemoveExport(u"C:\\Data\\noext", context_), 1) << "a name without extension has no list";
}

TEST_F(ScenarioRemoveTest, OnlyTheDefaultFileOfAnExportFolderIsFollowed) {
  // {the DefaultRst a list names, a file that must stay (empty: the folder
  // is the package's and goes)}
  const WString vorn = WString(work_) + u"\\vorn";
  const struct {
    const char *what;
    WString named, survivor;
  } cases[] = {
      {"an export folder", vorn + u"\\20090102030405x\\Q0000001.rsb", u""},
      {"lower-case letters", vorn + u"\\20090102030405x\\qabcdef1.RSB", u""},
      {"a folder outside the work directory", u"C:\\Data\\keep\\Q0000001.rsb", u"C:\\Data\\keep\\a.txt"},
      {"a folder not named by a time", vorn + u"\\2009x\\Q0000001.rsb", vorn + u"\\2009x\\a.txt"},
      {"another file name", vorn + u"\\20090102030405x\\other.rsb", vorn + u"\\20090102030405x\\a.txt"},
      {"a preset file's name", vorn + u"\\20090102030405x\\Q0000000.rsd", vorn + u"\\20090102030405x\\a.txt"},
      {"a position other than 1", vorn + u"\\20090102030405x\\Q0000002.rsb", vorn + u"\\20090102030405x\\a.txt"},
      {"a way back up", vorn + u"\\20090102030405x\\..\\..\\..\\Data\\Q0000001.rsb", u"C:\\Data\\a.txt"},
      {"a deeper folder", vorn + u"\\20090102030405x\\deeper\\Q0000001.rsb", vorn + u"\\20090102030405x\\deeper\\a.txt"},
      {"the vorn folder itself", vorn + u"\\Q0000001.rsb", vorn + u"\\a.txt"},
      {"the work directory", WString(work_) + u"\\Q0000001.rsb", WString(work_) + u"\\a.txt"},
      {"a relative path", u"20090102030405x\\Q0000001.rsb", u"C:\\Windows\\System32\\20090102030405x\\a.txt"},
      {"nothing", u"", u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // For the empty name rfind gives npos, and the folder is then empty too.
    const WString folder = c.named.substr(0, c.named.rfind(u'\\'));
    // The named file really exists in each row that names one, so a refusal is due to the path's
    // form and not to a missing file.
    if (!c.named.empty()) WriteFile(c.named, "[us]\r\nx=1\r\n");
    if (!c.survivor.empty()) WriteFile(c.survivor, "x");
    // The TAVENVORNDriverFileList line marks the list as the driver's own. Without it the list
    // itself would stay, as the next test shows.
    WriteFile(u"C:\\Data\\my.lst", "[ScenarioInstallData]\r\nTAVENVORNDriverFileList=1\r\nDefaultRst=" +
                                       plat::WideToUtf8(c.named) + "\r\n");
    EXPECT_EQ(ScenarioRemoveExport(u"C:\\Data\\my.rst", context_), 1);
    // The list goes even when the path in it is refused.
    EXPECT_FALSE(Exists(u"C:\\Data\\my.lst"));
    // Three outcomes: no survivor means the whole folder goes, a survivor must still be there, and
    // with neither the list is all there is to check.
    if (c.survivor.empty() && !c.named.empty()) {
      EXPECT_FALSE(Exists(folder));
    } else if (!c.survivor.empty()) {
      EXPECT_TRUE(Exists(c.survivor));
    }
  }
}

TEST_F(ScenarioRemoveTest, AUsersOwnListOfThatNameStays) {
  const WString folder = WString(work_) + u"\\vorn\\20090102030405x";
  WriteFile(folder + u"\\Q0000001.rsb", "x");
  // DefaultRst names a well-formed package path, so the missing TAVENVORNDriverFileList line is
  // the one thing that holds the removal back.
  WriteFile(u"C:\\Data\\my.lst", "[ScenarioInstallData]\r\nDefaultRst=" + plat::WideToUtf8(folder) +
                                     "\\Q0000001.rsb\r\n");
  // Leaving a foreign list alone still answers 1, so the return value does not tell whether
  // anything was removed.
  EXPECT_EQ(ScenarioRemoveExport(u"C:\\Data\\my.rst", context_), 1);
  EXPECT_TRUE(Exists(u"C:\\Data\\my.lst"));
  EXPECT_TRUE(Exists(folder + u"\\Q0000001.rsb"));
}

}  // namespace
}  // namespace vorntest
