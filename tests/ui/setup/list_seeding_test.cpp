// Free sizes, stamps and model keys seeded from the shipped defaults:
// carry-over by settings version, the default settings file's free sizes,
// and the repair of entries that lack keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "plat/profile_ini.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "ui/setup/list_seeding.h"

namespace vorntest {
namespace {

// Seeds a printer's settings INI from a shipped INI and checks which sections and keys were
// copied, repaired or left. Ship writes the shipped file and each test writes its own settings
// file, with widths and labels that tell the two apart: 5000 + n and "Shipped" against others such
// as 4000 + n and "Own". The seeding call then runs and Get reads the result. Most tests also copy
// the context's settings beforehand, since seeding must leave those bytes unchanged.
class ListSeedingTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // Both paths come from the context, which the base SetUp has to provide first.
    ini_ = GetDriverIniPath(context_);
    shipped_ = GetCommonIniPath(context_);
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder));
  }
  // Cuts each UTF-16 unit down to a char, which keeps ASCII key names intact. A null name becomes
  // an empty string.
  std::string Narrow(LPCWSTR text) { return text ? std::string(text, text + lstrlenW(text)) : std::string(); }
  // A stamp section with every key: kind 1 carries a text, kind 2 an image;
  // dropText leaves the two text keys out.
  std::string Stamp(int n, int kind, const std::string &label, bool dropText = false) {
    std::string text = "[Stamp" + std::to_string(n) + "us]\r\n";
    for (WORD item : kStampItems) {
      std::string key = Narrow(ItemGetKeyName(context_, item));
      std::string value = "1";
      if (item == 117) value = std::to_string(kind);
      // The stamp's own number, so that a section copied over another one can be told by it.
      if (item == 118) value = std::to_string(n);
      if (item == 949 || item == 951) value = kind == 1 && !dropText ? label : "";
      if (item == 950 || item == 952) value = kind == 2 ? label + ".bmp" : "";
      if (item == 965) value = "Arial";
      // The key is left out altogether. An empty value would not do, because an image stamp also
      // carries empty text keys and counts as complete.
      if (dropText && (item == 949 || item == 951)) continue;
      text += key + "=" + value + "\r\n";
    }
    return text;
  }
  std::string FreeSize(int n, int width, bool withTray = true) {
    std::string text = "[FreeSize" + std::to_string(n) + "us]\r\nwdmFreeSizeName=Size " + std::to_string(n) +
                       "\r\nwdmFreeSizeWidth=" + std::to_string(width) + "\r\nwdmFreeSizeLength=14031\r\n";
    // Without this line the section lacks one of its keys, which is what makes a free size
    // incomplete for the repair.
    if (withTray) text += "wdmFreeSizeTray=4\r\n";
    return text + "wdmFreeSizeOrient=1\r\n";
  }
  // Shipped: ten free sizes of width 5000 + n, three stamps.
  void Ship(int freeSizeCount = 10, int stampCount = 3) {
    // All ten free size sections are written whatever freeSizeCount says; only the recorded count
    // changes. For stamps the count and the sections go together.
    std::string text = "[us]\r\nRstVersion=330\r\nbIsBIDISupportForVORNModel=1\r\nbIsBIDISupportForVORNFont=\r\n"
                       "bIsBIDISupportForVORN=1\r\nCmmDefault=2\r\nFreeSizeCount=" +
                       std::to_string(freeSizeCount) + "\r\nStampCount=" + std::to_string(stampCount) + "\r\n";
    text += "[PrinterInformation]\r\nTAVENINFO=QL 7350\r\n";
    for (int n = 0; n < 10; ++n) text += FreeSize(n, 5000 + n);
    for (int n = 0; n < stampCount; ++n) text += Stamp(n, 1, "Shipped" + std::to_string(n));
    WriteFile(shipped_, text);
  }
  std::u16string Get(const std::u16string &section, const char16_t *key, const std::u16string &file = {}) {
    WCHAR text[300] = {};
    // The default "<absent>" keeps a missing key apart from one stored empty; some tests expect
    // the one and some the other.
    GetPrivateProfileStringW(section.c_str(), key, u"<absent>", text, 300, (file.empty() ? ini_ : file).c_str());
    return text;
  }
  std::vector<BYTE> Settings() {
    return std::vector<BYTE>(context_->settings, context_->settings + context_->work->settingsBytes);
  }
  std::u16string ini_, shipped_;
};

