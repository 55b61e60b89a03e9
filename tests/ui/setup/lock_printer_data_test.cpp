// The locked values in printer data, the packed lock bits and the section
// filter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/item_store.h"
#include "setup_fixture.h"
#include "storage/lock_data.h"
#include "ui/setup/lock_printer_data.h"

namespace vorntest {
namespace {

// Sets lock items in a driver context, has LockWritePrinterData store the locked settings as
// printer data, and checks the stored bytes, their registry type and what LockDataLoad brings back
// from them. A lock item such as 10419 is only the switch; the value that gets stored belongs to
// another item, 13 in the tray's case. Two smaller tests cover the packed info bits, which are
// read straight from printer data, and the replacement of brackets in section names. The tests
// share the fixture's printer and context, so a test that needs a lock sets it first.
constexpr WORD kLockTray = 10419, kLockHeaderFooter = 10427;

const char16_t *const kAllLockValues[] = {
    u"LockTrayData", u"LockMediaData", u"LockPrnMethodData", u"LockColorData", u"LockNUPPOSTKindData",
    u"LockNUPTypeData", u"LockDuplexTypeData", u"LockHFChoiceDateData", u"LockHFChoiceDatePosData",
    u"LockHFChoiceDateFormData", u"LockHFChoicePageData", u"LockHFChoicePageFormData", u"LockHFChoiceStrData",
    u"LockHFChoiceStrPosData", u"LockHFChoiceStrFormData", u"LockHFChoiceStrStringData", u"LockHFChoiceFontData",
    u"LockHFChoiceFontDataName", u"LockHFChoiceSizeData"};

class LockDataTest : public SetupTest {
 protected:
  // Gives the names in the order of kAllLockValues, so an expected list must keep that order. A
  // value that exists but holds no bytes counts as not written.
  std::vector<std::u16string> Written() {
    std::vector<std::u16string> names;
    for (const char16_t *n : kAllLockValues)
      if (!Data(n).empty()) names.push_back(n);
    return names;
  }
  static std::string Le32(DWORD v) { return std::string(reinterpret_cast<const char *>(&v), 4); }
};

TEST_F(LockDataTest, OnlyTheActiveLocksAreWrittenInTheirBytes) {
  // With no lock item set the call still returns 1, so the result alone does not show that
  // anything was stored.
  EXPECT_EQ(LockWritePrinterData(printer_, context_), 1);
  EXPECT_TRUE(Written().empty());

  ItemSetValue(context_, kLockTray, 1);
  EXPECT_EQ(LockWritePrinterData(printer_, context_), 1);
  EXPECT_EQ(Written(), std::vector<std::u16string>{u"LockTrayData"});
  EXPECT_EQ(Data(u"LockTrayData"), Le32(DWORD(ItemGetValue(context_, 13))));
}

TEST_F(LockDataTest, HeaderTextFillsA260ByteBlock) {
  struct Case {
    const char *what;
    std::u16string text;
    size_t keptChars;
  } cases[] = {
      {"32 characters", std::u16string(32, u'A'), 32},
      {"empty", u"", 0},
  };
  ItemSetValue(context_, kLockHeaderFooter, 1);
  // Both cases write to the same printer. The empty text comes second and must overwrite the 32
  // characters left by the first.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetString(context_, ItemFindDescriptor(context_, 114), c.text.c_str());
    EXPECT_EQ(LockWritePrinterData(printer_, context_), 1);
    // Twelve is the count of names in kAllLockValues that begin with LockHF; this one lock item
    // writes all of them and none of the other seven.
    EXPECT_EQ(Written().size(), 12u);
    const std::string block = Data(u"LockHFChoiceStrStringData");
    ASSERT_EQ(block.size(), 260u);
    // 32 characters take 64 bytes, and the remaining 196 must be zero.
    std::string expected(260, '\0');
    std::memcpy(expected.data(), c.text.data(), c.keptChars * 2);
    EXPECT_EQ(block, expected);
    DWORD type = 0, needed = 0;
    WString name = u"LockHFChoiceStrStringData";
    BYTE buffer[260];
    GetPrinterDataW(printer_, name.data(), &type, buffer, sizeof buffer, &needed);
    EXPECT_EQ(type, DWORD(REG_SZ));
  }
}

TEST_F(LockDataTest, InfoBitsAreReadForTheTwoPackedItemsOnly) {
  const BYTE first = 0x02, second = 0x01;
  SetData(u"qdmLock000InfoBit", REG_BINARY, &first, 1);
  SetData(u"qdmLock001InfoBit", REG_BINARY, &second, 1);
  struct Case {
    WORD item;
    int result;
    BYTE bits;
  } cases[] = {{10418, 1, 0x02}, {10426, 1, 0x01}, {10419, 0, 0xEE}, {0, 0, 0xEE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item);
    // 0xEE is a marker: an item that is refused must leave the caller's byte as it was.
    BYTE bits = 0xEE;
    EXPECT_EQ(LockReadInfoBits(printer_, &bits, c.item), c.result);
    EXPECT_EQ(bits, c.bits);
  }
  EXPECT_EQ(LockReadInfoBits(printer_, nullptr, 10418), 0);
}

TEST_F(LockDataTest, SectionBracketsBecomeCommas) {
  WCHAR name[] = u"[Office [2nd]]";
  // The text is changed in place and the same pointer comes back, so the argument must be a
  // writable array. Each bracket becomes one comma, which keeps the length at 14.
  EXPECT_EQ(IniSanitizeSectionNoDbcs(name), name);
  EXPECT_EQ(WString(name), u",Office ,2nd,,");
  EXPECT_EQ(IniSanitizeSectionNoDbcs(nullptr), nullptr);
}


TEST_F(LockDataTest, WhatIsWrittenEveryUsersDriverReadsBack) {
  ItemSetValue(context_, kLockTray, 1);
  ItemSetValue(context_, kLockHeaderFooter, 1);
  ItemSetString(context_, ItemFindDescriptor(context_, 114), u"Confidential");
  ItemSetValue(context_, 116, 14);
  ASSERT_EQ(LockWritePrinterData(printer_, context_), 1);
  const ULONG_PTR tray = ItemGetValue(context_, 13);
  // All three values are changed after the write, so they can only match again if LockDataLoad
  // restores them from printer data.
  ItemSetString(context_, ItemFindDescriptor(context_, 114), u"");
  ItemSetValue(context_, 116, 0);
  ItemSetValue(context_, 13, tray + 1);
  ASSERT_EQ(LockDataLoad(printer_, context_), 1);
  char16_t text[40] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, 114), text, 40);
  EXPECT_EQ(std::u16string(text), u"Confidential");
  EXPECT_EQ(ItemGetValue(context_, 116), 14u);
  EXPECT_EQ(ItemGetValue(context_, 13), tray);
}

}  // namespace
}  // namespace vorntest
