// The job header: the composer's walk, conditions and item formatting over
// hand-built templates and the shipped model's keywords, and the formatters
// over keyword records of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "header_keyword.h"
#include "job/header_cache.h"
#include "job/job_header.h"
#include "model/model_image.h"
#include "model_context_fixture.h"
#include "plat/machine.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// Templates built in memory in the image's relocated form.
class Template {
 public:
  // The default length counts the terminator: "A" gets length 2 and still composes to one
  // character. An explicit length of 1 over an empty text makes the literal that adds nothing.
  // Only the address of the text is stored, so the text must outlive the template.
  const MdImCommandEntry *Lit(const char *text, uint64_t length = UINT64_MAX) {
    MdImCommandEntry &e = New(2);
    e.string.length = length == UINT64_MAX ? std::strlen(text) + 1 : length;
    e.string.text = reinterpret_cast<uintptr_t>(text);
    return &e;
  }
  // The item goes in as 10000 plus its id, in a signed 16-bit field: item 12 becomes symbol 10012,
  // and an id above 22767 would not fit.
  const MdImCommandEntry *Item(WORD itemId, WORD sub = 0) {
    MdImCommandEntry &e = New(1);
    e.group.symbol = int16_t(10000 + itemId);
    e.group.number = int16_t(sub);
    return &e;
  }
  const MdImCommandEntry *Fonts() { return &New(4); }
  const MdImCommandEntry *Kind(uint64_t kind) { return &New(kind); }
  const MdImCommandEntry *Nested(const MdImCommandBlock *block) {
    MdImCommandEntry &e = New(3);
    e.nested = reinterpret_cast<uintptr_t>(block);
    return &e;
  }
  // A block over lists of nodes; the condition's cells or none.
  const MdImCommandBlock *Block(std::vector<const MdImCommandEntry *> then,
                                std::vector<const MdImCommandEntry *> otherwise = {},
                                const uint32_t *cells = nullptr) {
    // Null cells are stored as 0, a block without a condition. The composer then takes the
    // then-list, as the "<12>" case shows with its two unconditional nested blocks.
    MdImCommandBlock &b = blocks_.emplace_back();
    b.condition = reinterpret_cast<uintptr_t>(cells);
    b.thenList = Link(then);
    b.elseList = Link(otherwise);
    return &b;
  }

 private:
  MdImCommandEntry &New(uint64_t kind) {
    MdImCommandEntry &e = entries_.emplace_back();
    std::memset(&e, 0, sizeof e);
    e.kind = kind;
    return e;
  }
  // Chains the entries by writing each successor's address into the next field, and returns the
  // first address, or 0 for an empty list. The links sit in the entries themselves, so an entry
  // can stand in one list only; linking it again would redirect the first list. The bound is i + 1
  // < size because size - 1 would wrap around on an empty list.
  uint64_t Link(const std::vector<const MdImCommandEntry *> &list) {
    for (size_t i = 0; i + 1 < list.size(); ++i)
      const_cast<MdImCommandEntry *>(list[i])->next = reinterpret_cast<uintptr_t>(list[i + 1]);
    return list.empty() ? 0 : reinterpret_cast<uintptr_t>(list[0]);
  }
  // Deques, because entries and blocks refer to each other by raw address and emplace_back leaves
  // existing elements where they are. A vector would move them as it grows and leave the stored
  // addresses dangling.
  std::deque<MdImCommandEntry> entries_;
  std::deque<MdImCommandBlock> blocks_;
};

// Condition cells "item == constant".
struct ItemEquals {
  uint32_t cells[4];
  // Each cell has a tag in its low 16 bits and an operand in the high 16: item 12 against 3 starts
  // with 0x000C0001, 0x00030002. A block keeps only the address of the cells, so this object must
  // live until the last composition that uses it.
  ItemEquals(WORD item, WORD value) : cells{1u | uint32_t(item) << 16, 2u | uint32_t(value) << 16, 3u | 1u << 16,
                                            3u | 10u << 16} {}
};

struct Composed {
  int counted = 0;   // result of the counting pass
  int length = -1;   // its length
  int written = 0;   // result of the text pass
  std::string text;
};

class JobHeaderTest : public vorntest::ModelContextTest {
 protected:
  // Builds the block twice, as counting and then writing: the first pass gets no buffer and
  // reports the length, the second gets exactly that length. Both passes must walk the same nodes,
  // so no item may be set between them.
  Composed Compose(const MdImCommandBlock *block) {
    Composed c;
    c.counted = GrHeaderBuild(context, block, 0, nullptr, &c.length);
    // A failed group and one that writes nothing both stop here with an empty text. A test that
    // has to tell them apart looks at counted, which is -1 for the failure and 0 for nothing.
    if (c.counted < 0 || c.length <= 0) return c;
    // Filled with '#' so that a byte the text pass counted but did not write shows up in the
    // compared text.
    std::vector<char> buffer(size_t(c.length) + 4, '#');
    int length = -1;
    c.written = GrHeaderBuild(context, block, c.length, buffer.data(), &length);
    EXPECT_EQ(length, c.length) << "the passes disagree";
    c.text.assign(buffer.data(), size_t(c.length));
    return c;
  }
  std::string Text(const MdImCommandBlock *block) { return Compose(block).text; }
  void Set(WORD item, ULONG_PTR value) { ItemSetValue(context, item, value); }