TEST_F(ListSeedingTest, CarryOverByMajorVersion) {
  // What counts is the hundreds of RstVersion against the shipped 330: 399 is still 3 and is left
  // alone, while 250 gives 2 and 400 gives 4, so both are replaced. A missing version or "abc" is
  // replaced as well.
  struct Case {
    const char *what;
    const char *settings;  // null: no settings INI
    bool copied;
  } cases[] = {
      {"a new settings INI", nullptr, true},
      {"no version", "[us]\r\nCmmCount=7\r\n", true},
      {"the same version", "[us]\r\nRstVersion=330\r\nCmmCount=7\r\n", false},
      {"a later minor", "[us]\r\nRstVersion=399\r\nCmmCount=7\r\n", false},
      {"an older major", "[us]\r\nRstVersion=250\r\nCmmCount=7\r\n", true},
      {"a later major", "[us]\r\nRstVersion=400\r\nCmmCount=7\r\n", true},
      {"not a number", "[us]\r\nRstVersion=abc\r\nCmmCount=7\r\n", true},
  };
  Ship(2, 2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(ini_.c_str(), host));
    // The first case needs a run without any settings INI, and no case may see what the previous
    // one copied.
    std::remove(host.c_str());
    if (c.settings) {
      // Each case's text ends inside [us], so the two counts appended here still belong to that
      // section. They are 1 and 4 where the shipped file has 2 and 2, which shows whose counts
      // remain.
      WriteFile(ini_, std::string(c.settings) + "FreeSizeCount=1\r\nStampCount=4\r\n" + FreeSize(0, 7777) +
                          Stamp(0, 1, "Mine") + Stamp(3, 1, "Mine3") + "[FreeSize1us]\r\nNote=mine\r\n");
    }
    const std::vector<BYTE> before = Settings();
    ASSERT_EQ(InstCarryOverLists(ini_.c_str(), shipped_.c_str(), context_), 1);
    EXPECT_EQ(Settings(), before);
    // Event 15 reached the modules: the colour profiles' counters, whose
    // count is kept only when nothing was copied.
    EXPECT_EQ(Get(u"us", u"CmmMax"), u"0");
    if (c.copied) {
      EXPECT_EQ(Get(u"us", u"FreeSizeCount"), u"2");
      EXPECT_EQ(Get(u"us", u"StampCount"), u"2");
      EXPECT_EQ(Get(u"FreeSize0us", u"wdmFreeSizeWidth"), u"5000");
      EXPECT_EQ(Get(u"FreeSize1us", u"wdmFreeSizeWidth"), u"5001");
      // Keys of no item stay.
      if (c.settings) {
        EXPECT_EQ(Get(u"FreeSize1us", u"Note"), u"mine");
      }
      // The shipped file does hold a section for size 2, but its FreeSizeCount is 2, so copying
      // stops after sizes 0 and 1.
      EXPECT_EQ(Get(u"FreeSize2us", u"wdmFreeSizeWidth"), u"<absent>");
      EXPECT_EQ(Get(u"Stamp0us", u"wdmWmChar"), u"Shipped0");
      EXPECT_EQ(Get(u"Stamp1us", u"wdmWMFuncSelectOrder"), u"1");
      EXPECT_EQ(Get(u"Stamp1us", u"wdmWmImage"), u"");  // empty written empty
      EXPECT_EQ(Get(u"us", u"RstVersion"), u"330");
      EXPECT_EQ(Get(u"us", u"bIsBIDISupportForVORNFont"), u"");
      EXPECT_EQ(Get(u"us", u"bIsBIDISupportForVORN"), u"1");
      EXPECT_EQ(Get(u"us", u"CmmCount"), u"2");
    } else {
      EXPECT_EQ(Get(u"us", u"FreeSizeCount"), u"1");
      EXPECT_EQ(Get(u"us", u"StampCount"), u"4");
      EXPECT_EQ(Get(u"FreeSize0us", u"wdmFreeSizeWidth"), u"7777");
      EXPECT_EQ(Get(u"Stamp0us", u"wdmWmChar"), u"Mine");
      EXPECT_EQ(Get(u"us", u"bIsBIDISupportForVORN"), u"<absent>");
      // CmmCount keeps its 7 here, while the copying cases end at 2 even if they started from 7.
      EXPECT_EQ(Get(u"us", u"CmmCount"), u"7");
    }
  }
}

