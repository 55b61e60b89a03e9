// The "@PJL SET" line grammar, the written line form, the growing texts and
// the punch-position and hole-kind mapping of the PJL command family.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exclude/exc_handle.h"

namespace {

// Pins the text layer and the slot mapping without a printer. CmdParsePjlSet is driven through a
// table of raw lines, then CmdAppendLine builds a growing block that is read back by the same
// parser and by CmdFindValue. The last two tests put bare values into a SlotHandle and check both
// directions of the mapping: CmdPunchTypeFor from hole kind to punch type, CmdHoleKindOf from
// punch type to hole kind.
struct GrammarCase {
  const char *what;
  std::string text;
  // Bytes consumed including the CR LF, 0 when there is nothing but blanks, -1 for a malformed
  // line. A caller can step to the next line by adding it: the two-line case gives 16, where the
  // second line starts.
  int length;
  const char *name;
  const char *value;
};

TEST(ExcLinesTest, GrammarOfOneLine) {
  // The longest accepted token is 271 characters; 272 is refused for names and values alike. The
  // expected length 9 + 271 + 6 counts "@PJL SET ", the name, and " = X" with CR LF.
  const std::string n271(271, 'N'), n272(272, 'N');
  const GrammarCase cases[] = {
      {"single blanks", "@PJL SET COLLATE = SORT\r\n", 25, "COLLATE", "SORT"},
      {"two leading and trailing blanks", "  @PJL SET COLLATE = SORT  \r\n", 29, "COLLATE", "SORT"},
      {"tabs are blanks", "\t@PJL\tSET\tCOLLATE\t=\tSORT\t\r\n", 27, "COLLATE", "SORT"},
      {"no blank before =", "@PJL SET COLLATE= SORT\r\n", -1, "", ""},
      {"no blank after =", "@PJL SET COLLATE =SORT\r\n", 24, "COLLATE", "SORT"},
      {"no blanks around SET", "@PJLSETCOLLATE = SORT\r\n", 23, "COLLATE", "SORT"},
      {"lone LF", "@PJL SET COLLATE = SORT\n", -1, "", ""},
      {"lone CR", "@PJL SET COLLATE = SORT\r", -1, "", ""},
      {"no line end", "@PJL SET COLLATE = SORT", -1, "", ""},
      {"lower case", "@pjl set COLLATE = SORT\r\n", -1, "", ""},
      {"empty", "", 0, "", ""},
      {"blanks only", "  \t ", 0, "", ""},
      {"no name", "@PJL SET \r\n", -1, "", ""},
      {"empty value", "@PJL SET COLLATE = \r\n", 21, "COLLATE", ""},
      {"first of two lines", "@PJL SET A = 1\r\n@PJL SET B = 2\r\n", 16, "A", "1"},
      {"271-character name", "@PJL SET " + n271 + " = X\r\n", 9 + 271 + 6, n271.c_str(), "X"},
      {"272-character name", "@PJL SET " + n272 + " = X\r\n", -1, "", ""},
      {"272-character value", "@PJL SET A = " + n272 + "\r\n", -1, "", ""},
  };
  for (const GrammarCase &c : cases) {
    SCOPED_TRACE(c.what);
    char name[kExcTokenBytes] = {}, value[kExcTokenBytes] = {};
    EXPECT_EQ(CmdParsePjlSet(c.text.c_str(), name, value), c.length);
    // Name and value are compared only for a parsed line, so their content after a 0 or -1 result
    // is not part of what this test fixes.
    if (c.length > 0) {
      EXPECT_STREQ(name, c.name);
      EXPECT_STREQ(value, c.value);
    }
  }
  char name[kExcTokenBytes], value[kExcTokenBytes];
  EXPECT_EQ(CmdParsePjlSet(nullptr, name, value), 0);
}

TEST(ExcLinesTest, WrittenLinesAndBlocks) {
  ExcText text;
  ASSERT_TRUE(CmdAppendLine(&text, "DUPLEX", "ON"));
  EXPECT_EQ(std::string(text.data, text.length), "@PJL SET DUPLEX = ON \r\n");
  EXPECT_EQ(text.capacity, 4096u);
  // A written line parses back; the block grows in 4096-byte steps and
  // keeps what it held.
  char name[kExcTokenBytes], value[kExcTokenBytes];
  // The writer puts a blank before the CR LF, which the grammar accepts as a trailing blank. The
  // result must be the full 23 bytes.
  EXPECT_EQ(CmdParsePjlSet(text.data, name, value), int(text.length));
  // These lines take 18 to 20 bytes each, 7890 in all, so together with the first line they
  // overrun one 4096-byte step and force the block to grow.
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(CmdAppendLine(&text, ("N" + std::to_string(i)).c_str(), "V"));
  EXPECT_EQ(text.capacity % 4096, 0u);
  EXPECT_GT(text.capacity, 4096u);
  EXPECT_EQ(text.data[text.length], 0);
  EXPECT_TRUE(CmdFindValue(text.data, "N399", value));
  EXPECT_STREQ(value, "V");
  EXPECT_TRUE(CmdFindValue(text.data, "DUPLEX", value));
  EXPECT_STREQ(value, "ON");
  // Names are matched with case. A miss also clears the output, so the "ON" left by the previous
  // call must be gone.
  EXPECT_FALSE(CmdFindValue(text.data, "duplex", value));
  EXPECT_STREQ(value, "");
  ExcTextFree(&text);
  // A line that breaks the grammar hides what follows it.
  EXPECT_FALSE(CmdFindValue("@PJL SET A = 1\n@PJL SET B = 2\r\n", "B", value));
}

// A handle with slots only (no context): the mapping reads slots 120 and
// 743.
struct SlotHandle {
  BYTE flags[kExcSlots] = {};
  LONG values[kExcSlots] = {};
  ExcHandle h{};
  SlotHandle() {
    // The handle points into this object's own arrays, so a copied SlotHandle would still read and
    // write the slots of the original.
    h.setFlags = flags;
    h.values = values;
    h.slotCount = kExcSlots;
  }
  void Set(DWORD item, LONG value) { ExcSlotMark(&h, item, value); }
};

TEST(ExcLinesTest, PunchPositionForHoleKind) {
  struct Case {
    int holeKind;  // 0: slot 743 not set
    LONG position, expected;
  } cases[] = {
      {0, 2, 2},    {0, 0, 0},    {4, 0, 0},    {4, 1, 33},  {4, 2, 34},   {4, 3, 35},
      {1, 2, 2},    {2, 3, 3},    {3, 18, 18},  {3, 1, 17},  {5, 3, 51},   {6, 2, 66},
      {6, 3, 66},   {7, 1, 67},   {7, 68, 68},  {7, 69, 69}, {9, 2, 2},
  };
  // Kinds 3, 4 and 5 add 16, 32 and 48 to a position from 1 to 3, so kind 4 with position 2 gives
  // 34. A type already in the kind's range stays, as 18 does for kind 3, and position 0 stays 0.
  for (const Case &c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.holeKind) + " position " + std::to_string(c.position));
    SlotHandle s;
    if (c.holeKind) s.Set(kExcPunchHoleSlot, c.holeKind);
    EXPECT_EQ(CmdPunchTypeFor(&s.h, c.position), c.expected);
  }
}

