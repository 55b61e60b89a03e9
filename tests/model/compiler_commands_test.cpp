// FileVersion, library names, command strings, command groups and font lists.
#include "md_fixture.h"

namespace {

using mdtest::Compiled;

// Compiles short description texts and checks the records that end up on the compiled result.
// Header texts, command groups and font lists are reached through the header, while command
// strings form a linked list of their own. The group test follows nested blocks: an entry can own
// a further block with its own condition, then list and else list. Statements that cannot be read
// are expected to leave a null pointer or no entry, while the statements around them still
// compile.
class CompilerCommandsTest : public vorntest::MachineTest {};

TEST_F(CompilerCommandsTest, HeaderTexts) {
  Compiled c("*FileVersion: \"7.66\"\n*UIResDLLName: \"QL730d64.dll\"\n*ExcDepDLLName: \"\"\n");
  // The version text keeps its quotes, unlike the library names below, which are stored without
  // them.
  EXPECT_EQ(std::u16string(c->header->fileVersion), u"\"7.66\"");
  ASSERT_NE(c->header->uiResDllName, nullptr);
  EXPECT_EQ(std::u16string(c->header->uiResDllName), u"QL730d64.dll");
  // An empty quoted name is stored as a null pointer, not as an empty string.
  EXPECT_EQ(c->header->excDepDllName, nullptr);
}

TEST_F(CompilerCommandsTest, CommandStrings) {
  Compiled c("*CommandString 5: \"@PJL SET A=1<0A>\"\n*CommandString: \"zero\"\n*CommandString 5: \"again\"\n"
             "*CommandString 6: nothing\n");
  std::vector<std::pair<int, std::string>> got;
  for (MdCommandString *s = c->commandStrings; s; s = s->next) {
    got.emplace_back(s->id, s->text);
    // The length includes the terminating zero, so "zero" has length 5.
    EXPECT_EQ(s->length, int32_t(std::strlen(s->text) + 1));
  }
  // The list keeps source order and both records for id 5. A missing number reads as 0, the escape
  // <0A> becomes one byte, and the unquoted text of string 6 yields no record.
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{5, "@PJL SET A=1\n"}, {0, "zero"}, {5, "again"}}));
}

TEST_F(CompilerCommandsTest, CommandGroupsWithConditionsAndElse) {
  Compiled c("*Judge 1=J1: QMD_A == V1\n*Judge 2: QMD_A == V2\n"
             "*CommandGroup: JobStart {\n"
             "  Type: StringType 5\n"
             "  Command : J1 {\n"
             "    Type : GroupType QMD_B 3\n"
             "  } ElseIf: Judge2 {\n"
             "    Type: FontType\n"
             "  } Else {\n"
             "    Type: GroupType QMD_C\n"
             "  }\n"
             "  Type: GroupType NOPE 1\n"
             "  Type: StringType 0\n"
             "}\n"
             "*CommandGroup: PageEnd { Command: NULL { Type: FontType } Else { Type: FontType } }\n"
             "*CommandGroup: Nonsense { Type: FontType }\n"
             "*CommandGroup: JobEnd Type: FontType\n");
  MdCommandBlock *b = c->header->groups[MD_GROUP_JOBSTART];
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->condition, 0u);
  MdCommandEntry *e = b->thenList;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, 2u);
  EXPECT_EQ(e->stringId, 5);
  e = e->next;
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->kind, 3u);
  MdCommandBlock *cond = e->nested;
  // J1 is resolved by name to the number of the judge that defined it; Judge2 further down gives
  // its number directly.
  EXPECT_EQ(cond->condition, 1u);
  ASSERT_NE(cond->thenList, nullptr);
  EXPECT_EQ(cond->thenList->kind, 1u);
  EXPECT_EQ(cond->thenList->symbol, 102);
  EXPECT_EQ(cond->thenList->number, 3);
  // The ElseIf part nests: its block holds the Else part.
  ASSERT_NE(cond->elseList, nullptr);
  ASSERT_EQ(cond->elseList->kind, 3u);
  MdCommandBlock *elseIf = cond->elseList->nested;
  EXPECT_EQ(elseIf->condition, 2u);
  EXPECT_EQ(elseIf->thenList->kind, 4u);
  ASSERT_NE(elseIf->elseList, nullptr);
  EXPECT_EQ(elseIf->elseList->kind, 1u);
  EXPECT_EQ(elseIf->elseList->symbol, 103);
  EXPECT_EQ(elseIf->elseList->number, 0);
  EXPECT_EQ(e->next, nullptr);  // the unknown control and string 0 disappear

  // A NULL condition reads no Else part.
  MdCommandBlock *pageEnd = c->header->groups[MD_GROUP_PAGEEND];
  ASSERT_NE(pageEnd, nullptr);
  ASSERT_EQ(pageEnd->thenList->kind, 3u);
  EXPECT_EQ(pageEnd->thenList->nested->elseList, nullptr);
  // Without braces the group body is not read, so the JobEnd group stays empty.
  EXPECT_EQ(c->header->groups[MD_GROUP_JOBEND], nullptr);
}

TEST_F(CompilerCommandsTest, FontLists) {
  Compiled c("*DeviceFonts: IDList { {\"Courier\" 1} { 7 } {\"Roman\" 3} }\n"
             "*FontCartridge: IDList{{\"A\" 1}{\"B\"}}\n");
  // The entry without a name ends the list, so "Roman" after it is not taken either.
  ASSERT_EQ(c->header->deviceFontCount, 1u);
  EXPECT_STREQ(c->header->deviceFonts[0].name, "Courier");
  EXPECT_EQ(c->header->deviceFonts[0].id, 1);
  ASSERT_EQ(c->header->fontCartridgeCount, 2u);
  EXPECT_STREQ(c->header->fontCartridges[1].name, "B");
  // A name without a number is still accepted and gets id 0.
  EXPECT_EQ(c->header->fontCartridges[1].id, 0);
}

}  // namespace
