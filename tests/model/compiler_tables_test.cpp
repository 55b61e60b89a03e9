// The compiler's name look-up and its record blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "model/md_arena.h"
#include "model/md_cond.h"
#include "model/md_index.h"

namespace {

// Names that share long heads, differ only past the kept head, are prefixes
// of each other or are one byte long: every one must find its own value,
// through several growths of the table, and names never added none.
TEST(CompilerTablesTest, NameIndexAnswersLikeAMap) {
  std::deque<std::string> names;
  std::map<std::string, uint64_t> expected;
  MdNameIndex index{};
  auto add = [&](const std::string &name, uint64_t value) {
    names.push_back(name);
    ASSERT_TRUE(MdNameIndexAdd(&index, names.back().c_str(), value));
    expected.emplace(name, value);  // the first value stays, as in the index
  };
  for (int i = 0; i < 3000; ++i) {
    add("GenK" + std::to_string(i), uint64_t(i));
    add("SharedHeadOfSixteen_" + std::to_string(i), uint64_t(100000 + i));
    add(std::string(1, char('a' + i % 26)), 7);
  }
  // Every length around the words a name is read in, each beside a name
  // that differs only in its last byte.
  for (int n = 1; n <= 40; ++n) {
    add(std::string(size_t(n), 'x'), uint64_t(200000 + n));
    add(std::string(size_t(n - 1), 'x') + "y", uint64_t(300000 + n));
  }
  add("SharedHeadOfSixteen", 5);
  add("SharedHeadOfSixtee", 6);
  add("GenK1", 999);  // already present: keeps 1
  for (const auto &[name, value] : expected) {
    uint64_t found = 0;
    ASSERT_TRUE(MdNameIndexFind(&index, name.c_str(), &found)) << name;
    EXPECT_EQ(found, value) << name;
  }
  for (const char *absent : {"GenK", "GenK3000", "SharedHeadOfSixteen_", "SharedHeadOfSixteen_3000", "", "ab"})
    EXPECT_FALSE(MdNameIndexFind(&index, absent, nullptr)) << absent;
  EXPECT_EQ(index.count, expected.size());
  MdNameIndexFree(&index);
  EXPECT_FALSE(MdNameIndexFind(&index, "GenK1", nullptr));
}

// The key the tokenizer makes from the text, as it copies a word out, is the
// key of the word copied: the same hash, head and length, for words around
// the head's sizes and for a word longer than a token, which is cut to it.
TEST(CompilerTablesTest, TheTokenizersKeyIsTheKeyOfTheWordCopied) {
  for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(9), size_t(16), size_t(17), size_t(40),
                   size_t(kMdTokenSize - 1), size_t(kMdTokenSize + 60)}) {
    std::string word;
    for (size_t i = 0; i < n; ++i) word += char('a' + i % 26);
    std::string text = "(" + word + " == 7)";
    MdExprSource source{text.data(), 0};
    char token[kMdTokenSize];
    MdNameKey key{};
    ASSERT_EQ(MdExprToken(&source, token, &key), MD_TOKEN_BRACKET);
    ASSERT_EQ(MdExprToken(&source, token, &key), MD_TOKEN_IDENT) << n;
    const MdNameKey copied = MdNameKeyOf(token);
    EXPECT_EQ(key.name, token) << n;
    EXPECT_EQ(key.length, std::min(n, size_t(kMdTokenSize - 1))) << n;
    EXPECT_EQ(key.length, copied.length) << n;
    EXPECT_EQ(key.hash, copied.hash) << n;
    EXPECT_EQ(key.head[0], copied.head[0]) << n;
    EXPECT_EQ(key.head[1], copied.head[1]) << n;
    // And it finds what the name finds.
    MdNameIndex index{};
    const std::string kept = word.substr(0, key.length);  // the index reads it
    ASSERT_TRUE(MdNameIndexAdd(&index, kept.c_str(), 42));
    uint64_t found = 0;
    EXPECT_TRUE(MdNameIndexFind(&index, key, &found)) << n;
    EXPECT_EQ(found, 42u) << n;
    MdNameIndexFree(&index);
  }
}

// A word is measured sixteen bytes at a time where the text's memory runs
// far enough, else byte by byte: both measure every word alike, whatever
// byte ends it (each of the 256), wherever it ends against a block of
// sixteen, past a token's length, and where the memory ends just after the
// text.
TEST(CompilerTablesTest, WordsAreMeasuredAlikeInBlocksAndByteByByte) {
  struct Read {
    int kind;
    std::string token;
    uint32_t position, keyLength, keyHash;
    bool operator==(const Read &) const = default;
  };
  auto read = [](std::string text, bool inBlocks) {
    std::vector<Read> reads;
    MdExprSource source{text.data(), 0, inBlocks ? text.data() + text.size() + 1 : nullptr};
    for (int i = 0; i < 6; ++i) {
      char token[kMdTokenSize];
      MdNameKey key{};
      const int kind = MdExprToken(&source, token, &key);
      reads.push_back({kind, token, source.position, kind == MD_TOKEN_IDENT ? key.length : 0,
                       kind == MD_TOKEN_IDENT ? key.hash : 0});
    }
    return reads;
  };
  for (size_t before : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), size_t(40),
                        size_t(kMdTokenSize - 2), size_t(kMdTokenSize - 1), size_t(kMdTokenSize + 20)}) {
    for (int b = 0; b < 256; ++b) {
      std::string word;
      for (size_t i = 0; i < before; ++i) word += char("aZ0/@_z`"[i % 8]);
      for (const std::string &text : {word + char(b) + "bc == 7)", "(" + word + char(b), word + char(b)}) {
        ASSERT_EQ(read(text, true), read(text, false)) << "word of " << before << ", then byte " << b;
      }
    }
  }
}

