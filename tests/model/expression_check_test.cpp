// The validity check of stored condition cells: one expression at a time,
// and the cache loader's walk over a whole run of them laid back to back,
// which takes long runs several cells at a stride.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "expression_cells.h"
#include "model/md_cond.h"

namespace {

using vorntest::C;
using vorntest::End;
using vorntest::Item;
using vorntest::K;
using vorntest::Op;

std::vector<uint8_t> Bytes(const std::vector<C> &cells) {
  std::vector<uint8_t> bytes(cells.size() * 4);
  for (size_t i = 0; i < cells.size(); ++i) {
    std::memcpy(&bytes[4 * i], &cells[i].kind, 2);
    std::memcpy(&bytes[4 * i + 2], &cells[i].value, 2);
  }
  return bytes;
}

// An expression `depth` values deep: the values, then the operators that
// take them back to one.
std::vector<C> Deep(int depth) {
  std::vector<C> cells;
  for (int i = 0; i < depth; ++i) cells.push_back(i % 2 ? K(uint16_t(i)) : Item(uint16_t(i)));
  for (int i = 1; i < depth; ++i) cells.push_back(Op(uint16_t(1 + i % 9)));
  cells.push_back(End());
  return cells;
}

TEST(ExpressionCheckTest, OneExpressionIsCheckedToItsEndCell) {
  struct Case {
    const char *what;
    std::vector<C> cells;
    uint32_t bytes;  // 0: refused
  };
  const Case cases[] = {
      {"a lone value", {Item(5), End()}, 8},
      {"a comparison", {Item(5), K(2), Op(1), End()}, 16},
      {"cells after the end are not read", {Item(5), End(), {9, 9}}, 8},
      {"every operator from 1 to 9", {Item(1), K(1), Op(1), K(1), Op(5), K(1), Op(9), End()}, 32},
      {"127 values deep", Deep(127), uint32_t(Deep(127).size() * 4)},
      {"128 values deep", Deep(128), 0},
      {"an end over nothing", {End()}, 0},
      {"an end over two values", {Item(1), K(2), End()}, 0},
      {"an operator over one value", {Item(1), Op(1), End()}, 0},
      {"an operator over nothing", {Op(1), Item(1), End()}, 0},
      {"operator 0", {Item(1), K(2), Op(0), End()}, 0},
      {"operator 11", {Item(1), K(2), Op(11), End()}, 0},
      {"a group end cell", {Item(1), {4, 0}, End()}, 0},
      {"a cell of kind 0", {{0, 1}, End()}, 0},
      {"a kind with high bits", {{0x101, 1}, End()}, 0},
      {"no end cell", {Item(1), K(2), Op(1)}, 0},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.cells);
    EXPECT_EQ(MdExprCheckedSize(bytes.data(), bytes.size()), c.bytes) << c.what;
  }
}

// The run as the loader walks it: the bytes of the whole expressions before
// the first broken or unfinished one, and a bit at each one's first cell.
struct CellRun {
  uint64_t bytes = 0;
  std::vector<uint64_t> starts;  // cell numbers, from the first cell
};

CellRun Expected(const std::vector<uint8_t> &bytes) {
  CellRun run;
  while (uint32_t n = MdExprCheckedSize(bytes.data() + run.bytes, bytes.size() - run.bytes)) {
    run.starts.push_back(run.bytes / 4);
    run.bytes += n;
  }
  return run;
}

CellRun Walked(const std::vector<uint8_t> &bytes, uint64_t firstCell, int stride) {
  std::vector<uint64_t> bits((firstCell + bytes.size() / 4) / 64 + 1, 0);
  CellRun run;
  run.bytes = MdExprCheckRunAt(stride, bytes.data(), bytes.size(), bits.data(), firstCell);
  for (uint64_t unit = 0; unit < bits.size() * 64; ++unit)
    if ((bits[unit / 64] >> (unit % 64)) & 1) {
      EXPECT_GE(unit, firstCell);
      run.starts.push_back(unit - firstCell);
    }
  return run;
}

// Runs of every shape the loader meets, each walked from cells at every
// place in a word of bits: expressions of varied length, and one that
// breaks or never ends at varied places, so that each of them falls at
// every position of a stride; by every stride this processor can take.
TEST(ExpressionCheckTest, RunsAreWalkedAsOneExpressionAtATime) {
  const std::vector<std::vector<C>> shapes = {
      {Item(1), End()},
      {Item(1), K(2), Op(1), End()},
      {Item(1), K(2), Op(1), Item(3), K(4), Op(1), Op(7), End()},
      {Item(1), K(2), Op(1), Item(3), K(4), Op(1), Op(8), Item(5), K(6), Op(1), Op(8), End()},
      Deep(127),
  };
  const std::vector<std::vector<C>> breaks = {
      {},                                    // nothing after the last whole one
      {Item(1), K(2), End()},                // an end over two values
      {Op(1)},                               // an operator over nothing
      {Item(1), Op(3), End()},               // an operator over one value
      {{4, 0}},                              // a cell of another kind
      {Item(1), K(2), Op(12), End()},        // an operator out of range
      Deep(128),                             // too deep
      {Item(1), K(2), Op(1)},                // no end before the bytes end
      {End()},                               // an end over nothing
  };
  std::mt19937 random(53);
  for (int round = 0; round < 120; ++round) {
    std::vector<C> cells;
    const int count = int(random() % 40);
    for (int i = 0; i < count; ++i) {
      const auto &shape = shapes[random() % (random() % 4 == 0 ? shapes.size() : shapes.size() - 1)];
      cells.insert(cells.end(), shape.begin(), shape.end());
    }
    const auto &broken = breaks[size_t(round) % breaks.size()];
    cells.insert(cells.end(), broken.begin(), broken.end());
    if (!broken.empty() && round % 2) cells.insert(cells.end(), {Item(1), End(), Item(2), End()});
    std::vector<uint8_t> bytes = Bytes(cells);
    const CellRun expected = Expected(bytes);
    for (int stride : {1, 8, 16}) {
      if (!MdExprStrideAvailable(stride)) continue;
      for (uint64_t firstCell : {0, 1, 2, 3, 5, 7, 8, 15, 31, 47, 61, 63, 4070}) {
        const CellRun walked = Walked(bytes, firstCell, stride);
        EXPECT_EQ(walked.bytes, expected.bytes) << "round " << round << " from cell " << firstCell << " by " << stride;
        EXPECT_EQ(walked.starts, expected.starts) << "round " << round << " from cell " << firstCell << " by " << stride;
      }
    }
  }
}

// Bytes past a whole number of cells are no cell.
TEST(ExpressionCheckTest, ARunEndsAtTheLastWholeCell) {
  std::vector<uint8_t> bytes = Bytes({Item(1), End(), Item(1), End()});
  bytes.pop_back();
  std::vector<uint64_t> bits(1, 0);
  EXPECT_EQ(MdExprCheckRun(bytes.data(), bytes.size(), bits.data(), 0), 8u);
  EXPECT_EQ(bits[0], 1u);
}

}  // namespace
