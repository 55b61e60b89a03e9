// UI keywords: OpenUI, CloseUI, option and default lines and the value
// statements of a keyword.
#include "md_fixture.h"
#include "model/model_image.h"

namespace {

using mdtest::Compiled;

// Checks how keyword blocks of a description become keyword records. OpenUI starts a record, the
// statements that follow fill in its options, default and values, and CloseUI ends it, so the
// order of lines in each source text matters. The options pointer is generic: its real type
// depends on the kind of keyword and the statements read, and several tests check optionsForm
// before they cast it. Variants and identities point at another keyword's options instead of
// holding a copy, and refused lines are expected to leave the open keyword usable.
class CompilerKeywordsTest : public vorntest::MachineTest {};

TEST_F(CompilerKeywordsTest, OpenUIBuildsAKeywordInTheSlotOfItsItem) {
  Compiled c(
      "*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"cmd1\"\n*QMD_A V2: \"\"\n*DefaultQMD_A: V2\n*CloseUI\n"
      "*OpenUI *QMD_C: Boolean\n*CloseUI\n"
      "*OpenUI *QMD_D: Numeric\n*CloseUI\n"
      "*OpenUI *QMD_E: String\n*CloseUI\n");
  ASSERT_NE(c.state, nullptr);
  auto k = c.Keywords();
  ASSERT_EQ(k.size(), 4u);
  // The symbol and the item id are separate numbers for the same control: QMD_A has symbol 101 and
  // item id 7. The slot table is indexed through the item id.
  EXPECT_EQ(k[0]->symbol, 101);
  EXPECT_EQ(k[0]->itemId, 7);
  EXPECT_EQ(k[0]->type, MD_TYPE_PICKONE);
  EXPECT_EQ(c.OptionIds(k[0]), (std::vector<uint16_t>{2001, 2002}));
  EXPECT_STREQ(c.Options(k[0])[0]->command, "cmd1");
  // An empty command string is stored as null, so readers of an option must allow for that.
  EXPECT_EQ(c.Options(k[0])[1]->command, nullptr);
  EXPECT_EQ(k[0]->defaultValue, 1);  // position of V2
  EXPECT_EQ(c->header->slots[MdSlotIndex(7)], k[0]);
  EXPECT_EQ(c->header->slots[MdSlotIndex(10001)], k[1]);
  EXPECT_EQ(MdSlotIndex(1600), -1);
  EXPECT_EQ(c->header->slots[MdSlotIndex(717)], k[3]);
  // CloseUI has to clear the open name, otherwise the next OpenUI would count as a second one.
  EXPECT_EQ(c->openName, nullptr);
}

// The table is dense although the ids are not. Ids 1 to 716 map to id - 1, ids 10001 to 10434 to
// id - 9285, and ids 717 to 1584 to id + 433. The upper range therefore sits in the middle: 10434
// gives 1149 and 717 gives 1150. Ids outside these ranges give -1, which must not be used as an
// index.
TEST_F(CompilerKeywordsTest, SlotIndexesFollowTheThreeRanges) {
  EXPECT_EQ(MdSlotIndex(1), 0);
  EXPECT_EQ(MdSlotIndex(716), 715);
  EXPECT_EQ(MdSlotIndex(10001), 716);
  EXPECT_EQ(MdSlotIndex(10434), 1149);
  EXPECT_EQ(MdSlotIndex(717), 1150);
  EXPECT_EQ(MdSlotIndex(1584), 2017);
  EXPECT_EQ(MdSlotIndex(0), -1);
  EXPECT_EQ(MdSlotIndex(1585), -1);
  EXPECT_EQ(MdSlotIndex(10435), -1);
}

TEST_F(CompilerKeywordsTest, OpenUIIsRefused) {
  // Unknown control, no "*", and a second OpenUI while one is open.
  Compiled c("*OpenUI *QMD_ZZ: PickOne\n*OpenUI QMD_A: PickOne\n*OpenUI *QMD_A: PickOne\n*OpenUI *QMD_B: PickOne\n"
             "*QMD_A V1: \"x\"\n*CloseUI\n");
  ASSERT_NE(c.state, nullptr);
  auto k = c.Keywords();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0]->symbol, 101);
  // The option line after the refused second OpenUI still goes to QMD_A, which stayed open.
  EXPECT_EQ(c.OptionIds(k[0]), (std::vector<uint16_t>{2001}));
}