// A name may be a control, an option value or both; each kind keeps its
// first answer, and a look-up of several kinds answers the control first.
TEST(CompilerTablesTest, WordIndexAnswersEachKindAndTheControlFirst) {
  MdNameIndex index{};
  struct Add {
    const char *name;
    int kind;
    uint16_t first, second;
  };
  const Add adds[] = {
      {"Control", MD_WORD_CONTROL, 11, 12},   {"Value", MD_WORD_VALUE, 21, 0},
      {"Both", MD_WORD_CONTROL, 31, 32},      {"Both", MD_WORD_VALUE, 33, 0},
      {"BothValueFirst", MD_WORD_VALUE, 41, 0}, {"BothValueFirst", MD_WORD_CONTROL, 42, 43},
      {"Control", MD_WORD_CONTROL, 98, 99},   {"Value", MD_WORD_VALUE, 97, 0},  // not the first: ignored
      {"Both", MD_WORD_VALUE, 96, 0},
  };
  for (const Add &a : adds) ASSERT_TRUE(MdWordIndexAdd(&index, a.name, a.kind, a.first, a.second)) << a.name;
  EXPECT_FALSE(MdWordIndexAdd(&index, "Other", 3, 1, 1));
  EXPECT_FALSE(MdWordIndexAdd(&index, "Other", 0, 1, 1));
  constexpr int kBoth = MD_WORD_CONTROL | MD_WORD_VALUE;
  struct Case {
    const char *name;
    int kinds;
    int found;
    uint16_t first, second;
  };
  const Case cases[] = {
      {"Control", kBoth, MD_WORD_CONTROL, 11, 12},
      {"Control", MD_WORD_CONTROL, MD_WORD_CONTROL, 11, 12},
      {"Control", MD_WORD_VALUE, 0, 0, 0},
      {"Value", kBoth, MD_WORD_VALUE, 21, 0},
      {"Value", MD_WORD_CONTROL, 0, 0, 0},
      {"Value", MD_WORD_VALUE, MD_WORD_VALUE, 21, 0},
      {"Both", kBoth, MD_WORD_CONTROL, 31, 32},
      {"Both", MD_WORD_VALUE, MD_WORD_VALUE, 33, 0},
      {"BothValueFirst", kBoth, MD_WORD_CONTROL, 42, 43},
      {"BothValueFirst", MD_WORD_VALUE, MD_WORD_VALUE, 41, 0},
      {"Absent", kBoth, 0, 0, 0},
      {"Other", kBoth, 0, 0, 0},
  };
  for (const Case &c : cases) {
    uint16_t first = 0, second = 0;
    EXPECT_EQ(MdWordIndexFind(&index, c.name, c.kinds, &first, &second), c.found) << c.name << " " << c.kinds;
    EXPECT_EQ(first, c.first) << c.name << " " << c.kinds;
    EXPECT_EQ(second, c.second) << c.name << " " << c.kinds;
  }
  EXPECT_EQ(index.count, 4u);
  MdNameIndexFree(&index);
}

// Pieces are zero-filled, aligned for any record and never overlap, across
// block ends and beside a piece larger than a block; freeing empties it.
TEST(CompilerTablesTest, ArenaPiecesAreZeroedAlignedAndApart) {
  MdArena arena{};
  std::map<uintptr_t, size_t> pieces;
  const size_t sizes[] = {1, 40, 72, 24, 200 * 1024, 16, 4096};
  for (int round = 0; round < 200; ++round) {
    size_t size = sizes[size_t(round) % (sizeof sizes / sizeof *sizes)];
    auto *piece = static_cast<unsigned char *>(MdArenaZeroed(&arena, size));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % alignof(std::max_align_t), 0u);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(piece[i], 0) << size;
    std::memset(piece, 0xA5, size);
    pieces.emplace(reinterpret_cast<uintptr_t>(piece), size);
  }
  uintptr_t end = 0;
  for (const auto &[at, size] : pieces) {
    EXPECT_GE(at, end);
    end = at + size;
  }
  EXPECT_EQ(MdArenaZeroed(&arena, 0), nullptr);
  MdArenaFree(&arena);
  EXPECT_EQ(arena.blocks, nullptr);
  EXPECT_NE(MdArenaZeroed(&arena, 8), nullptr);
  MdArenaFree(&arena);
}

}  // namespace
