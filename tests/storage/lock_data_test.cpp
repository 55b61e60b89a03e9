// Administrator lock data in printer data, applied to a context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/settings_sizes.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/lock_data.h"
#include "storage/printer_data.h"

namespace {

// Each test sets lock flags in the context with Set, puts the administrator's values into printer
// data with Put or PutText, then runs a load and reads the context back. Flags and values live in
// different places, so a group needs both before its load can succeed.
class LockDataTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer = InstallPrinter(u"P1");
    context = MakeContext(printer);
    // A fatal failure in SetUp keeps the test body from running, so the tests use context without
    // checking it.
    ASSERT_NE(context, nullptr);
  }
  // The assertion leaves only this helper; the calling test goes on even when the write failed.
  void Put(LPCWSTR name, DWORD value) { ASSERT_TRUE(PrnDataSet(printer, &value, 4, name)); }
  // Writes a fixed 260-byte block whatever the text's length. The zero fill supplies the
  // terminator, so text must stay under 130 characters.
  void PutText(LPCWSTR name, const WString &text) {
    std::vector<WCHAR> block(130, 0);
    std::memcpy(block.data(), text.c_str(), text.size() * 2);
    ASSERT_TRUE(PrnDataSetTyped(printer, block.data(), 260, 1, name));
  }
  // Only for number items: the cast would cut a string item's address to 32 bits.
  DWORD Get(WORD id) { return DWORD(ItemGetValue(context, id)); }
  // Only for string items, whose value is the address of narrow text. The returned string is a
  // copy, so a later load can't change it.
  std::string Text(WORD id) { return reinterpret_cast<const char *>(ItemGetValue(context, id)); }
  void Set(WORD id, DWORD value) { ItemSetValue(context, id, value); }

  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
};

TEST_F(LockDataTest, LockedDefaultsTakeOnlyAWholeSettingsBuffer) {
  const DWORD size = DmSettingsBufferSize();
  std::vector<BYTE> stored(size, 0x5A);
  ASSERT_TRUE(PrnDataSet(printer, stored.data(), size, u"LockDefaultData"));
  ASSERT_EQ(LockDefaultDataLoad(printer, context), 1);
  EXPECT_EQ(std::memcmp(context->work->lockedCopy, stored.data(), size), 0);
  // Shorter or longer values leave the copy as it was.
  std::vector<BYTE> shorter(100, 0x11), longer(size + 1, 0x22);
  ASSERT_TRUE(PrnDataSet(printer, shorter.data(), DWORD(shorter.size()), u"LockDefaultData"));
  EXPECT_EQ(LockDefaultDataLoad(printer, context), 0);
  ASSERT_TRUE(PrnDataSet(printer, longer.data(), DWORD(longer.size()), u"LockDefaultData"));
  EXPECT_EQ(LockDefaultDataLoad(printer, context), 0);
  // Still the first stored pattern: neither failed load wrote part of its value into the copy.
  EXPECT_EQ(std::memcmp(context->work->lockedCopy, stored.data(), size), 0);
  // Store writes the copy back with exactly the buffer's size.
  context->work->lockedCopy[10] = 0x01;
  // Printer data still holds the value of size + 1 bytes here, so a needed size equal to the
  // buffer's shows that the store replaced it.
  ASSERT_EQ(LockDefaultDataStore(printer, context), 1);
  // The eight spare bytes let a slightly overlong value be read and show up in needed, instead of
  // failing the call.
  std::vector<BYTE> back(size + 8, 0);
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"LockDefaultData"), &type, back.data(), DWORD(back.size()),
                            &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(needed, size);
  EXPECT_EQ(back[10], 0x01);
}

TEST_F(LockDataTest, NothingLockedLoadsNothing) {
  Set(58, 0);
  // Having no group to apply counts as success, not as a failed load.
  EXPECT_EQ(LockDataLoad(printer, context), 1);
  EXPECT_EQ(Get(58), DWORD(0));
}

TEST_F(LockDataTest, DuplexLockedOverridesTheDevmode) {
  Set(10423, 1);  // qdmLock000InfoBitDuplex
  Set(58, 0);
  Set(94, 1);
  Put(u"LockDuplexTypeData", 2);
  EXPECT_EQ(LockDataLoad(printer, context), 1);
  // Printer data holds only the duplex type; the load itself turns the duplex function on.
  EXPECT_EQ(Get(58), DWORD(1));  // qdmFuncSelectDuplex
  EXPECT_EQ(Get(94), DWORD(2));  // qdmDuplexType
}

