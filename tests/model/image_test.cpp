// The relocatable model image: layout, sharing, relocation, and refusal of
// corrupted blocks.
#include <algorithm>
#include <random>
#include <vector>

#include "image_walk.h"
#include "md_fixture.h"
#include "model/model_image.h"
#include "plat/memory.h"

namespace {

using mdtest::Compiled;

class ImageTest : public vorntest::MachineTest {};

// An unrelocated image of a data file compiled with the test names.
struct Built {
  ModelImage *image = nullptr;
  explicit Built(const std::string &text) {
    Compiled c(text);
    if (c.state) image = MdImageBuild(c.state);
  }
  ~Built() { MdImageFree(image); }
  uint8_t *Bytes() const { return reinterpret_cast<uint8_t *>(image); }
  template <class T>
  T *At(uint64_t offset) const {
    return reinterpret_cast<T *>(Bytes() + offset);
  }
  // A private copy of the unrelocated block.
  std::vector<uint8_t> Copy() const { return std::vector<uint8_t>(Bytes(), Bytes() + image->length); }
};

uint64_t Untag(uint64_t tagged) { return (tagged & 0xFFFFFFFFu) >> 4; }

TEST_F(ImageTest, HeaderAndRecordsAsLaidOut) {
  Built b("*FileVersion: 7.66\n*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"abcdefg\"\n*QMD_A V2: \"12345678\"\n"
          "*DefaultQMD_A: V2\n*CloseUI\n*Judge 1: QMD_A == V1\n*UIResDLLName: \"ab\"\n");
  ASSERT_NE(b.image, nullptr);
  // Judge 16 bytes; keyword 48; two options 24 each with texts of 8 and 16;
  // the wide name "ab" takes 8.
  EXPECT_EQ(+b.image->length, 16280u + 16 + 48 + 24 + 8 + 24 + 16 + 8);
  EXPECT_EQ(std::u16string(b.image->fileVersion), u"7.66");
  const uint8_t *bytes = b.Bytes();
  uint32_t length;
  std::memcpy(&length, bytes + 32, 4);
  EXPECT_EQ(length, +b.image->length);
  // The judge's cells come first.
  const uint8_t judge[16] = {1, 0, 7, 0, 2, 0, 0xD1, 0x07, 3, 0, 1, 0, 3, 0, 10, 0};
  EXPECT_EQ(std::memcmp(bytes + 16280, judge, 16), 0);
  uint64_t keyword;
  std::memcpy(&keyword, bytes + 40, 8);
  uint64_t slot;
  std::memcpy(&slot, bytes + 40 + 8 * 7, 8);
  EXPECT_EQ(slot, keyword);
  auto *k = b.At<MdImKeyword>(keyword);
  EXPECT_EQ(+k->symbol, 101);
  EXPECT_EQ(+k->itemId, 7);
  EXPECT_EQ(+k->type, 1);
  EXPECT_EQ(+k->defaultValue, 1);
  EXPECT_EQ(+k->next, 0u);
  auto *first = b.At<MdImOption>(k->options);
  EXPECT_EQ(+first->id, 2001u);
  EXPECT_STREQ(b.At<char>(first->command), "abcdefg");
  auto *second = b.At<MdImOption>(first->next);
  EXPECT_EQ(+second->id, 2002u);
  EXPECT_EQ(+second->next, 0u);
  EXPECT_STREQ(b.At<char>(second->command), "12345678");
  EXPECT_EQ(std::u16string(b.At<char16_t>(b.image->uiResDllName)), u"ab");
}

TEST_F(ImageTest, StoredTextSizes) {
  EXPECT_EQ(MdAnsiStoredSize(0), 8u);
  EXPECT_EQ(MdAnsiStoredSize(7), 8u);
  EXPECT_EQ(MdAnsiStoredSize(8), 16u);
  EXPECT_EQ(MdWideStoredSize(3), 8u);
  EXPECT_EQ(MdWideStoredSize(4), 16u);
}

TEST_F(ImageTest, RulesAreStoredAsTaggedOffsets) {
  Built b(mdtest::kRichModel);
  ASSERT_NE(b.image, nullptr);
  ASSERT_NE(+b.image->exclusives, 0u);
  auto *x = b.At<MdImExclusive>(b.image->exclusives);
  EXPECT_EQ(+x->symbol, 101);
  EXPECT_EQ(+x->judge1 & 0xF, 1u);
  EXPECT_EQ(+x->judge1 >> 32, 0u);
  // The second record follows directly, the third after it.
  EXPECT_EQ(+x->next, +b.image->exclusives + 72);
  auto *x2 = b.At<MdImExclusive>(x->next);
  EXPECT_EQ(+x2->judge1, 0u);
  EXPECT_NE(+x2->transact1, 0u);
  EXPECT_EQ(+b.At<MdImExclusive>(x2->next)->next, 0u);
  auto *item = b.At<MdImItemEntry>(Untag(x->items));
  EXPECT_EQ(+item->optionId, 2001);
  auto *item2 = b.At<MdImItemEntry>(Untag(item->next));
  EXPECT_EQ(+item2->optionId, 2002);
  EXPECT_EQ(+item2->next, 0u);
  auto *t = b.At<MdImTransactEntry>(Untag(x->transact1));
  auto *a = b.At<MdImActionEntry>(Untag(t->actions));
  EXPECT_EQ(+a->targetId, 8);
  EXPECT_EQ(+a->value, 2002);
  EXPECT_EQ(+b.At<MdImActionEntry>(Untag(a->next))->value, 42);
  auto *al = b.At<MdImAlertEntry>(Untag(x->alerts));
  EXPECT_EQ(+al->messageId, 31);
  EXPECT_EQ(+al->icon, 0x10);
  EXPECT_EQ(+al->buttons, 1);
  EXPECT_EQ(+al->timing, 3);
  auto *aa = b.At<MdImAlertActionEntry>(Untag(al->alertActions));
  EXPECT_EQ(+aa->pageId, 1001);
  EXPECT_EQ(+Untag(aa->transacts), +Untag(x->transact1));  // one chain, shared
}

// The writer sets every byte of the block itself, the padding after texts
// included, so the image never depends on what the block held before; and a
// number or symbol used twice links to its first record.
TEST_F(ImageTest, EveryByteIsWrittenWhateverTheBlockHeld) {
  const std::string twice = std::string(mdtest::kRichModel) +
                            "*Judge 1: QMD_C == 1\n*Item 1: { V3 Judge3 NULL NULL }\n*Transact 1: { Judge3 SetB }\n"
                            "*Exclusive: { QMD_A NULL NULL Item1 NULL NULL NULL NULL }\n";
  for (const std::string &text : {std::string(mdtest::kRichModel), twice}) {
    Compiled c(text);
    ASSERT_NE(c.state, nullptr);
    ModelImage *built = MdImageBuild(c.state);
    ASSERT_NE(built, nullptr);
    const uint64_t size = MdImageSize(c.state);
    ASSERT_EQ(size, built->length);
    const auto *expected = reinterpret_cast<const uint8_t *>(built);
    for (uint8_t fill : {0x00, 0xA5, 0xFF}) {
      std::vector<uint8_t> block(size, fill);
      ASSERT_TRUE(MdImageSerialise(block.data(), size, c.state));
      EXPECT_TRUE(std::equal(block.begin(), block.end(), expected)) << "fill " << int(fill);
    }
    // The first exclusive record of QMD_A links to the first Item 1 and
    // Transact 1, whose judges are the first Judge 1 (stored first of all).
    auto *x = reinterpret_cast<const MdImExclusive *>(expected + built->exclusives);
    EXPECT_EQ(+x->symbol, 101);
    auto *item = reinterpret_cast<const MdImItemEntry *>(expected + Untag(x->items));
    EXPECT_EQ(+item->optionId, 2001);
    EXPECT_EQ(Untag(item->judges[0]), kMdHeaderSize);
    auto *t = reinterpret_cast<const MdImTransactEntry *>(expected + Untag(x->transact1));
    EXPECT_EQ(Untag(t->judge), kMdHeaderSize);
    MdImageFree(built);
  }
}

TEST_F(ImageTest, AliasesShareOptionDataAndSlotsFollowTheRules) {
  Built b(mdtest::kRichModel);
  ASSERT_NE(b.image, nullptr);
  std::vector<MdImKeyword *> keywords;
  for (uint64_t at = b.image->keywords; at; at = b.At<MdImKeyword>(at)->next) keywords.push_back(b.At<MdImKeyword>(at));
  // Aliases first, in reverse order: the Identity keyword, then the variant.
  ASSERT_GE(keywords.size(), 3u);
  EXPECT_EQ(+keywords[0]->symbol, 106);
  EXPECT_EQ(+keywords[1]->symbol, 101);
  EXPECT_EQ(+keywords[1]->sharedFrom, 2);
  EXPECT_EQ(+keywords[2]->symbol, 101);
  EXPECT_EQ(+keywords[2]->sharedFrom, 0);
  EXPECT_EQ(+keywords[0]->options, +keywords[2]->options);
  EXPECT_EQ(+keywords[1]->options, +keywords[2]->options);
  // The variant's default is its own; every keyword with a pair has a copy.
  EXPECT_EQ(+keywords[1]->defaultValue, 2);
  EXPECT_EQ(+keywords[2]->defaultValue, 1);
  ASSERT_NE(+keywords[1]->pair, 0u);
  EXPECT_NE(+keywords[1]->pair, +keywords[2]->pair);
  EXPECT_STREQ(b.At<char>(b.At<MdImPair>(keywords[1]->pair)->second), "post");
  // Slots: the base for item 7, the Identity keyword for item 12; item 1600
  // (QMD_D) only in the list; TypeUnknown stores no option data.
  uint64_t base = uint64_t(reinterpret_cast<uint8_t *>(keywords[2]) - b.Bytes());
  EXPECT_EQ(*MdImageSlot(b.image, 7), base);
  EXPECT_EQ(*MdImageSlot(b.image, 12), uint64_t(reinterpret_cast<uint8_t *>(keywords[0]) - b.Bytes()));
  bool sawFar = false;
  for (MdImKeyword *k : keywords) {
    if (k->itemId == 1600) sawFar = true;
    if (k->type == 0x2000) {
      EXPECT_EQ(+k->options, 0u);
    }
    EXPECT_EQ(k->exclusive != 0, k->symbol == 101 || k->symbol == 102 || k->symbol == 103) << k->symbol;
  }
  EXPECT_TRUE(sawFar);
}

TEST_F(ImageTest, RelocationGivesTheSameAnswersForEveryCopy) {
  Built b(mdtest::kRichModel);
  ASSERT_NE(b.image, nullptr);
  std::vector<uint8_t> first = b.Copy(), second = b.Copy();
  auto *one = reinterpret_cast<ModelImage *>(first.data());
  auto *two = reinterpret_cast<ModelImage *>(second.data());
  ASSERT_TRUE(MdImageRelocate(one, first.size()));
  ASSERT_TRUE(MdImageRelocate(two, second.size()));
  mdtest::ImageWalk a, c;
  a.Image(one);
  c.Image(two);
  EXPECT_EQ(a.sum, c.sum);
  EXPECT_EQ(a.keywords, 12);
  EXPECT_GT(a.entries, 8);
  EXPECT_EQ(a.blocks, 6);
  // The relocated strings hold what the data file gave.
  auto *dll = MdPtr<const char16_t>(one->uiResDllName);
  EXPECT_EQ(std::u16string(dll), u"QL730d64.dll");
}

TEST_F(ImageTest, JudgesUsedOnlyByCommandGroupsStayIntact) {
  Built b("*Judge 1=Odd: QMD_A == V1\n*CommandGroup: PageEnd { Command: Odd { Type: FontType } }\n");
  ASSERT_NE(b.image, nullptr);
  EXPECT_EQ(+b.image->exclusives, 0u);
  std::vector<uint8_t> bytes = b.Copy();
  auto *image = reinterpret_cast<ModelImage *>(bytes.data());
  ASSERT_TRUE(MdImageRelocate(image, bytes.size()));
  auto *block = MdPtr<MdImCommandBlock>(image->groups[4]);
  ASSERT_NE(block, nullptr);
  auto *entry = MdPtr<MdImCommandEntry>(block->thenList);
  ASSERT_EQ(+entry->kind, 3u);
  auto *nested = MdPtr<MdImCommandBlock>(entry->nested);
  auto *cells = MdPtr<const CondCell>(nested->condition);
  EXPECT_EQ(cells[0].kind, 1);
  EXPECT_EQ(cells[0].value, 7);
  EXPECT_EQ(cells[3].value, 10);
}

TEST_F(ImageTest, KindTwoEntriesCarryTheTextAndItsLength) {
  Built b(mdtest::kRichModel);
  std::vector<uint8_t> bytes = b.Copy();
  auto *image = reinterpret_cast<ModelImage *>(bytes.data());
  ASSERT_TRUE(MdImageRelocate(image, bytes.size()));
  auto *jobEnd = MdPtr<MdImCommandBlock>(image->groups[1]);
  auto *entry = MdPtr<MdImCommandEntry>(jobEnd->thenList);
  ASSERT_EQ(+entry->kind, 2u);
  EXPECT_EQ(+entry->string.length, 10u);
  EXPECT_STREQ(MdPtr<const char>(entry->string.text), "@PJL EOJ\n");
}

// ---- corrupted blocks ----

class CorruptImageTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    built_ = std::make_unique<Built>(mdtest::kRichModel);
    ASSERT_NE(+built_->image, nullptr);
  }
  // Applies a change to a fresh copy and relocates it.
  bool RelocateChanged(const std::function<void(std::vector<uint8_t> &)> &change) {
    std::vector<uint8_t> bytes = built_->Copy();
    change(bytes);
    auto *image = reinterpret_cast<ModelImage *>(bytes.data());
    bool ok = MdImageRelocate(image, bytes.size());
    if (ok) {
      mdtest::ImageWalk walk;
      walk.Image(image);
    }
    return ok;
  }
  static void Put64(std::vector<uint8_t> &bytes, uint64_t offset, uint64_t value) {
    std::memcpy(&bytes[offset], &value, 8);
  }
  static uint64_t Get64(const std::vector<uint8_t> &bytes, uint64_t offset) {
    uint64_t v;
    std::memcpy(&v, &bytes[offset], 8);
    return v;
  }
  std::unique_ptr<Built> built_;
};

