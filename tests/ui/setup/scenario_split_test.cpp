// The install-time split of a default settings file's bundle into the
// preset and quality files it lists.
#include <gtest/gtest.h>

#include "scenario_fixture.h"

namespace vorntest {
namespace {

using ScenarioSplitTest = ScenarioTest;

TEST_F(ScenarioSplitTest, EachListedFileTakesItsSectionsFromTheBundle) {
  const WString common = GetCommonIniPath(context_);
  const std::string work = plat::WideToUtf8(work_);
  // The split starts from this entry of the common INI. In the file it names, index 0 is the
  // bundle and indexes 1 up to the count are the files to fill.
  WritePrivateProfileStringW(u"us", u"DefaultRst", (WString(work_) + u"\\setup.rst").c_str(), common.c_str());
  WriteFile(WString(work_) + u"\\setup.rst",
            "[us]\r\nDeficonfiles0=bundle.ini\r\nNumDeficonfiles=3\r\nDeficonfiles1=%sysdir%\\P1.rsd\r\n"
            "Deficonfiles2=C:\\Data\\evil.rsd\r\nDeficonfiles3=%sysdir%\\noext\r\n"
            "Defqualityfiles0=" + work + "\\qbundle.ini\r\nNumDefqualityfiles=1\r\nDefqualityfiles1=%sysdir%\\Q1.rsq\r\n");
  // A bare bundle name is a file of the driver directory.
  WriteFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\bundle.ini",
            "[conditionP1.rsd]\r\na=1\r\n[disableP1.rsd]\r\nb=2\r\n[usP1.rsd]\r\nsetname=One\r\n"
            "[usevil.rsd]\r\nx=1\r\n[usnoext]\r\nx=1\r\n");
  WriteFile(WString(work_) + u"\\qbundle.ini", "[usQ1.rsq]\r\nqualityname=Fine\r\n[conditionQ1.rsq]\r\nc=3\r\n");
  // The bundle has a section for this file as well, so taking the listed path at its word would
  // add x=1 here.
  WriteFile(u"C:\\Data\\evil.rsd", "[us]\r\nkeep=1\r\n");

  EXPECT_EQ(InstSplitCombinedSections(context_), 1);
  // A bundle section is the target section with the file name appended: conditionP1.rsd becomes
  // [condition] of P1.rsd.
  EXPECT_EQ(Listing(WString(work_) + u"\\P1.rsd"), "[condition]\na=1\n[disable]\nb=2\n[us]\nsetname=One\n");
  EXPECT_EQ(Listing(WString(work_) + u"\\Q1.rsq"), "[us]\nqualityname=Fine\n") << "quality files take no conditions";
  EXPECT_EQ(ReadFile(u"C:\\Data\\evil.rsd"), "[us]\r\nkeep=1\r\n") << "only the driver's own settings files";
  // The bundle holds usnoext, so the missing extension is what keeps this file from being made.
  EXPECT_FALSE(Exists(WString(work_) + u"\\noext"));
}

TEST_F(ScenarioSplitTest, WithoutADefaultSettingsFileNothingHappens) {
  // A null value deletes the key, so the split finds no default settings file. It still answers 1.
  WritePrivateProfileStringW(u"us", u"DefaultRst", nullptr, GetCommonIniPath(context_));
  WriteFile(WString(work_) + u"\\P1.rsd", "[us]\r\nx=1\r\n");
  EXPECT_EQ(InstSplitCombinedSections(context_), 1);
  EXPECT_EQ(ReadFile(WString(work_) + u"\\P1.rsd"), "[us]\r\nx=1\r\n");
}

}  // namespace
}  // namespace vorntest