TEST_F(CompilerKeywordsTest, TypeWords) {
  struct Case {
    const char *value;
    uint16_t type;
  };
  // Type words are combined as bits, so PickOne (0x0001) with TypeUnknown (0x2000) gives 0x2001.
  // Just two words count: 0x0014 lacks the 0x0002 of PickMany in third place. An unknown word,
  // however long, falls back to 0x0001.
  const Case cases[] = {{"PickOne | TypeUnknown", 0x2001}, {"PickOne|TypeUnknown", 0x2001}, {"Whatever", 0x0001},
                        {"PickMany", 0x0002},              {"PickPage", 0x0101},             {"PickSlot", 0x0201},
                        {"FontTbl", 0x0401},               {"TypeUnknown", 0x2000},          {"String | Boolean | PickMany", 0x0014},
                        {"AVeryLongTypeWordOfMoreThan24Bytes", 0x0001}};
  for (const Case &t : cases) {
    Compiled c(std::string("*OpenUI *QMD_A: ") + t.value + "\n*CloseUI\n");
    ASSERT_EQ(c.Keywords().size(), 1u) << t.value;
    EXPECT_EQ(c.Keywords()[0]->type, t.type) << t.value;
  }
}

TEST_F(CompilerKeywordsTest, RepeatedOptionIdsAreDropped) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"a\"\n*QMD_A V2: \"b\"\n*QMD_A V1: \"c\"\n*QMD_A NOPE: \"d\"\n*CloseUI\n");
  auto k = c.Keywords();
  // The unknown option name NOPE adds no option either, and does not disturb the ones already
  // read.
  EXPECT_EQ(c.OptionIds(k[0]), (std::vector<uint16_t>{2001, 2002}));
  EXPECT_STREQ(c.Options(k[0])[0]->command, "a");
}

TEST_F(CompilerKeywordsTest, DefaultsAtCloseUI) {
  // A default without an option line gives 0; PickMany and Numeric defaults
  // have no effect.
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"a\"\n*QMD_A V2: \"b\"\n*DefaultQMD_A: V3\n*CloseUI\n"
             "*OpenUI *QMD_B: PickMany\n*QMD_B V1: \"a\"\n*QMD_B V2: \"b\"\n*DefaultQMD_B: V2\n*CloseUI\n"
             "*OpenUI *QMD_C: Boolean\n*DefaultQMD_C: True trailing\n*CloseUI\n"
             "*OpenUI *QMD_E: String\n*DefaultQMD_E: V4\n*CloseUI\n");
  auto k = c.Keywords();
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0]->defaultValue, 0);
  // V2 is at position 1 here, so a default that took effect would show as 1.
  EXPECT_EQ(k[1]->defaultValue, 0);
  ASSERT_EQ(k[2]->optionsForm, MD_FORM_BOOLEAN);
  // The first word after the colon decides; the trailing text is ignored.
  EXPECT_EQ(static_cast<MdBoolValue *>(k[2]->options)->current, 1);
  ASSERT_EQ(k[3]->optionsForm, MD_FORM_STRING);
  // A String keyword stores the option id itself, not a position, so V4 needs no option line.
  EXPECT_EQ(static_cast<MdStringValue *>(k[3]->options)->defaultId, 2004);
}

