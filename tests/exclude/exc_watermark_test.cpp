// The printer's stamps as PJL blocks, one block per stamp of the asked
// kind, each row through the stamp item's keyword.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api_fixture.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

// Saves three stamps through the context and reads them back as PJL text through the exclusive
// handle. SaveStamps fills the stamp items and stores them under an index with StampSave, so each
// stamp inherits the items the one before it left set. List asks for the size first and then for
// the text, and the test compares whole lists, including their NULs.
class ExcWatermarkTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    h_ = ExcGetExclusive(kApiPrinter);
    ASSERT_NE(h_, nullptr);
    context_ = ExcLiveHandle(h_)->context;
  }
  void TearDown() override {
    ExcFreeExclusive(h_);
    ApiTest::TearDown();
  }
  void Text(WORD item, const char *text) {
    // Zeroed and larger than these texts, because an item copies its whole size from the address
    // given and not just up to the NUL.
    char value[600] = {};
    std::strncpy(value, text, sizeof value - 1);
    ItemSetValue(context_, item, reinterpret_cast<ULONG_PTR>(value));
  }
  // Stamp 0 a text stamp on all pages, stamp 1 an image stamp on pages
  // 2-5, stamp 2 another text stamp whose text would break its quotes.
  void SaveStamps() {
    ItemSetValue(context_, 117, 1);
    Text(949, "CONFIDENTIAL");
    Text(965, "Courier");
    ItemSetValue(context_, 961, 0);
    ItemSetValue(context_, 955, 1);
    // The page range 2 to 5 is stored although 961 is 0 here. The expected block for stamp 0 shows
    // WMKPAGE = ALL and no start or end page, while stamp 1 inherits the range and prints it.
    for (auto [item, value] : {std::pair<WORD, ULONG_PTR>{957, 40}, {964, 45}, {966, 72}, {968, 255}, {969, 0},
                               {970, 10}, {962, 2}, {963, 5}, {972, 150}, {959, 4}, {958, 1}, {971, 3}})
      ItemSetValue(context_, item, value);
    ASSERT_TRUE(StampSave(context_, 0));
    ItemSetValue(context_, 117, 2);
    Text(950, "C:\\logo.bmp");
    ItemSetValue(context_, 961, 1);
    ItemSetValue(context_, 955, 0);
    ItemSetValue(context_, 959, 64);
    ASSERT_TRUE(StampSave(context_, 1));
    // Only what differs from stamp 0 is set again. Density 40, angle 45, the font and the colours
    // carry over, which is why the two expected text blocks agree in those rows.
    ItemSetValue(context_, 117, 1);
    ItemSetValue(context_, 961, 0);
    ItemSetValue(context_, 955, 1);
    ItemSetValue(context_, 959, 0);
    ItemSetValue(context_, 958, 0);
    // The expected text is A'BC: the double quote becomes a single one, and the tab and the 0x01
    // are dropped.
    Text(949, "A\"B\tC\x01");
    ASSERT_TRUE(StampSave(context_, 2));
  }
  std::string List(int32_t kind) {
    int32_t needed = -1;
    const int32_t sized = ExcGetWaterMarkList(h_, kind, 0, nullptr, &needed);
    // A size query returns 1 when there is something to fetch and 0 for an empty list.
    EXPECT_EQ(sized, needed > 0 ? 1 : 0);
    if (needed <= 0) return "";
    std::string list(static_cast<size_t>(needed), '\x7F');
    EXPECT_EQ(ExcGetWaterMarkList(h_, kind, needed, list.data(), &needed), 0);
    return list;
  }
  ExcHandle *h_ = nullptr;
  DriverContext *context_ = nullptr;
};

TEST_F(ExcWatermarkTest, StampsByKind) {
  EXPECT_EQ(List(0), "");
  SaveStamps();
  const std::string common = "@PJL SET WMKORDER = PAPER \r\n";
  const std::string text0 = "@PJL SET WMKTEXT = \"CONFIDENTIAL\"\r\n@PJL SET WMKPAGE = ALL\r\n" + common +
                            "@PJL SET WMKPOSITION = TOPRIGHT\r\n"
                            "@PJL SET WMKOPAQUE = ON\r\n@PJL SET WMKDENSITY = 40\r\n@PJL SET WMKEFFECT = FRAME\r\n"
                            "@PJL SET WMKANGLE = 45\r\n"
                            "@PJL SET WMKFONT = \"Courier\"\r\n@PJL SET WMKPOINT = 72\r\n@PJL SET WMKFONTSTYLE = BOLDITALIC\r\n"
                            "@PJL SET WMKCOLORR = 255\r\n@PJL SET WMKCOLORG = 0\r\n@PJL SET WMKCOLORB = 10\r\n";
  const std::string text2 = "@PJL SET WMKTEXT = \"A'BC\"\r\n@PJL SET WMKPAGE = ALL\r\n" + common +
                            "@PJL SET WMKPOSITION = CENTER\r\n"
                            "@PJL SET WMKOPAQUE = ON\r\n@PJL SET WMKDENSITY = 40\r\n@PJL SET WMKEFFECT = OFF\r\n"
                            "@PJL SET WMKANGLE = 45\r\n"
                            "@PJL SET WMKFONT = \"Courier\"\r\n@PJL SET WMKPOINT = 72\r\n@PJL SET WMKFONTSTYLE = BOLDITALIC\r\n"
                            "@PJL SET WMKCOLORR = 255\r\n@PJL SET WMKCOLORG = 0\r\n@PJL SET WMKCOLORB = 10\r\n";
  // One NUL ends each block and another closes the list, so the last block is followed by two. The
  // image stamp between the two text stamps is skipped.
  EXPECT_EQ(List(0), text0 + std::string(1, '\0') + text2 + std::string(2, '\0'));
  const std::string image1 = "@PJL SET WMKIMAGE = \"C:\\logo.bmp\"\r\n@PJL SET WMKPAGE = RANGE\r\n"
                             "@PJL SET WMKSTARTPAGE = 2\r\n@PJL SET WMKENDPAGE = 5\r\n" +
                             common + "@PJL SET WMKPOSITION = REPEAT\r\n@PJL SET WMKOPAQUE = OFF\r\n@PJL SET WMKSCALE = 150\r\n";
  EXPECT_EQ(List(1), image1 + std::string(2, '\0'));
  // Kind 7 selects the image stamps just as 1 does.
  EXPECT_EQ(List(7), image1 + std::string(2, '\0'));
  // The context's devmode part comes back as it was.
  EXPECT_EQ(ItemGetValue(context_, 117), 1u);
  // One byte short copies nothing.
  std::string small(image1.size() + 1, '\x7F');
  int32_t needed = 0;
  EXPECT_EQ(ExcGetWaterMarkList(h_, 1, int32_t(small.size()), small.data(), &needed), 1);
  EXPECT_EQ(needed, int32_t(small.size()) + 1);
  EXPECT_EQ(small, std::string(small.size(), '\x7F'));
}

}  // namespace
}  // namespace vorntest
