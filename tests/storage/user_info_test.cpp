// Special functions from the administrator's user information file.
#include <gtest/gtest.h>

#include <string>

#include "plat/wstr.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/item_persistence_internal.h"
#include "storage/persist_snapshot.h"
#include "storage/user_info.h"

namespace {

constexpr char16_t kCommonIni[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE172.ini";

class UserInfoTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    context = MakeContext(InstallPrinter(u"Office [2nd floor]"));
  }
  void NameFile(const std::string &path) {
    WriteFile(kCommonIni, "[Office ,2nd floor,]\r\nUserInfomationFile=" + path + "\r\n");
  }
  // Every function switched on in the section.
  std::string AllOn(const std::string &section) {
    std::string text = "[" + section + "]\r\n";
    for (int i = 1; i <= 16; ++i) text += "Function" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    return text;
  }
  std::vector<DWORD> Specials() {
    std::vector<DWORD> v;
    for (WORD id = 1200; id < 1216; ++id) v.push_back(DWORD(ItemGetValue(context, id)));
    return v;
  }
  // Functions 3, 8, 12, 14 and 15 are the ones this build enables.
  std::vector<DWORD> Enabled() { return {0, 0, 3, 0, 0, 0, 0, 8, 0, 0, 0, 12, 0, 14, 15, 0}; }
  std::vector<DWORD> AllOff() { return std::vector<DWORD>(16, 0); }
  void Preset() {
    for (WORD id = 1200; id < 1216; ++id) ItemSetValue(context, id, 99);
  }
  // The functions as a load is left with them, alone and within a load
  // pass (which answers the common INI from its copy of the section); both
  // must agree.
  std::vector<DWORD> Load() {
    Preset();
    UserInfoLoad(context);
    const std::vector<DWORD> alone = Specials();
    Preset();
    {
      PersistSnapshotScope pass(context->printer, PersistCountersOf(context));
      UserInfoLoad(context);
    }
    EXPECT_EQ(Specials(), alone);
    return alone;
  }

  DriverContext *context = nullptr;
};

TEST_F(UserInfoTest, SectionKindsSelectTheirSection) {
  struct Case {
    const char *kind;
    std::string section;
  } cases[] = {{"printer", "Office ,2nd floor,"}, {"DRIVER", "VORN Office Driver"}, {"User", "user"}};
  NameFile("%SYSTEMDRIVE%\\_vorn\\userinfo.ini");
  for (const Case &c : cases) {
    WriteFile(u"C:\\_vorn\\userinfo.ini", "[Common]\r\nSectionName=" + std::string(c.kind) + "\r\n" + AllOn(c.section));
    EXPECT_EQ(Load(), Enabled()) << c.kind;
  }
}

TEST_F(UserInfoTest, AnyFailureSwitchesEverythingOff) {
  WriteFile(u"C:\\_vorn\\userinfo.ini", "[Common]\r\nSectionName=Printer\r\n" + AllOn("Office ,2nd floor,"));
  WriteFile(u"C:\\evil.ini", "[Common]\r\nSectionName=Printer\r\n" + AllOn("Office ,2nd floor,"));
  const char *files[] = {
      "",                                     // not named
      "userinfo.ini",                         // relative: cannot be expanded
      "%SYSTEMDRIVE%\\evil.ini",              // outside the settings folders
      "%SYSTEMDRIVE%\\_vorn\\..\\evil.ini",  // climbs out of them
  };
  for (const char *file : files) {
    NameFile(file);
    EXPECT_EQ(Load(), AllOff()) << file;
  }
  NameFile("C:\\_vorn\\userinfo.ini");
  WriteFile(u"C:\\_vorn\\userinfo.ini", "[Common]\r\nSectionName=Group\r\n" + AllOn("Office ,2nd floor,"));
  EXPECT_EQ(Load(), AllOff());
}

TEST_F(UserInfoTest, SpecialSwitchIsOffInThisBuild) {
  ItemSetValue(context, 1201, 7);
  SpecialSwitchLoad(context);
  EXPECT_EQ(ItemGetValue(context, 1201), 7u);
}

}  // namespace