TEST_F(CompilerKeywordsTest, BooleanOptionLinesSetTheTwoCommands) {
  Compiled c("*OpenUI *QMD_C: Boolean\n*QMD_C True: \"on<0D0A>\"\n*QMD_C False: \"off\"\n*QMD_C Other: \"x\"\n*CloseUI\n");
  auto k = c.Keywords();
  ASSERT_EQ(k[0]->optionsForm, MD_FORM_BOOLEAN);
  auto *b = static_cast<MdBoolValue *>(k[0]->options);
  EXPECT_STREQ(b->trueCommand, "on\r\n");
  // Any word other than True sets the false command, so the later "Other" line replaces "off" with
  // "x".
  EXPECT_STREQ(b->falseCommand, "x");
}

TEST_F(CompilerKeywordsTest, IdListOptions) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A: IDList { V1 {V2 \"two\"}\n {V3 \"three\"} V4 }\n*CloseUI\n"
             "*OpenUI *QMD_B: PickOne\n*QMD_B: IDList{V1 NOPE V2}\n*CloseUI\n");
  auto k = c.Keywords();
  // Bare names and braced pairs may be mixed, with or without blanks and line breaks between them.
  // A bare name gets no command.
  EXPECT_EQ(c.OptionIds(k[0]), (std::vector<uint16_t>{2001, 2002, 2003, 2004}));
  EXPECT_EQ(c.Options(k[0])[0]->command, nullptr);
  EXPECT_STREQ(c.Options(k[0])[1]->command, "two");
  EXPECT_STREQ(c.Options(k[0])[2]->command, "three");
  // The unknown name ends the list: V1 before it stays, V2 after it is not read.
  EXPECT_EQ(c.OptionIds(k[1]), (std::vector<uint16_t>{2001}));
}

// An option given again keeps its first command, in a list line or an
// IDList; the later one is dropped with its command.
TEST_F(CompilerKeywordsTest, OptionGivenAgainKeepsItsFirstCommand) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"first\"\n*QMD_A V2: \"two\"\n*QMD_A V1: \"again\"\n"
             "*QMD_A: IDList { {V2 \"listed\"} {V3 \"three\"} }\n*CloseUI\n");
  auto o = c.Options(c.Keywords()[0]);
  ASSERT_EQ(o.size(), 3u);
  EXPECT_STREQ(o[0]->command, "first");
  EXPECT_STREQ(o[1]->command, "two");
  // The repeated V2 is dropped by itself; the list goes on and V3 is still added.
  EXPECT_STREQ(o[2]->command, "three");
}

TEST_F(CompilerKeywordsTest, VariantSharesOptionsAndKeepsItsOwnDefaultAndCommand) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"a\"\n*QMD_A V2: \"b\"\n*QMD_A V3: \"c\"\n*DefaultQMD_A: V2\n"
             "*OptionCommand: {\"base1\" \"base2\"}\n*CloseUI\n"
             "*OpenUI *QMD_A 2: PickOne\n*DefaultQMD_A: V3\n*OptionCommand: {\"var1\"}\n*CloseUI\n"
             "*OpenUI *QMD_A 3: PickOne\n*CloseUI\n");
  auto k = c.Keywords();
  ASSERT_EQ(k.size(), 3u);
  // For a variant this field holds the variant number from the OpenUI line, whereas an Identity
  // keyword stores the symbol of the keyword it shares.
  EXPECT_EQ(k[1]->sharedFrom, 2);
  // The pointers are equal, so a change to the option list shows in both keywords. The default
  // position and the command pair are held per keyword.
  EXPECT_EQ(k[1]->options, k[0]->options);
  EXPECT_EQ(k[0]->defaultValue, 1);
  EXPECT_EQ(k[1]->defaultValue, 2);
  // A variant without a default line keeps the base's position.
  EXPECT_EQ(k[2]->defaultValue, 1);
  EXPECT_STREQ(k[0]->pair->first, "base1");
  EXPECT_STREQ(k[0]->pair->second, "base2");
  EXPECT_STREQ(k[1]->pair->first, "var1");
  // The variant's own command replaces the pair as a whole; the missing second text is not filled
  // in from the base.
  EXPECT_EQ(k[1]->pair->second, nullptr);
  ASSERT_NE(k[2]->pair, nullptr);
  EXPECT_STREQ(k[2]->pair->first, "base1");
  EXPECT_STREQ(k[2]->pair->second, "base2");
  // Only the base takes the slot.
  EXPECT_EQ(c->header->slots[MdSlotIndex(7)], k[0]);
}