  Template t;
};

TEST_F(JobHeaderTest, LiteralsNestingAndConditions) {
  ItemEquals copiesAre3(12, 3);
  Set(12, 3);
  struct Case {
    const char *name;
    const MdImCommandBlock *block;
    int counted;
    std::string text;
  } cases[] = {
      {"literals", t.Block({t.Lit("A"), t.Lit("", 1), t.Lit("BC")}), 1, "ABC"},
      {"no lists", t.Block({}), 0, ""},
      {"true condition takes the then-list",
       t.Block({t.Nested(t.Block({t.Lit("then")}, {t.Lit("else")}, copiesAre3.cells))}), 1, "then"},
      {"nested lists in order",
       t.Block({t.Lit("<"), t.Nested(t.Block({t.Lit("1"), t.Nested(t.Block({t.Lit("2")}))})), t.Lit(">")}), 1,
       "<12>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Composed got = Compose(c.block);
    EXPECT_EQ(got.counted, c.counted);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.length, int(c.text.size()));
    if (!c.text.empty()) {
      EXPECT_EQ(got.written, 0);
    }
  }
  // The condition is evaluated at each build against the item's present value, so changing item 12
  // from 3 to 2 is enough to turn the same cells to the else-list.
  Set(12, 2);
  EXPECT_EQ(Text(t.Block({t.Nested(t.Block({t.Lit("then")}, {t.Lit("else")}, copiesAre3.cells))})), "else");
  // A false condition without an else-list is no error: the group composes to nothing and reports
  // 0, not -1.
  Composed none = Compose(t.Block({t.Nested(t.Block({t.Lit("then")}, {}, copiesAre3.cells))}));
  EXPECT_EQ(none.counted, 0);
  EXPECT_EQ(none.length, 0);
}

TEST_F(JobHeaderTest, FailingNodesFailTheWholeGroup) {
  struct Case {
    const char *name;
    const MdImCommandBlock *block;
  } cases[] = {
      {"control without item", t.Block({t.Lit("text before"), t.Item(1599 + 300)})},
      {"item without keyword", t.Block({t.Lit("x"), t.Item(14, 0), t.Item(202 + 9000)})},
      {"unknown node kind", t.Block({t.Lit("x"), t.Kind(7)})},
      {"failure inside a nested block", t.Block({t.Nested(t.Block({t.Kind(9)})), t.Lit("after")})},
  };
  // The good nodes before or after the bad one do not rescue the group. The counting pass alone
  // already answers -1, so a caller learns of the failure before it provides a buffer.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int length = 0;
    EXPECT_EQ(GrHeaderBuild(context, c.block, 0, nullptr, &length), -1);
  }
}

TEST_F(JobHeaderTest, ItemsOfTheShippedModel) {
  Set(8, 9);      // dmPaperSize A4
  Set(12, 7);     // dmCopies
  Set(58, 1);     // qdmFuncSelectDuplex
  Set(89, 150);   // qdmScaleH
  struct Case {
    WORD item;
    std::string text;
  } cases[] = {
      {8, "@PJL SET APLPAGESIZE = A4\r\n"},
      {12, "@PJL SET COPIES = 7\r\n"},
      {58, "@PJL SET DUPLEX = ON\r\n"},
      {89, "@PJL SET PAPERSCALEW = 150\r\n"},
      {61, ""},  // a Boolean without on/off texts writes nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(Text(t.Block({t.Item(c.item)})), c.text);
  }
  Set(58, 0);
  EXPECT_EQ(Text(t.Block({t.Item(58)})), "@PJL SET DUPLEX = OFF\r\n");
}

