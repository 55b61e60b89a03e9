// The relocator's claim map: which bytes of a block belong to a checked
// record, kept in two-byte units with a bit per unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/image_claims.h"

namespace {

struct Claim {
  uint64_t offset, length;
  uint8_t kind;
  MdClaim expected;
};

// Each table is applied in order to a fresh map of 4096 bytes; the words
// of the map hold 64 units (128 bytes), so runs at 120-136 and 250-520
// cross word ends.
TEST(ImageClaimsTest, ClaimsAnswerNewSeenOrBad) {
  const std::vector<std::vector<Claim>> tables = {
      // A record, then the same record again, then overlaps of every kind.
      {{40, 40, 3, MdClaim::kNew},
       {40, 40, 3, MdClaim::kSeen},
       {40, 40, 4, MdClaim::kBad},    // another kind at the same start
       {40, 24, 3, MdClaim::kBad},    // the same kind, shorter
       {40, 48, 3, MdClaim::kBad},    // the same kind, longer
       {48, 8, 3, MdClaim::kBad},     // inside it
       {32, 16, 3, MdClaim::kBad},    // over its start
       {78, 8, 3, MdClaim::kBad},     // over its end
       {80, 8, 3, MdClaim::kNew}},    // right after it
      // Odd offsets are never a record's start; an odd length takes its
      // padding byte, which the next even start does not share.
      {{41, 8, 1, MdClaim::kBad}, {100, 7, 1, MdClaim::kNew}, {108, 2, 1, MdClaim::kNew}, {100, 7, 1, MdClaim::kSeen}},
      // Runs across the end of a map word, and long runs over several.
      {{120, 16, 2, MdClaim::kNew},
       {136, 4, 2, MdClaim::kNew},
       {116, 6, 2, MdClaim::kBad},
       {120, 16, 2, MdClaim::kSeen},
       {250, 270, 5, MdClaim::kNew},
       {518, 2, 5, MdClaim::kBad},
       {384, 2, 5, MdClaim::kBad},
       {250, 270, 5, MdClaim::kSeen},
       {250, 268, 5, MdClaim::kBad},
       {520, 2, 5, MdClaim::kNew}},
      // A seen record must end where the earlier one ended: a record that
      // began inside a longer claim is no match.
      {{200, 8, 6, MdClaim::kNew}, {208, 8, 6, MdClaim::kNew}, {200, 16, 6, MdClaim::kBad}},
      // Small records sharing one eight-byte cell (the kinds are kept per
      // cell until a second start comes): each keeps its own kind.
      {{64, 2, 1, MdClaim::kNew},
       {66, 2, 2, MdClaim::kNew},
       {68, 4, 3, MdClaim::kNew},
       {64, 2, 1, MdClaim::kSeen},
       {66, 2, 2, MdClaim::kSeen},
       {66, 2, 1, MdClaim::kBad},
       {68, 4, 3, MdClaim::kSeen},
       {68, 4, 2, MdClaim::kBad},
       {72, 8, 2, MdClaim::kNew},
       {72, 8, 2, MdClaim::kSeen}},
      // The kind no record has is refused.
      {{80, 8, kMdClaimShared, MdClaim::kBad}, {80, 8, 1, MdClaim::kNew}},
      // The last bytes of the block, and a zero length.
      {{4094, 2, 7, MdClaim::kNew}, {4094, 2, 7, MdClaim::kSeen}, {64, 0, 7, MdClaim::kBad}},
  };
  for (size_t t = 0; t < tables.size(); ++t) {
    MdClaimMap map{};
    ASSERT_TRUE(MdClaimMapInit(&map, 4096));
    for (size_t i = 0; i < tables[t].size(); ++i) {
      const Claim &c = tables[t][i];
      EXPECT_EQ(MdClaimTake(&map, c.offset, c.length, c.kind), c.expected) << "table " << t << " claim " << i;
    }
    MdClaimMapFree(&map);
  }
}

TEST(ImageClaimsTest, StartsAreKnownByKind) {
  MdClaimMap map{};
  ASSERT_TRUE(MdClaimMapInit(&map, 1000));
  ASSERT_EQ(MdClaimTake(&map, 200, 72, 9), MdClaim::kNew);
  EXPECT_TRUE(MdClaimIsStart(&map, 200, 9));
  EXPECT_FALSE(MdClaimIsStart(&map, 200, 8));
  EXPECT_FALSE(MdClaimIsStart(&map, 208, 9));  // inside the record
  EXPECT_FALSE(MdClaimIsStart(&map, 201, 9));
  EXPECT_FALSE(MdClaimIsStart(&map, 400, 9));  // never claimed
  EXPECT_FALSE(MdClaimIsStart(&map, 1000, 9));  // past the block
  MdClaimMapFree(&map);
}

// Starts sharing a cell, claimed in either order, keep their kinds; so do
// the starts of the cells around them.
TEST(ImageClaimsTest, StartsSharingACellKeepTheirKinds) {
  struct Start {
    uint64_t offset, length;
    uint8_t kind;
  };
  const std::vector<std::vector<Start>> orders = {
      {{296, 4, 3}, {300, 2, 4}, {302, 2, 5}, {304, 4, 6}, {308, 8, 7}},
      {{308, 8, 7}, {304, 4, 6}, {302, 2, 5}, {300, 2, 4}, {296, 4, 3}},
      {{302, 2, 5}, {308, 8, 7}, {296, 4, 3}, {300, 2, 4}, {304, 4, 6}},
  };
  for (size_t o = 0; o < orders.size(); ++o) {
    MdClaimMap map{};
    ASSERT_TRUE(MdClaimMapInit(&map, 1000));
    for (const Start &s : orders[o]) ASSERT_EQ(MdClaimTake(&map, s.offset, s.length, s.kind), MdClaim::kNew) << o;
    for (const Start &s : orders[o]) {
      for (uint8_t kind = 2; kind <= 8; ++kind)
        EXPECT_EQ(MdClaimIsStart(&map, s.offset, kind), kind == s.kind) << "order " << o << " at " << s.offset;
      EXPECT_EQ(MdClaimTake(&map, s.offset, s.length, s.kind), MdClaim::kSeen) << o;
      EXPECT_EQ(MdClaimTake(&map, s.offset, s.length, uint8_t(s.kind + 1)), MdClaim::kBad) << o;
    }
    for (uint64_t inside : {298, 306, 310, 314}) EXPECT_FALSE(MdClaimIsStart(&map, inside, 7)) << inside;
    MdClaimMapFree(&map);
  }
}

}  // namespace