// A variant whose number reads as 0 is found as the base when a later line
// addresses the open keyword, so the base's pair is replaced while the
// variant still holds the command it started with.
TEST_F(CompilerKeywordsTest, VariantKeepsItsCommandWhenTheBaseReplacesIts) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"a\"\n*OptionCommand: {\"base1\" \"base2\"}\n*CloseUI\n"
             "*OpenUI *QMD_A V1: PickOne\n*OptionCommand: {\"new1\" \"new2\"}\n*CloseUI\n");
  auto k = c.Keywords();
  ASSERT_EQ(k.size(), 2u);
  ASSERT_NE(k[1]->pair, nullptr);
  // The pairs must be separate objects here, since the replacement on the base must not reach the
  // text the variant still holds.
  EXPECT_NE(k[1]->pair, k[0]->pair);
  std::vector<std::string> texts;
  // Both texts of each pair must be present here, because appending a null pointer to a string is
  // undefined.
  for (const MdKeyword *keyword : k) texts.push_back(std::string(keyword->pair->first) + "|" + keyword->pair->second);
  EXPECT_EQ(texts, (std::vector<std::string>{"new1|new2", "base1|base2"}));
  EXPECT_GT(MdImageSize(c.state), 0u);
}

TEST_F(CompilerKeywordsTest, IdentitySharesAnotherKeywordAndTakesItsOwnSlot) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"a\"\n*QMD_A V2: \"b\"\n*DefaultQMD_A: V2\n*CloseUI\n"
             "*OpenUI *QMD_F: Identity *QMD_A\n*CloseUI\n");
  auto k = c.Keywords();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[1]->sharedFrom, 101);
  // The type is that of the shared keyword, 0x0001 for PickOne, with 0x1000 added to mark the
  // identity.
  EXPECT_EQ(k[1]->type, 0x1001);
  EXPECT_EQ(k[1]->options, k[0]->options);
  // The default position is taken over with the options: V2 is at position 1.
  EXPECT_EQ(k[1]->defaultValue, 1);
  // Unlike a variant, an identity belongs to a different item and so fills a slot of its own.
  EXPECT_EQ(c->header->slots[MdSlotIndex(12)], k[1]);
}

TEST_F(CompilerKeywordsTest, NumericValueLists) {
  Compiled c("*OpenUI *QMD_N: Numeric\n*NumericValue: 3 \"1 50 10 100 5 6 7 8\"\n*CloseUI\n"
             "*OpenUI *QMD_F: Numeric\n*NumericValue: 3 \"1 50 10 100 5 6\"\n*CloseUI\n"
             "*OpenUI *QMD_G: Numeric\n*NumericValue: \"1 2\"\n*CloseUI\n"
             "*OpenUI *QMD_H: Numeric\n*NumericValue: 7\"1 2 3\"\n*CloseUI\n");
  auto k = c.Keywords();
  auto *n = static_cast<MdNumericValue *>(k[0]->options);
  EXPECT_EQ(n->unit, 3);
  EXPECT_EQ(n->n1, 1);
  // The numbers are assigned by position: the second is the current value, the third the minimum
  // and the fourth the maximum.
  EXPECT_EQ(n->current, 50);
  EXPECT_EQ(n->minimum, 10);
  EXPECT_EQ(n->maximum, 100);
  EXPECT_EQ(n->n5, 5);
  EXPECT_EQ(n->n8, 8);
  n = static_cast<MdNumericValue *>(k[1]->options);
  EXPECT_EQ(n->current, 50);
  EXPECT_EQ(n->minimum, 10);
  EXPECT_EQ(n->maximum, 100);
  // Numbers left out at the end of the list read as 0; the six that were given keep their places.
  EXPECT_EQ(n->n7, 0);
  n = static_cast<MdNumericValue *>(k[2]->options);
  // The unit before the quoted list is optional and reads as 0 when absent.
  EXPECT_EQ(n->unit, 0);
  EXPECT_EQ(n->n1, 1);
  EXPECT_EQ(n->current, 2);
  // A word glued to the opening quote: the list reads as missing.
  n = static_cast<MdNumericValue *>(k[3]->options);
  EXPECT_EQ(n->unit, 7);
  EXPECT_EQ(n->n1, 0);
  EXPECT_EQ(n->current, 0);
}