TEST_F(JobHeaderTest, WhatATextIsMadeOfDecidesWhetherItMayBeKept) {
  ItemEquals copiesAre3(12, 3);
  Set(8, 11);  // A5
  Set(58, 1);
  Set(12, 4);
  std::vector<const MdImCommandEntry *> many;
  // The bound is inclusive, which makes one item more than the dependency record has room for.
  // They all name item 12, so the expected refusal also shows that repeated uses of an item are
  // not merged into one place.
  for (int i = 0; i <= GR_HEADER_DEPS_MAX; ++i) many.push_back(t.Item(12));
  struct Case {
    const char *name;
    const MdImCommandBlock *block;
    bool keepable;
    std::vector<WORD> items;  // what a keepable text names, in order
  } cases[] = {
      {"literals only", t.Block({t.Lit("A"), t.Lit("B")}), true, {}},
      {"option, on/off and number items", t.Block({t.Item(8), t.Lit("-"), t.Item(58), t.Item(12)}), true,
       {8, 58, 12}},
      {"a condition", t.Block({t.Nested(t.Block({t.Lit("x")}, {t.Lit("y")}, copiesAre3.cells))}), false, {}},
      {"an item text", t.Block({t.Item(8), t.Item(202)}), false, {}},
      {"a generated value (time)", t.Block({t.Item(210)}), false, {}},
      {"font lines", t.Block({t.Lit("A"), t.Fonts()}), false, {}},
      {"more items than can be noted", t.Block(many), false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The record starts out keepable with no items noted; the walk can only take that away. It has
    // to be fresh for each case, or a refusal would carry over to the next.
    GrHeaderDeps deps{true, 0, {}, {}};
    std::vector<char> buffer(4096 + 4);
    int length = 0;
    GrHeaderBlockInto(context, c.block, buffer.data(), 4096, &length, &deps);
    EXPECT_EQ(deps.keepable, c.keepable);
    if (!c.keepable) continue;
    ASSERT_EQ(deps.count, int(c.items.size()));
    for (size_t i = 0; i < c.items.size(); ++i) {
      // A keepable text is noted as pairs of descriptor and value in the order of the nodes, here
      // items 8, 58 and 12. Comparing the values later tells whether the text still holds, so they
      // must equal what the item reads now.
      ItemRuntimeDescriptor *d = ItemFindDescriptor(context, c.items[i]);
      EXPECT_EQ(deps.items[i], d);
      EXPECT_EQ(deps.values[i], ItemReadOptionId(context, d));
    }
  }
}

// Keyword records of the test's own, for the formatters.
using Keyword = grtest::HeaderKeyword;

// Runs a formatter as the composer does, first against an output without a buffer to learn the
// length, then against one of exactly that size. The result handed back is that of the counting
// pass. The second pass must end at the same position and leave the output unspoilt, which fails
// if a formatter writes more or less than it counted.
std::string Format(GrHeaderFormatter format, ULONG_PTR value, const Keyword &k, const ItemRuntimeDescriptor *item,
                int *result = nullptr) {
  GrHeaderOut count{0, nullptr, 0, false};
  const int r = format(value, &k.k, item, &count);
  if (result) *result = r;
  std::vector<char> buffer(size_t(count.position) + 4);
  GrHeaderOut out{0, buffer.data(), count.position, false};
  format(value, &k.k, item, &out);
  EXPECT_EQ(out.position, count.position);
  EXPECT_FALSE(out.spoilt);
  return std::string(buffer.data(), size_t(out.position));
}

TEST_F(JobHeaderTest, Formatters) {
  // This keyword has "<" and ">" as its command strings, so the expected texts show whether they
  // were written. Where an option has nothing to say they are left out too: the answer is "" and
  // not "<>".
  Keyword pick(GR_KW_PICKONE);
  pick.Option(5, "FIVE");
  pick.Option(6, nullptr);
  EXPECT_EQ(Format(GrFmtOptionText, 5, pick, nullptr), "<FIVE>");
  EXPECT_EQ(Format(GrFmtOptionText, 0x10005, pick, nullptr), "<FIVE>") << "low 16 bits";
  EXPECT_EQ(Format(GrFmtOptionText, 6, pick, nullptr), "") << "option without command";
  EXPECT_EQ(Format(GrFmtOptionText, 7, pick, nullptr), "") << "no such option";
  Keyword bare(GR_KW_PICKONE, nullptr, nullptr);
  bare.Option(5, "FIVE");
  EXPECT_EQ(Format(GrFmtOptionText, 5, bare, nullptr), "FIVE") << "no command strings";

  Keyword onOff(GR_KW_BOOLEAN);
  onOff.OnOff("ON", "OFF");
  EXPECT_EQ(Format(GrFmtOnOff, 0, onOff, nullptr), "<OFF>");
  // Nonzero counts as on, not just 1.
  EXPECT_EQ(Format(GrFmtOnOff, 2, onOff, nullptr), "<ON>");
  Keyword noPair(GR_KW_BOOLEAN);
  EXPECT_EQ(Format(GrFmtOnOff, 1, noPair, nullptr), "");

  // The product is taken before the division and the quotient is cut: 7 * 3 / 2 is 21 / 2 = 10,
  // where dividing first would give 9. A multiplier or divisor of 0 acts as 1, so 42 stays 42. The
  // value is read as a signed 32-bit number, which turns 0xFFFFFFFF into -1.
  struct Scaled {
    int mul, div;
    ULONG_PTR value;
    const char *text;
  } scaled[] = {
      {1, 10, 125, "<12>"}, {3, 2, 7, "<10>"}, {0, 0, 42, "<42>"}, {1, 0, 9, "<9>"}, {1, 1, 0xFFFFFFFF, "<-1>"},
  };
  for (const Scaled &s : scaled) {
    Keyword numeric(GR_KW_NUMERIC);
    numeric.Scale(s.mul, s.div);
    EXPECT_EQ(Format(GrFmtScaled, s.value, numeric, nullptr), s.text) << s.mul << "/" << s.div;
  }
  // Without a call to Scale the keyword has no scaling record, which differs from a record of
  // zeros: nothing is written instead of the plain value.
  Keyword noRecord(GR_KW_NUMERIC);
  EXPECT_EQ(Format(GrFmtScaled, 5, noRecord, nullptr), "");
}

TEST_F(JobHeaderTest, StringFormatterCleansTheValueAndReadsOnlyText) {
  Keyword string(GR_KW_STRING, "@PJL SET X = \"", "\"\r\n");
  ItemRuntimeDescriptor *ansi = ItemFindDescriptor(context, 202);  // qdmUserID, 9 bytes
  ItemRuntimeDescriptor *wide = ItemFindDescriptor(context, 1);    // dmDeviceName, 64 bytes
  ItemRuntimeDescriptor *number = ItemFindDescriptor(context, 12);
  ASSERT_TRUE(ansi && wide && number);
  // The value lands between double quotes, so a quote inside it would end the string early; it
  // becomes a single quote. Carriage return and line feed would break the command line and are
  // dropped.
  char user[9] = "a\"b\r\nc";
  EXPECT_EQ(Format(GrFmtString, reinterpret_cast<ULONG_PTR>(user), string, ansi), "@PJL SET X = \"a'bc\"\r\n");
  // The item's size of 9 bytes bounds the read, not a terminator. All nine digits appear and
  // nothing after them is touched.
  char full[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};  // fills the item without a terminator
  EXPECT_EQ(Format(GrFmtString, reinterpret_cast<ULONG_PTR>(full), string, ansi), "@PJL SET X = \"123456789\"\r\n");
  // The descriptor decides how the address is read: item 1 is wide text, so the same formatter
  // takes 16-bit characters and writes them as single bytes. The tab disappears like the line
  // breaks above.
  char16_t name[32] = u"Front \"Desk\"\t2";
  EXPECT_EQ(Format(GrFmtString, reinterpret_cast<ULONG_PTR>(name), string, wide), "@PJL SET X = \"Front 'Desk'2\"\r\n");
  // An empty value drops the whole command, prefix and suffix included, rather than setting X to
  // an empty string.
  char empty[9] = {};
  EXPECT_EQ(Format(GrFmtString, reinterpret_cast<ULONG_PTR>(empty), string, ansi), "");
  int result = 0;
  EXPECT_EQ(Format(GrFmtString, 0, string, ansi, &result), "");
  EXPECT_EQ(result, -1) << "a null text fails the group";
  // Item 12 holds a number, so its value must not be followed as a pointer. The formatter looks at
  // the item's type first and writes nothing, and unlike the null text this does not fail the
  // group.
  EXPECT_EQ(Format(GrFmtString, 0x41414141, string, number, &result), "") << "a number is not an address";
  EXPECT_EQ(result, 0);
}

TEST_F(JobHeaderTest, TypeUnknownAndPickManyWriteNothing) {
  // The table ends at the row without a formatter. A keyword type that no row names finds no
  // formatter, and that absence is what makes it write nothing.
  for (const GrHeaderFormatterRow *row = GrHeaderFormatterTable; row->format; ++row) {
    EXPECT_NE(row->type, DWORD(GR_KW_PICKMANY));
    EXPECT_EQ(row->type & GR_KW_UNKNOWN, 0u);
  }
}

TEST_F(JobHeaderTest, TextPassOfAnotherLengthFails) {
  // Twelve characters against room for 8, then against 20. The vector starts as zeros, so the
  // empty string below shows that the literal is not cut down to its first 8 bytes.
  const MdImCommandBlock *block = t.Block({t.Lit("twelve bytes")});
  std::vector<char> buffer(64);
  int length = 0;
  EXPECT_EQ(GrHeaderBuild(context, block, 8, buffer.data(), &length), -1) << "longer than counted";
  EXPECT_EQ(std::string(buffer.data()), "") << "nothing written past the size";
  EXPECT_EQ(GrHeaderBuild(context, block, 20, buffer.data(), &length), -1) << "shorter than counted";
}

}  // namespace