TEST_F(ListSeedingTest, ModelKeysAndPrinterInformation) {
  Ship();
  WriteFile(ini_, "[us]\r\nRstVersion=250\r\n");
  EXPECT_EQ(InstCopyRstVersion(ini_.c_str(), shipped_.c_str(), context_), 1);
  EXPECT_EQ(Get(u"us", u"RstVersion"), u"330");
  EXPECT_EQ(InstCopyPrinterInformation(u"ignored", ini_.c_str(), shipped_.c_str()), 1);
  EXPECT_EQ(Get(u"PrinterInformation", u"TAVENINFO"), u"QL 7350");
  // The first argument does not name the section: the key arrives under [PrinterInformation] and
  // no section "ignored" appears.
  EXPECT_EQ(Get(u"ignored", u"TAVENINFO"), u"<absent>");
  // An empty settings path answers 0, here and in the carry-over below.
  EXPECT_EQ(InstCopyPrinterInformation(u"x", u"", shipped_.c_str()), 0);
  EXPECT_EQ(InstCarryOverLists(u"", shipped_.c_str(), context_), 0);
}

TEST_F(ListSeedingTest, TheDefaultSettingsFilesFreeSizesWithTheShippedTimeKept) {
  Ship();
  WriteFile(ini_, FreeSize(0, 1111) + FreeSize(1, 2222));
  // Not named: nothing, no mark.
  EXPECT_EQ(InstApplyDefaultRstFreeSizes(ini_.c_str(), shipped_.c_str(), context_), 0);
  EXPECT_EQ(Get(u"BatchInstallDone", u"BatchInstallDone", shipped_), u"<absent>");

  // Naming the file in the shipped INI is what turns the second call from 0 to 1. It has to be
  // done before the time is read below, because this write changes the time as well.
  ASSERT_TRUE(WritePrivateProfileStringW(u"us", u"DefaultRst", u"DEFSIZES.rst", shipped_.c_str()));
  // The file is partial on purpose. Size 0 gets a width but an empty name, and size 1 only a tray,
  // so the result has to be a merge: width 1111 becomes 3333, tray 4 becomes 2, and the rest
  // stays.
  WriteFile(std::u16string(GetDriverDirectory(context_)) + u"DEFSIZES.rst",
            "[FreeSize0us]\r\nwdmFreeSizeWidth=3333\r\nwdmFreeSizeName=\r\n"
            "[FreeSize1us]\r\nwdmFreeSizeTray=2\r\n");
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(shipped_.c_str(), host));
  struct stat old {};
  ASSERT_EQ(::stat(host.c_str(), &old), 0);
  ::sleep(1);  // a rewrite would show a later time
  EXPECT_EQ(InstApplyDefaultRstFreeSizes(ini_.c_str(), shipped_.c_str(), context_), 1);
  EXPECT_EQ(Get(u"FreeSize0us", u"wdmFreeSizeWidth"), u"3333");
  EXPECT_EQ(Get(u"FreeSize0us", u"wdmFreeSizeName"), u"Size 0");  // empty values leave the key
  EXPECT_EQ(Get(u"FreeSize1us", u"wdmFreeSizeWidth"), u"2222");
  EXPECT_EQ(Get(u"FreeSize1us", u"wdmFreeSizeTray"), u"2");
  EXPECT_EQ(Get(u"BatchInstallDone", u"BatchInstallDone", shipped_), u"1");
  struct stat now {};
  ASSERT_EQ(::stat(host.c_str(), &now), 0);
  // The mark was written into this very file by the call, so an equal time means that the old one
  // was put back afterwards.
  EXPECT_EQ(now.st_mtime, old.st_mtime);
}

TEST_F(ListSeedingTest, CompleteListsAreLeftAlone) {
  Ship();
  std::string text = "[us]\r\nFreeSizeCount=10\r\nStampCount=2\r\n";
  for (int n = 0; n < 10; ++n) text += FreeSize(n, 4000 + n);
  // A text stamp needs no image, an image stamp no text.
  text += Stamp(0, 1, "Text") + Stamp(1, 2, "Picture");
  WriteFile(ini_, text);
  const std::vector<BYTE> before = Settings();
  ASSERT_EQ(InstSeedUserLists(context_), 1);
  // The whole text is compared, so even a rewrite with the same values but another layout would
  // fail.
  EXPECT_EQ(ReadFile(ini_), text);
  EXPECT_EQ(Settings(), before);
}