TEST_F(CorruptImageTest, EachBrokenReferenceIsRefused) {
  const ModelImage *h = built_->image;
  uint64_t size = h->length;
  uint64_t keyword = h->keywords;
  auto *k = built_->At<MdImKeyword>(keyword);
  uint64_t x = h->exclusives;
  auto *ex = built_->At<MdImExclusive>(x);
  uint64_t item = Untag(ex->items);
  const uint64_t transact = Untag(ex->transact1), actionsAt = transact + offsetof(MdImTransactEntry, actions);
  ASSERT_NE(transact, 0u);
  struct Case {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
  };
  const Case cases[] = {
      {"keyword list beyond the end", [&](auto &b) { Put64(b, 40, size + 8); }},
      {"keyword list into the header", [&](auto &b) { Put64(b, 40, 100); }},
      {"keyword loops to itself", [&](auto &b) { Put64(b, keyword, keyword); }},
      {"keyword in the middle of a record", [&](auto &b) { Put64(b, 40, keyword + 8); }},
      {"slot into a text", [&](auto &b) { Put64(b, 48, h->uiResDllName); }},
      {"alias options of another form", [&](auto &b) {
         uint64_t other = 0;
         for (uint64_t at = h->keywords; at; at = Get64(b, at))
           if (built_->At<MdImKeyword>(at)->type == MD_TYPE_BOOLEAN) other = built_->At<MdImKeyword>(at)->options;
         Put64(b, keyword + 24, other);
       }},
      {"options beyond the end", [&](auto &b) {
         for (uint64_t at = h->keywords; at; at = Get64(b, at))
           if (built_->At<MdImKeyword>(at)->sharedFrom == 0 && built_->At<MdImKeyword>(at)->options != 0)
             Put64(b, at + 24, size - 4);
       }},
      {"exclusive link not to the next record", [&](auto &b) { Put64(b, x, x + 8); }},
      {"tagged reference with a clear low bit", [&](auto &b) { Put64(b, x + 24, item << 4); }},
      {"tagged reference with high bits", [&](auto &b) { Put64(b, x + 24, ((item << 4) | 1) | (uint64_t(1) << 40)); }},
      {"entry chain loops", [&](auto &b) { Put64(b, item, (item << 4) | 1); }},
      {"expression without an end cell", [&](auto &b) {
         uint64_t judge = Untag(ex->judge1);
         Put64(b, judge + 8, 0x0001000200070001ull);
       }},
      {"text without a terminator at the end", [&](auto &b) {
         // Point the DLL name at the last bytes and fill them.
         Put64(b, 16192, size - 2);
         b[size - 2] = 'x';
         b[size - 1] = 'y';
       }},
      {"command string length not its own", [&](auto &b) {
         uint64_t block = h->groups[1];
         uint64_t entry = Get64(b, block + 8);
         Put64(b, entry + 16, 4096);
       }},
      {"font count beyond the array", [&](auto &b) {
         uint32_t n = 1000000;
         std::memcpy(&b[16272], &n, 4);
       }},
      {"length field not the size", [&](auto &b) {
         uint32_t n = uint32_t(size - 8);
         std::memcpy(&b[32], &n, 4);
       }},
      {"file version without terminator", [&](auto &b) {
         for (int i = 0; i < 32; i += 2) b[i] = 'A';
       }},
      {"command entry of an unknown kind", [&](auto &b) {
         uint64_t block = h->groups[1];
         uint64_t entry = Get64(b, block + 8);
         Put64(b, entry + 8, 9);
       }},
      {"pair overlapping the keyword", [&](auto &b) { Put64(b, keyword + 8, keyword + 16); }},
      // The writer puts every wide text on an even offset; its readers load
      // it a unit at a time.
      {"wide text at an odd offset", [&](auto &b) { Put64(b, 16192, h->uiResDllName + 1); }},
      // A tag bit with a zero offset is neither a reference nor "none".
      {"tagged entry chain of offset 0", [&](auto &b) { Put64(b, x + 24, 1); }},
      {"tagged alert chain of offset 0 and a spent tag", [&](auto &b) { Put64(b, x + 32, 15); }},
      {"tagged expression of offset 0", [&](auto &b) { Put64(b, x + 8, 3); }},
      {"tagged link of an entry of offset 0", [&](auto &b) { Put64(b, item, 1); }},
      // A chain already taken is known by its kind: an item chain is no
      // action chain, nor is the transact chain that names it.
      {"action chain named by an item chain's start", [&](auto &b) { Put64(b, actionsAt, (item << 4) | 1); }},
      {"action chain named by its own transact chain", [&](auto &b) { Put64(b, actionsAt, (transact << 4) | 1); }},
  };
  (void)k;
  EXPECT_TRUE(RelocateChanged([](auto &) {}));
  for (const Case &c : cases) EXPECT_FALSE(RelocateChanged(c.change)) << c.what;
}