TEST_F(LockDataTest, GroupsApplyInOrderAndStopAtAMissingValue) {
  Set(10419, 1);  // tray
  Set(10424, 1);  // print method
  Set(10425, 1);  // resolution: from the lock item, no printer data
  Set(10427, 1);  // header and footer
  Put(u"LockTrayData", 4);
  Put(u"LockPrnMethodData", 3);
  // The resolution's source: this 2 is what item 152 must hold after the load.
  Set(10434, 2);
  Put(u"LockHFChoiceDateData", 1);
  Put(u"LockHFChoiceDatePosData", 2);
  Put(u"LockHFChoiceDateFormData", 3);
  Put(u"LockHFChoicePageData", 1);
  Put(u"LockHFChoicePageFormData", 4);
  Put(u"LockHFChoiceStrData", 1);
  Put(u"LockHFChoiceStrPosData", 5);
  Put(u"LockHFChoiceStrFormData", 6);
  Put(u"LockHFChoiceFontData", 7);
  // A failed load isn't rolled back: the groups and header values read before the missing string
  // stay applied, as the checks below show.
  EXPECT_EQ(LockDataLoad(printer, context), 0);  // the string is missing
  EXPECT_EQ(Get(13), DWORD(4));
  EXPECT_EQ(Get(209), DWORD(3));
  // One stored print method, 3, reaches two items, 209 and 689.
  EXPECT_EQ(Get(689), DWORD(3));
  EXPECT_EQ(Get(152), DWORD(2));
  EXPECT_EQ(Get(67), DWORD(1));
  EXPECT_EQ(Get(100), DWORD(1));
  EXPECT_EQ(Get(101), DWORD(1));
  EXPECT_EQ(Get(102), DWORD(1));
  EXPECT_EQ(Get(113), DWORD(6));
  // LockHFChoiceFontData already holds 7, but it comes after the string in the load's order.
  EXPECT_EQ(Get(1008), DWORD(0));  // after the missing value: not applied
  PutText(u"LockHFChoiceStrStringData", u"Confidential draft for the board meeting");
  PutText(u"LockHFChoiceFontDataName", u"Arial");
  Put(u"LockHFChoiceSizeData", 12);
  EXPECT_EQ(LockDataLoad(printer, context), 1);
  // Stored as wide text and read back narrow, cut after 32 characters, just before " meeting".
  EXPECT_EQ(Text(114), "Confidential draft for the board");  // 33 bytes with the terminator
  EXPECT_EQ(Text(115), "Arial");
  EXPECT_EQ(Get(1008), DWORD(7));
  EXPECT_EQ(Get(116), DWORD(12));
}

TEST_F(LockDataTest, OptionListTable) {
  // Must stop the test on failure, since rows[7] is read below. In the rows checked, the locked
  // value item is 1233 plus the row index, so row 7 gives 1240.
  ASSERT_EQ(OptFixedValueCount(), 8);
  const OptFixedValueRow *rows = OptFixedValueTable();
  EXPECT_EQ(rows[0].optionItem, 13);
  EXPECT_EQ(rows[0].lockFlagItem, 10419);
  EXPECT_EQ(rows[0].lockedValueItem, 1233);
  EXPECT_EQ(rows[3].optionItem, 0);
  EXPECT_EQ(rows[3].lockFlagItem, 10422);
  EXPECT_EQ(rows[7].optionItem, 15);
  EXPECT_EQ(rows[7].lockedValueItem, 1240);
}

TEST_F(LockDataTest, CustomMediaRoundTrip) {
  Set(1535, 16);  // wdmCustomMediaMaxNum
  // The reset takes its count from item 1535, so the maximum has to be set first.
  CustomMediaReset(context);
  EXPECT_EQ(Get(1536), DWORD(16));
  EXPECT_EQ(Get(1537), DWORD(1));
  Set(1536, 3);
  // A slot's items lie 16 apart: the second slot has its number in 1538, its name in 1554 and its
  // third value in 1570.
  for (WORD i = 0; i < 3; ++i) {
    Set(WORD(1537 + i), 10 + i);
    Set(WORD(1569 + i), 128);
    WString name = u"Media " + WString(1, char16_t(u'A' + i));
    ItemSetString(context, ItemFindDescriptor(context, WORD(1553 + i)), name.c_str());
  }
  ASSERT_EQ(CustomMediaStore(printer, context), 1);
  DWORD type = 0, needed = 0;
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaData"), &type, nullptr, 0, &needed);
  // The store writes a record for all 16 slots, though only 3 are counted as used.
  EXPECT_EQ(needed, DWORD(16 * sizeof(CustomMediaRecord)));
  // A second context on the same printer: the values set above can reach it only through printer
  // data.
  DriverContext *other = MakeContext(printer, 1);
  ItemSetValue(other, 1535, 16);
  ASSERT_EQ(CustomMediaLoad(printer, other), 1);
  EXPECT_EQ(ItemGetValue(other, 1536), 3u);
  EXPECT_EQ(ItemGetValue(other, 1538), 11u);
  EXPECT_EQ(ItemGetValue(other, 1570), 128u);
  EXPECT_STREQ(reinterpret_cast<const char *>(ItemGetValue(other, 1555)), "Media C");
  EXPECT_EQ(ItemGetValue(other, 1540), 1u);  // slot 4 keeps its reset value
}

TEST_F(LockDataTest, CustomMediaCountAboveTheRecordsIsBounded) {
  Set(1535, 2);
  std::vector<CustomMediaRecord> records(2);
  records[0] = {5, 0, "One"};
  records[1] = {6, 0, "Two"};
  // The stored count claims 40, while there are two records and two slots; the load must bring it
  // down to 2.
  WORD count = 40;
  ASSERT_TRUE(PrnDataSet(printer, &count, 2, u"CustomMediaDataNum"));
  ASSERT_TRUE(PrnDataSet(printer, records.data(), DWORD(records.size() * sizeof(CustomMediaRecord)),
                         u"CustomMediaData"));
  ASSERT_EQ(CustomMediaLoad(printer, context), 1);
  EXPECT_EQ(Get(1536), DWORD(2));
  EXPECT_EQ(Get(1538), DWORD(6));
  EXPECT_EQ(Get(1539), DWORD(1));
  // More records than the slots: the exact read fails and the reset stays.
  Set(1535, 1);
  EXPECT_EQ(CustomMediaLoad(printer, context), 0);
  // The count is the reset's, equal to the new maximum of 1, and the first slot holds 1 instead of
  // the 5 from the first record.
  EXPECT_EQ(Get(1536), DWORD(1));
  EXPECT_EQ(Get(1537), DWORD(1));
}

}  // namespace