TEST_F(ListSeedingTest, AFreeSizeWithoutASizeKeyReloadsTheShippedSizes) {
  // With ten shipped sizes the user's widths 4000 + n give way to 5000 + n. With a shipped count
  // of nine nothing is copied: the recorded count falls to 0 while the section of size 0 keeps its
  // 4000.
  struct Case {
    const char *what;
    int shippedCount;
    const char16_t *count, *width0;
  } cases[] = {
      {"ten shipped", 10, u"10", u"5000"},
      {"nine shipped count as none", 9, u"0", u"4000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ship(c.shippedCount, 1);
    std::string text = "[us]\r\nFreeSizeCount=10\r\nStampCount=1\r\n" + Stamp(0, 1, "Text");
    // Size 6 alone lacks its tray key, yet the expected width of size 0 changes too: one
    // incomplete size replaces the whole list.
    for (int n = 0; n < 10; ++n) text += FreeSize(n, 4000 + n, n != 6);
    WriteFile(ini_, text);
    const std::vector<BYTE> before = Settings();
    ASSERT_EQ(InstSeedUserLists(context_), 1);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Get(u"us", u"FreeSizeCount"), c.count);
    EXPECT_EQ(Get(u"FreeSize0us", u"wdmFreeSizeWidth"), c.width0);
  }
}

TEST_F(ListSeedingTest, StampsAreRepairedOverTheShippedOnes) {
  // With fewer stamps than shipped, the shipped list replaces them. With five against three, the
  // user's list stays and only incomplete stamps are filled: 0 and 3 both take the text of shipped
  // stamp 0, while 1, 2 and 4 keep their own.
  struct Case {
    const char *what;
    int shipped;
    std::string stamps;  // sections of the settings INI
    int count;           // "StampCount" before
    const char16_t *countAfter;
    std::vector<std::u16string> texts;  // wdmWmChar of each stamp afterwards
  } cases[] = {
      {"no stamps take the shipped ones", 3, "", 0, u"3", {u"Shipped0", u"Shipped1", u"Shipped2"}},
      {"a text stamp without its text, fewer than shipped", 3, Stamp(0, 1, "", true), 1, u"3",
       {u"Shipped0", u"Shipped1", u"Shipped2"}},
      {"five incomplete, three shipped", 3,
       Stamp(0, 1, "", true) + Stamp(1, 1, "Own1") + Stamp(2, 1, "Own2") + Stamp(3, 1, "", true) +
           Stamp(4, 1, "Own4"),
       5, u"5", {u"Shipped0", u"Own1", u"Own2", u"Shipped0", u"Own4"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ship(10, c.shipped);
    std::string text = "[us]\r\nFreeSizeCount=10\r\nStampCount=" + std::to_string(c.count) + "\r\n";
    for (int n = 0; n < 10; ++n) text += FreeSize(n, 4000 + n);
    WriteFile(ini_, text + c.stamps);
    const std::vector<BYTE> before = Settings();
    ASSERT_EQ(InstSeedUserLists(context_), 1);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Get(u"us", u"StampCount"), c.countAfter);
    for (size_t n = 0; n < c.texts.size(); ++n) {
      // Builds the section name from a single digit, which holds for the at most five stamps of a
      // case.
      const std::u16string section = u"Stamp" + std::u16string(1, char16_t(u'0' + n)) + u"us";
      EXPECT_EQ(Get(section, u"wdmWmChar"), c.texts[n]) << n;
      // Stamp 3 takes its text from shipped stamp 0 but must keep 3 as its number, so the number
      // is not copied along.
      EXPECT_EQ(Get(section, u"qdmWmID"), std::u16string(1, char16_t(u'0' + n))) << n;
    }
    // The free sizes were complete.
    EXPECT_EQ(Get(u"FreeSize0us", u"wdmFreeSizeWidth"), u"4000");
  }
}

}  // namespace
}  // namespace vorntest