// A rule chain is accepted only as the writer lays it out, its entries back
// to back from the first; any other order is refused, though no two entries
// overlap. A chain's first entry may be named by several references.
TEST_F(CorruptImageTest, RuleChainsAreAcceptedOnlyBackToBack) {
  const ModelImage *h = built_->image;
  const uint64_t x = h->exclusives, second = x + sizeof(MdImExclusive);
  const uint64_t items = Untag(built_->At<MdImExclusive>(x)->items);
  const uint64_t transacts = Untag(built_->At<MdImExclusive>(x)->transact1);
  const uint64_t itemsAt = offsetof(MdImExclusive, items), transactsAt = offsetof(MdImExclusive, transact1);
  const uint64_t actionsAt = transacts + offsetof(MdImTransactEntry, actions);
  const uint64_t secondActionsAt = actionsAt + sizeof(MdImTransactEntry);
  auto tagged = [](uint64_t offset) { return (offset << 4) | 1; };
  // Both chains have two entries, and the second exclusive names neither.
  ASSERT_EQ(Untag(+built_->At<MdImItemEntry>(items)->next), items + sizeof(MdImItemEntry));
  ASSERT_EQ(+built_->At<MdImItemEntry>(items + sizeof(MdImItemEntry))->next, 0u);
  ASSERT_EQ(Untag(+built_->At<MdImTransactEntry>(transacts)->next), transacts + sizeof(MdImTransactEntry));
  ASSERT_EQ(+built_->At<MdImTransactEntry>(transacts + sizeof(MdImTransactEntry))->next, 0u);
  ASSERT_NE(+built_->At<MdImTransactEntry>(transacts)->actions, 0u);
  ASSERT_EQ(+built_->At<MdImExclusive>(second)->items, 0u);
  // Two entries in the other order: the last first, linking back.
  auto reversed = [&](uint64_t head, uint64_t entrySize, uint64_t referenceAt) {
    return [=](std::vector<uint8_t> &b) {
      Put64(b, x + referenceAt, tagged(head + entrySize));
      Put64(b, head + entrySize, tagged(head));
      Put64(b, head, 0);
    };
  };
  struct Case {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
    bool accepted;
  };
  const Case cases[] = {
      {"item entries in reverse order", reversed(items, sizeof(MdImItemEntry), itemsAt), false},
      {"transact entries in reverse order", reversed(transacts, sizeof(MdImTransactEntry), transactsAt), false},
      {"a second chain from the middle of one",
       [&](auto &b) { Put64(b, second + itemsAt, tagged(items + sizeof(MdImItemEntry))); }, false},
      {"a chain cut short and its last entry named apart",
       [&](auto &b) {
         Put64(b, items, 0);
         Put64(b, second + itemsAt, tagged(items + sizeof(MdImItemEntry)));
       },
       true},
      {"one chain named by two records", [&](auto &b) { Put64(b, second + itemsAt, tagged(items)); }, true},
      // The second transact entry names the action chain the first one
      // named (and so took) in other forms.
      {"one action chain named by two entries", [&](auto &b) { Put64(b, secondActionsAt, Get64(b, actionsAt)); }, true},
      {"a taken action chain named with a high bit",
       [&](auto &b) { Put64(b, secondActionsAt, Get64(b, actionsAt) | uint64_t(1) << 40); }, false},
      {"a taken action chain named a byte on",
       [&](auto &b) { Put64(b, secondActionsAt, Get64(b, actionsAt) + 16); }, false},
      {"a taken action chain named without its tag bit",
       [&](auto &b) { Put64(b, secondActionsAt, Get64(b, actionsAt) & ~uint64_t(1)); }, false},
      {"an action chain named past the block", [&](auto &b) { Put64(b, secondActionsAt, tagged(h->length)); }, false},
      {"an action chain named in the header", [&](auto &b) { Put64(b, secondActionsAt, tagged(64)); }, false},
  };
  for (const Case &c : cases) EXPECT_EQ(RelocateChanged(c.change), c.accepted) << c.what;
  // The shared chain is relocated once: both records lead to the same entries.
  std::vector<uint8_t> bytes = built_->Copy();
  Put64(bytes, second + itemsAt, tagged(items));
  auto *image = reinterpret_cast<ModelImage *>(bytes.data());
  ASSERT_TRUE(MdImageRelocate(image, bytes.size()));
  const auto *next = MdPtr<const MdImExclusive>(MdPtr<const MdImExclusive>(image->exclusives)->next);
  const auto *entry = MdPtr<const MdImItemEntry>(next->items);
  ASSERT_EQ(entry, reinterpret_cast<const MdImItemEntry *>(bytes.data() + items));
  EXPECT_EQ(MdPtr<const MdImItemEntry>(+entry->next), entry + 1);
  EXPECT_EQ(MdPtr<const MdImItemEntry>(+entry[1].next), nullptr);
}

