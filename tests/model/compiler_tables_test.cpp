// The compiler's name look-up and its record blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "model/md_arena.h"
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