TEST_F(CompilerKeywordsTest, StringValue) {
  Compiled c("*OpenUI *QMD_S: String\n*DefaultQMD_S: V1\n*StringValue: 32 ASCII | Password\n*CloseUI\n"
             "*OpenUI *QMD_E: String\n*StringValue: 8 Strange\n*CloseUI\n");
  auto k = c.Keywords();
  auto *s = static_cast<MdStringValue *>(k[0]->options);
  // The default line comes before StringValue in the source, so StringValue must add to the
  // existing record and not replace it.
  EXPECT_EQ(s->defaultId, 2001);
  EXPECT_EQ(s->length, 32);
  EXPECT_EQ(s->charClass, 0x02);
  EXPECT_EQ(s->flags, 0x100);
  s = static_cast<MdStringValue *>(k[1]->options);
  // An unknown word gives character class 0x01 and no flags, while the length before it is
  // unaffected by this fallback.
  EXPECT_EQ(s->charClass, 0x01);
  EXPECT_EQ(s->flags, 0);
}

TEST_F(CompilerKeywordsTest, PageValuesAndPageMM) {
  Compiled c("*OpenUI *QMD_A: PickPage\n*QMD_A A4: \"a4\"\n"
             "*PageMMValue QMD_G A4: \"2100 2970\"\n"
             "*PageValue QMD_G A4: RES600 PORTRAIT \"100 200 4760 6814 7 8\"\n"
             "*PageValue QMD_G A4: 300 LANDSCAPE QMD_B ON \"1 2 3 4\"\n"
             "*PageValue QMD_G A4: 0 PORTRAIT \"1 2 3 4\"\n"
             "*PageValue QMD_G A4: 600 NOTAVALUE \"1 2 3 4\"\n"
             "*PageValue QMD_G LETTER: 600 PORTRAIT \"1\"\n"
             "*CloseUI\n");
  auto k = c.Keywords();
  MdOption *o = c.Options(k[0])[0];
  // The page lines name QMD_G, yet the values land on the A4 option of the open keyword QMD_A. The
  // option name selects the target.
  EXPECT_EQ(o->pageMM[0], 2100);
  EXPECT_EQ(o->pageMM[1], 2970);
  ASSERT_NE(o->pageValues, nullptr);
  MdPageValue *pv = o->pageValues;
  // The resolution may be given as a name or a number: RES600 resolves to 600, and 300 on the next
  // line is taken as it stands.
  EXPECT_EQ(pv->resolutionId, 600);
  EXPECT_EQ(pv->orientationId, 2026);
  EXPECT_EQ(pv->condSymbol, 0);
  EXPECT_EQ(pv->numbers[0], 100);
  EXPECT_EQ(pv->numbers[3], 6814);
  EXPECT_EQ(pv->numbers[5], 8);
  pv = pv->next;
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(pv->resolutionId, 300);
  EXPECT_EQ(pv->orientationId, 2027);
  // The optional control and value before the quoted numbers form a condition: QMD_B gives symbol
  // 102 and ON gives value 1. Without them condSymbol is 0.
  EXPECT_EQ(pv->condSymbol, 102);
  EXPECT_EQ(pv->condValue, 1);
  EXPECT_EQ(pv->numbers[3], 4);
  EXPECT_EQ(pv->numbers[4], 0);
  // Three lines leave no record: resolution 0, an unknown orientation name, and LETTER, for which
  // the keyword has no option.
  EXPECT_EQ(pv->next, nullptr);
}