// Expressions are accepted only in the run the writer puts first, and only
// apart from every other record; an option list only as the writer lays it
// out, each option with a text of its own; an alias only with the whole
// option list of a base keyword.
TEST_F(CorruptImageTest, ExpressionsAndOptionListsAreAcceptedOnlyAsWritten) {
  const ModelImage *h = built_->image;
  const auto *x = built_->At<MdImExclusive>(h->exclusives);
  std::vector<uint64_t> keywords;
  for (uint64_t at = h->keywords; at; at = built_->At<MdImKeyword>(at)->next) keywords.push_back(at);
  ASSERT_GE(keywords.size(), 3u);
  const uint64_t alias = keywords[1], base = keywords[2];
  const uint64_t first = built_->At<MdImKeyword>(base)->options;
  ASSERT_EQ(+built_->At<MdImKeyword>(alias)->options, first);
  const uint64_t second = built_->At<MdImOption>(first)->next;
  ASSERT_NE(second, 0u);
  ASSERT_NE(+built_->At<MdImOption>(second)->command, 0u);
  // The end-of-job group's one entry is a command text.
  const uint64_t entry = built_->At<MdImCommandBlock>(h->groups[1])->thenList;
  ASSERT_EQ(+built_->At<MdImCommandEntry>(entry)->kind, 2u);
  struct Case {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
  };
  const Case cases[] = {
      {"a judge named by its middle", [&](auto &b) { Put64(b, h->exclusives + 8, x->judge1 + (4 << 4)); }},
      {"a command text over the first expression",
       [&](auto &b) {
         Put64(b, entry + offsetof(MdImCommandEntry, string.text), kMdHeaderSize);
         Put64(b, entry + offsetof(MdImCommandEntry, string.length),
               std::strlen(reinterpret_cast<const char *>(&b[kMdHeaderSize])) + 1);
       }},
      {"the first expression cut", [&](auto &b) { Put64(b, kMdHeaderSize, 0); }},
      {"an alias naming the second option of its base",
       [&](auto &b) { Put64(b, alias + offsetof(MdImKeyword, options), second); }},
      {"two options sharing one text",
       [&](auto &b) { Put64(b, first + offsetof(MdImOption, command), built_->At<MdImOption>(second)->command); }},
      {"an option that skips the next one", [&](auto &b) {
         Put64(b, first + offsetof(MdImOption, next), built_->At<MdImOption>(second)->next);
       }},
      {"an option text without its terminator", [&](auto &b) {
         for (uint64_t at = built_->At<MdImOption>(second)->command; at < second; ++at) b[at] = 'x';
       }},
  };
  EXPECT_TRUE(RelocateChanged([](auto &) {}));
  for (const Case &c : cases) EXPECT_FALSE(RelocateChanged(c.change)) << c.what;
}

TEST_F(CorruptImageTest, RandomDamageNeverLeadsOutOfTheBlock) {
  std::mt19937_64 random(20261213);
  uint64_t size = built_->image->length;
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    bool ok = RelocateChanged([&](std::vector<uint8_t> &b) {
      int changes = 1 + int(random() % 4);
      for (int i = 0; i < changes; ++i) {
        uint64_t at = kMdHeaderSize + random() % (size - kMdHeaderSize - 8);
        if (random() % 5 == 0) at = 40 + 8 * (random() % 2030);
        switch (random() % 4) {
          case 0: b[at] ^= uint8_t(1u << (random() % 8)); break;
          case 1: Put64(b, at & ~uint64_t(7), kMdHeaderSize + random() % size); break;
          case 2: Put64(b, at & ~uint64_t(7), ((kMdHeaderSize + random() % size) << 4) | 1); break;
          default: b[at] = uint8_t(random()); break;
        }
      }
    });
    accepted += ok;
  }
  // Damage to bytes that nothing reads is harmless; some rounds pass.
  EXPECT_GT(accepted, 0);
}

}  // namespace
