// User-code defaults of KT00C170.ini.
#include <gtest/gtest.h>

#include <string>

#include "plat/files.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/user_codes.h"

namespace {

// The tests write this file before UserCodeLoad runs, or leave it out to see whether the load
// creates it.
constexpr char16_t kIni[] = u"C:\\_vorn\\KT00C170.ini";

class UserCodesTest : public vorntest::PrinterTest {
 protected:
  // CreateDirectoryW fails for a folder that exists, so the assertion also relies on the fresh
  // root that PrinterTest::SetUp provides.
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  }
  // The value of a text item is a pointer carried as an integer. Use this only for items that hold
  // text; the result is a copy.
  std::string Code(DriverContext *context, WORD id = 10003) {
    return reinterpret_cast<const char *>(ItemGetValue(context, id));
  }
};

// With no file, the load succeeds, writes a section for the printer and the shared one, and leaves
// the code switched off and empty.
TEST_F(UserCodesTest, FirstUseCreatesTheFile) {
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  ASSERT_EQ(UserCodeLoad(context), 1);
  std::string file = ReadFile(kIni);
  EXPECT_NE(file.find("[P1]"), std::string::npos);
  EXPECT_NE(file.find("UserCode=0"), std::string::npos);
  EXPECT_NE(file.find("[TAVEN UserCode]"), std::string::npos);
  EXPECT_EQ(ItemGetValue(context, 10002), 0u);
  EXPECT_EQ(Code(context), "");
}

// The one UserCodeString of the file ends up in two items, 10003 and 10273.
TEST_F(UserCodesTest, PrinterEntryLoads) {
  WriteFile(kIni, "[P1]\r\nUserCode=1\r\nUserCodeString=4711\r\nUserCodeFIX=1\r\n");
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  ASSERT_EQ(UserCodeLoad(context), 1);
  EXPECT_EQ(ItemGetValue(context, 10002), 1u);
  EXPECT_EQ(Code(context), "4711");
  EXPECT_EQ(Code(context, 10273), "4711");
  EXPECT_EQ(ItemGetValue(context, 735), 1u);  // qdmUserCodeFIX
}

// The printer has a section, so the recent code 99 is not borrowed even though the string is
// missing. The file must stay the same byte for byte.
TEST_F(UserCodesTest, CodeStringAbsentLoadsEmptyAndWritesNothing) {
  const std::string text = "[P1]\r\nUserCode=1\r\n[TAVEN UserCode]\r\nMRUUserCode=99\r\nMRUUserName=user\r\n";
  WriteFile(kIni, text);
  DriverContext *context = MakeContext(InstallPrinter(u"P1"));
  ASSERT_EQ(UserCodeLoad(context), 1);
  EXPECT_EQ(ItemGetValue(context, 10002), 1u);
  EXPECT_EQ(Code(context), "");
  EXPECT_EQ(ReadFile(kIni), text);
}

// "New" has no section yet, so it gets the recent code 1234, but switched off: the code is
// offered, not applied.
TEST_F(UserCodesTest, NewPrinterStartsWithTheUsersMostRecentCode) {
  WriteFile(kIni, "[Old]\r\nUserCode=1\r\nUserCodeString=1234\r\n[TAVEN UserCode]\r\nMRUUserCode=1234\r\nMRUUserName=User\r\n");
  DriverContext *context = MakeContext(InstallPrinter(u"New"));
  ASSERT_EQ(UserCodeLoad(context), 1);
  EXPECT_EQ(ItemGetValue(context, 10002), 0u);
  EXPECT_EQ(Code(context), "1234");
  std::string file = ReadFile(kIni);
  // Searching from the new section onwards keeps the entries of [Old], which holds the same code,
  // from satisfying the checks.
  size_t section = file.find("[New]");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(file.find("UserCode=0", section), std::string::npos);
  EXPECT_NE(file.find("UserCodeString=1234", section), std::string::npos);
}

TEST_F(UserCodesTest, AnotherUsersRecentCodeIsNotOffered) {
  const char *owners[] = {"MRUUserName=alice\r\n", ""};  // another user, or nobody known
  WString names[] = {u"New1", u"New2"};
  // Each round rewrites the file and installs a printer of another name, so the printer has no
  // section in either round.
  for (int i = 0; i < 2; ++i) {
    const char *owner = owners[i];
    WriteFile(kIni, std::string("[TAVEN UserCode]\r\nMRUUserCode=1234\r\n") + owner);
    DriverContext *context = MakeContext(InstallPrinter(names[i]));
    ASSERT_EQ(UserCodeLoad(context), 1);
    EXPECT_EQ(Code(context), "") << owner;
    EXPECT_EQ(ReadFile(kIni).find("UserCodeString=1234"), std::string::npos) << owner;
  }
}

TEST_F(UserCodesTest, PrintServerManagedCodesAreLeftAlone) {
  DriverContext *context = MakeContext(InstallPrinter(u"\\\\srv\\queue", u"\\\\srv"));
  // With item 10001 at 1 the call returns 1 without touching the disk. Set to 0, the same context
  // loads and so creates the file. The return value alone cannot tell the two apart.
  ItemSetValue(context, 10001, 1);
  EXPECT_EQ(UserCodeLoadUnlessServer(context), 1);
  EXPECT_FALSE(Exists(kIni));
  ItemSetValue(context, 10001, 0);
  EXPECT_EQ(UserCodeLoadUnlessServer(context), 1);
  EXPECT_TRUE(Exists(kIni));
  EXPECT_EQ(UserCodeLoadIfSwitched(context), 1);
}

}  // namespace