TEST_F(CompilerKeywordsTest, SlotPaperIgnoresBlanksBeforeTheBrace) {
  Compiled c("*OpenUI *QMD_A: PickSlot\n*QMD_A V1: \"t1\"\n*QMD_A V2: \"t2\"\n*QMD_A V3: \"t3\"\n"
             "*SlotPaper QMD_H V1: {A4 LETTER}\n*SlotPaper QMD_H V2: { A4\n LETTER  }\n*SlotPaper QMD_H V3: {A4 NOPE}\n*CloseUI\n");
  auto o = c.Options(c.Keywords()[0]);
  ASSERT_EQ(o[0]->count, 2);
  EXPECT_EQ(o[0]->papers[0], 9);
  EXPECT_EQ(o[0]->papers[1], 1);
  ASSERT_EQ(o[1]->count, 2);
  EXPECT_EQ(o[1]->papers[0], 9);
  EXPECT_EQ(o[1]->papers[1], 1);
  // One unknown paper name discards the whole list, so A4 before it is not kept. Count and pointer
  // must agree: 0 goes with null.
  EXPECT_EQ(o[2]->count, 0);
  EXPECT_EQ(o[2]->papers, nullptr);
}

TEST_F(CompilerKeywordsTest, TrueTypeSubstitutionPairs) {
  Compiled c("*OpenUI *QMD_A: FontTbl\n*QMD_A V1: \"\"\n*QMD_A V2: \"\"\n"
             "*TTFS QMD_E V1: IDList {{\"Arial\" \"Helv\"} {\"Times\" \"Tms\"}}\n"
             "*TTFS QMD_E V2: IDList { {\"A\" \"B\"} {\"C\"} {\"D\" \"E\"} }\n*CloseUI\n");
  auto o = c.Options(c.Keywords()[0]);
  ASSERT_EQ(o[0]->count, 2);
  EXPECT_STREQ(o[0]->firstNames[1], "Times");
  EXPECT_STREQ(o[0]->secondNames[1], "Tms");
  // The entry with a single name ends the list. The pair before it is kept, and the complete pair
  // after it is not read.
  ASSERT_EQ(o[1]->count, 1);
  EXPECT_STREQ(o[1]->secondNames[0], "B");
}

TEST_F(CompilerKeywordsTest, QuotedCommandsDecodeHexEscapesAndLineEnds) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"<1B>E%<x\nyz%>\"\n*CloseUI\n");
  // <1B> becomes one byte, %< and %> stand for literal angle brackets, and the line end inside the
  // quotes is dropped. The expected literal is split because E is a hex digit and would otherwise
  // be read as part of \x1B.
  EXPECT_STREQ(c.Options(c.Keywords()[0])[0]->command, "\x1B" "E<xyz>");
}

TEST_F(CompilerKeywordsTest, StatementsWithoutAnOpenKeywordHaveNoEffect) {
  Compiled c("*QMD_A V1: \"a\"\n*NumericValue: \"1 2\"\n*OptionCommand: {\"x\"}\n*CloseUI\n");
  // Misplaced statements are skipped; they do not make the whole compilation fail.
  ASSERT_NE(c.state, nullptr);
  EXPECT_TRUE(c.Keywords().empty());
}

TEST_F(CompilerKeywordsTest, OptionDataOfTheWrongFormIsNotMixed) {
  // A NumericValue after Boolean option lines leaves the Boolean record alone.
  Compiled c("*OpenUI *QMD_N: Numeric\n*QMD_N True: \"on\"\n*NumericValue: \"1 2 3 4\"\n*CloseUI\n");
  auto k = c.Keywords();
  // The form is fixed by the first statement that creates the record. Writing numeric fields into
  // a Boolean record would treat its memory as the wrong type.
  EXPECT_EQ(k[0]->optionsForm, MD_FORM_BOOLEAN);
}

}  // namespace
