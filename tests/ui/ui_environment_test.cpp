// The user interface's static tables and locale languages.
#include <gtest/gtest.h>

#include "data/ui_tables.h"
#include "ui/framework/ui_environment.h"

namespace {

TEST(UiTables, FinisherAndNupRows) {
  // Every row, in order: the item ids run 10049-10103 without 10051-10057,
  // 10062-10073 and 10085.
  int rows = 0;
  for (const FinisherCodeRow *row = kFinisherCodeTable; row->itemId != 0xFFFF; ++row) ++rows;
  EXPECT_EQ(rows, 35);
  EXPECT_EQ(kFinisherCodeTable[0].itemId, 10049);
  EXPECT_EQ(kFinisherCodeTable[34].itemId, 10103);
  struct Case {
    WORD code;
    WCHAR flag;
    BOOL listed;
  };
  for (const Case &c : {Case{5, u' ', TRUE}, Case{5, u'A', FALSE}, Case{31, u'A', TRUE}, Case{31, u' ', FALSE},
                        Case{33, u' ', TRUE}, Case{36, u' ', TRUE}, Case{0xFFFF, u'A', FALSE},
                        Case{41, u' ', FALSE}})
    EXPECT_EQ(ItemCharCodeIs(c.code, c.flag), c.listed) << c.code << " " << char(c.flag);
  int count = 0;
  const NupRow *nup = TrayPairTableGet(&count);
  ASSERT_EQ(count, 5);
  const uint32_t pages[] = {1, 2, 4, 9, 16};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(nup[i].layoutKind, uint32_t(i));
    EXPECT_EQ(nup[i].pagesPerSheet, pages[i]);
  }
  EXPECT_FALSE(PageIsSheetable(1020));
  EXPECT_FALSE(PageIsSheetable(1025));
  EXPECT_TRUE(PageIsSheetable(1021));
}

TEST(UiLanguages, OnlyTheChineseRowsMatchALocale) {
  struct Case {
    DWORD lcid;
    WORD id;
  };
  for (const Case &c : {Case{0x0804, 16}, Case{0x0404, 17}, Case{0x0409, 0xFFFF}, Case{0x0C04, 0xFFFF},
                        Case{0x0007, 4}, Case{0x0004, 16}})
    EXPECT_EQ(LanguageFromLcid(c.lcid), c.id) << std::hex << c.lcid;
  EXPECT_EQ(LanguageToWindowsPrimaryId(6), 12);
}

}  // namespace
