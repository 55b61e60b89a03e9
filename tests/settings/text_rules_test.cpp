/*
 * Checks three small rules by table: which characters a text of a given kind may hold, signed
 * multiplication followed by division, and the item value that belongs to a charset number.
 */
#include <gtest/gtest.h>

#include "settings/text_rules.h"

namespace {

// The quote is refused in names but allowed in free text, and 8 passes for both although 31 and 13
// do not. A kind that is neither of the two refuses even 'A'.
TEST(TextRules, CharacterFilterByKind) {
  struct Case {
    WORD ch;
    DWORD kind;
    BOOL allowed;
  } cases[] = {
      {'"', TEXT_KIND_NAME, FALSE}, {'A', TEXT_KIND_NAME, TRUE},   {8, TEXT_KIND_NAME, TRUE},
      {8, TEXT_KIND_FREE, TRUE},    {0xE9, TEXT_KIND_NAME, TRUE},  {0xE9, TEXT_KIND_FREE, TRUE},
      {':', TEXT_KIND_NAME, TRUE},  {31, TEXT_KIND_NAME, FALSE},   {13, TEXT_KIND_FREE, FALSE},
      {'"', TEXT_KIND_FREE, TRUE},  {255, TEXT_KIND_NAME, TRUE},   {256, TEXT_KIND_NAME, FALSE},
      {0x3042, TEXT_KIND_FREE, FALSE}, {'A', 3, FALSE},            {8, 0, FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.ch << " kind " << c.kind);
    EXPECT_EQ(TextCharAllowed(c.ch, c.kind), c.allowed);
  }
}

TEST(TextRules, MulDivSigned) {
  // 992000 / 14030 is 70.7, cut to 70.
  EXPECT_EQ(MulDivSigned(9920, 100, 14030), 70);
  EXPECT_EQ(MulDivSigned(-50, 3, 2), -75);
  EXPECT_EQ(MulDivSigned(5, 100, 0), -1);
  EXPECT_EQ(MulDivSigned(2000000000, 100, 1000), 200000000);  // no overflow inside
}

TEST(TextRules, CharsetTable) {
  struct Case {
    DWORD charset, value;
  } cases[] = {{128, 1}, {0, 2}, {238, 3}, {222, 12}, {130, 13}, {129, 13}, {2, 0}, {255, 0}};
  // 129 and 130 share the value 13; 2 and 255 have no entry and give 0.
  for (const Case &c : cases) EXPECT_EQ(CharsetItemValue(c.charset), c.value) << c.charset;
}

}  // namespace