TEST(ExcLinesTest, HoleKindOfPunchType) {
  struct Case {
    int held;  // slot 743, 0: not set
    LONG type, expected;
  } cases[] = {
      {0, 1, 1},  {0, 2, 1},  {0, 3, 1},  {0, 17, 3}, {0, 19, 3}, {0, 34, 4}, {0, 51, 5},
      {0, 66, 6}, {0, 67, 7}, {0, 68, 7}, {0, 69, 7}, {2, 2, 2},  {3, 1, 2},  {4, 1, 1},
      {0, 0, 0},  {5, 99, 5},
  };
  // Types 1 to 3 are shared by kinds 1 and 2, so the held kind decides: held 2 or 3 gives 2, held
  // 4 or none gives 1. An unknown type such as 99 keeps the held kind.
  for (const Case &c : cases) {
    SCOPED_TRACE("held " + std::to_string(c.held) + " type " + std::to_string(c.type));
    SlotHandle s;
    if (c.held) s.Set(kExcPunchHoleSlot, c.held);
    EXPECT_EQ(CmdHoleKindOf(&s.h, c.type), c.expected);
  }
  // The slot follows the punch type only while both are set.
  SlotHandle s;
  s.Set(120, 34);
  CmdHoleFromPunch(&s.h);
  EXPECT_FALSE(ExcSlotSet(&s.h, kExcPunchHoleSlot));
  s.Set(kExcPunchHoleSlot, 1);
  CmdHoleFromPunch(&s.h);
  EXPECT_EQ(ExcSlotValue(&s.h, kExcPunchHoleSlot), 4);
}

}  // namespace
