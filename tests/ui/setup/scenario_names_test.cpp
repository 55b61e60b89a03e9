// The names of a scenario-install package: the calendar counter and its
// steps, the position characters, the list name beside a settings file and
// the export folder's path at a fixed clock.
#include <gtest/gtest.h>

#include <string>

#include "scenario_fixture.h"
#include "plat/machine.h"
#include "plat/wstr.h"
#include "settings/paths.h"
#include "ui/setup/scenario_export.h"

namespace vorntest {
namespace {

// Arguments run from year down to second. The weekday and milliseconds stay zero, because the
// fixture value-initialises the SYSTEMTIME.
constexpr auto At = ScenarioClock;

std::string Counter(DWORD value) {
  // Six digits and the terminator fill the buffer exactly.
  WCHAR digits[7];
  ScenarioBase36(value, digits);
  return plat::WideToUtf8(digits);
}

TEST(ScenarioNames, TheCounterCountsSecondsOfTheLongCalendarInBase36) {
  const struct {
    const char *what;
    SYSTEMTIME time;
    // Each year counts 372 days, twelve months of 31. For 2 January 2009 that is 39 * 372 + 1 =
    // 14509 days, and with 3:04:05 added 1253588645 seconds. 31 February is 31 + 30 = 61 days in,
    // so it stays distinct from 3 March. The last row comes to 4403289599, which less 2^32 is
    // 108322303.
    DWORD seconds;
    const char *counter;
  } cases[] = {
      {"the epoch", At(1970, 1, 1, 0, 0, 0), 0, "000000"},
      {"2 January 2009 3:04:05", At(2009, 1, 2, 3, 4, 5), ((((39u * 372 + 1) * 24 + 3) * 60 + 4) * 60 + 5), "KQCR6T"},
      {"a 31st day counts as a day of its month", At(1970, 2, 31, 0, 0, 1), 61u * 86400 + 1, "034YO1"},
      {"past 32 bits the value wraps", At(2106, 12, 31, 23, 59, 59), 108322303u, "1SHQ0V"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScenarioTimeSeconds(c.time), c.seconds);
    EXPECT_EQ(Counter(c.seconds), c.counter);
  }
  // 36^6 is 2176782336, so this value is the last one before the counter starts over. A DWORD
  // holds larger values, hence two times can share a counter.
  EXPECT_EQ(Counter(2176782335u), "ZZZZZZ") << "the largest six digits";
  EXPECT_EQ(Counter(2176782336u), "000000") << "only six places are kept";
}

TEST(ScenarioNames, IncrementCarriesAndDecrementBorrowsAcrossThePlaces) {
  const struct {
    const char *before, *after;
  } cases[] = {
      {"000000", "000001"}, {"000009", "00000A"}, {"00000Z", "000010"},
      {"0ZZZZZ", "100000"}, {"ZZZZZZ", "000000"}, {"KQCR6T", "KQCR6U"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.before);
    WString digits = plat::W(c.before);
    // Both steps edit the string in place, so the decrement starts from the incremented digits.
    // The ZZZZZZ row thus also checks the borrow from 000000 back to ZZZZZZ.
    ScenarioNameIncrement(digits.data());
    EXPECT_EQ(plat::WideToUtf8(digits), c.after);
    ScenarioNameDecrement(digits.data());
    EXPECT_EQ(plat::WideToUtf8(digits), c.before) << "a decrement undoes it";
  }
}

TEST(ScenarioNames, PositionsAreDigitsThenLettersAndStopAfterZ) {
  const struct {
    int k;
    WCHAR c;
  } cases[] = {{0, u'0'}, {9, u'9'}, {10, u'A'}, {11, u'B'}, {35, u'Z'}, {36, 0}, {37, 0}, {-1, 0}};
  // 0 to 35 give the 36 usable characters. Anything outside, negative numbers included, gives the
  // null character and no wrapped digit.
  for (const auto &c : cases) EXPECT_EQ(ScenarioPositionChar(c.k), c.c) << c.k;
}

TEST(ScenarioNames, TheListNameReplacesTheWholeExtension) {
  const struct {
    const char16_t *file, *list;
  } cases[] = {
      {u"C:\\Data\\my.rst", u"C:\\Data\\my.lst"},
      {u"C:\\Data\\my.settings", u"C:\\Data\\my.lst"},
      {u"C:\\Data\\my.r", u"C:\\Data\\my.lst"},
      {u"C:\\Data\\a.b.rst", u"C:\\Data\\a.b.lst"},
      {u"C:\\Data.d\\noext", u""},
      {u"", u""},
  };
  for (const auto &c : cases) {
    // Prefilled, so that the empty result of the failing rows shows the call cleared the buffer.
    // In Data.d\noext the dot belongs to the directory and is no extension.
    WCHAR list[kScenarioPathChars] = u"untouched";
    EXPECT_EQ(ScenarioListPath(list, c.file), c.list[0] ? 1 : 0) << plat::WideToUtf8(c.file);
    EXPECT_EQ(WString(list), c.list);
  }
  // A name that leaves no room for "lst" gives no list at all.
  WString longName = u"C:\\" + WString(250, u'n') + u".r";
  WCHAR list[kScenarioPathChars];
  // The input has 261 characters, but just the 253 before the dot count: with .lst the result is
  // 257 long and fits.
  EXPECT_EQ(ScenarioListPath(list, (longName + u"stuvwx").c_str()), 1);
  // Here 257 characters stand before the dot, and .lst would make 261.
  EXPECT_EQ(ScenarioListPath(list, (u"C:\\" + WString(254, u'n') + u".r").c_str()), 0);
  // The buffer still held the previous call's path, so an empty string means the failure wiped it.
  EXPECT_EQ(WString(list), u"");
}

using ScenarioPathTest = ScenarioTest;

TEST_F(ScenarioPathTest, TheBackupPathIsTheRsbOfAFolderNamedByTimeAndBaseName) {
  WCHAR rsb[kScenarioPathChars] = {};
  ASSERT_EQ(ScenarioBackupPath(u"C:\\Data\\my.file.rst", rsb, context_), 1);
  const WString folder = WString(work_) + u"\\vorn\\20090102030405my.file";
  // The file name is Q, the six-digit counter of the fixture's clock (KQCR6T) and the position
  // character 1.
  EXPECT_EQ(WString(rsb), folder + u"\\QKQCR6T1.rsb");
  EXPECT_TRUE(Exists(folder));
}

TEST_F(ScenarioPathTest, ALongBaseNameIsCutSoTheFolderFits) {
  // The cut length below depends on this: 8 for the work directory, 6 for \vorn\, 14 time digits,
  // 218 letters and 13 for \QKQCR6T1.rsb add up to 259.
  ASSERT_EQ(WString(work_), u"C:\\_vorn") << "a work directory of 8 characters";
  WCHAR rsb[kScenarioPathChars] = {};
  ASSERT_EQ(ScenarioBackupPath((u"C:\\Data\\" + WString(250, u'b') + u".rst").c_str(), rsb, context_), 1);
  const WString expected = WString(work_) + u"\\vorn\\20090102030405" + WString(218, u'b') + u"\\QKQCR6T1.rsb";
  EXPECT_EQ(WString(rsb), expected);
  EXPECT_EQ(expected.size(), 259u) << "the longest path there is";
}

TEST_F(ScenarioPathTest, ANameWithoutExtensionGetsNoPackage) {
  WCHAR rsb[kScenarioPathChars] = u"as it was";
  EXPECT_EQ(ScenarioBackupPath(u"C:\\Data.d\\plain", rsb, context_), 0);
  // Unlike the list path, a refused backup path leaves the caller's buffer alone, and the refusal
  // comes before any folder is made.
  EXPECT_EQ(WString(rsb), u"as it was");
  EXPECT_FALSE(Exists(WString(work_) + u"\\vorn"));
}

TEST_F(ScenarioPathTest, DeleteFolderOfFileNeedsAFileAndABackslash) {
  const WString folder = WString(work_) + u"\\vorn\\20090102030405x";
  ASSERT_TRUE(plat::CreateDirectories(folder.c_str()));
  // The .rsb need not exist, since its path serves to name the folder. What decides here is that
  // the folder holds no file to delete.
  EXPECT_EQ(DeleteFolderOfFile((folder + u"\\Q0000001.rsb").c_str()), 0) << "an empty folder stays";
  EXPECT_TRUE(Exists(folder));
  WriteFile(folder + u"\\a.rsd", "x");
  EXPECT_EQ(DeleteFolderOfFile(u"Q0000001.rsb"), 0) << "no folder named";
  EXPECT_TRUE(Exists(folder + u"\\a.rsd"));
  EXPECT_EQ(DeleteFolderOfFile((folder + u"\\Q0000001.rsb").c_str()), 1);
  EXPECT_FALSE(Exists(folder));
}

}  // namespace
}  // namespace vorntest
