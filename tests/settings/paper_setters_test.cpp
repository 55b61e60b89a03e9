// Paper application (standard, rejected, free size, over-size, same as
// input), resolution syncs with the balance macro, and duplex derivation.
#include <gtest/gtest.h>

#include "core_context_fixture.h"
#include "data/model_constants.h"
#include "model/paper_geometry.h"
#include "plat/spooler.h"
#include "settings/paper_setters.h"
#include "storage/saved_lists.h"

namespace {

class PaperSetters : public coretest::ContextTest {
 protected:
  DEVMODEW *Dm() { return reinterpret_cast<DEVMODEW *>(context->settings); }
  // Reads n items with consecutive ids. Items 40 to 45 hold the input paper's length, width,
  // printable height, printable width, left and top; 47 to 52 hold the same for the output paper.
  std::vector<DWORD> Items(WORD first, int n) {
    std::vector<DWORD> v;
    for (int i = 0; i < n; ++i) v.push_back(Get(WORD(first + i)));
    return v;
  }
};

TEST_F(PaperSetters, StandardPaperTakesTheModelsArea) {
  Set(8, 9);
  ASSERT_TRUE(DmApplyPaperSize(9, 8, context, nullptr));
  PaperRect area{};
  PaperSize size{};
  // The expected figures are looked up through the option id of item 8, so no model-specific size
  // is written into the test.
  ASSERT_EQ(MdGetPaperArea(context, &area, &size, WORD(ItemGetOptionId(context, 8))), 1);
  EXPECT_EQ(Items(40, 6), (std::vector<DWORD>{DWORD(size.length), DWORD(size.width), DWORD(area.bottom - area.top),
                                                DWORD(area.right - area.left), DWORD(area.left), DWORD(area.top)}));
  EXPECT_EQ(Dm()->dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), DWORD(DM_PAPERSIZE));
  EXPECT_EQ(Get(85), 0u);
}

TEST_F(PaperSetters, RejectedPaperChangesNothingButTheOverSizeFlag) {
  DmApplyPaperSize(9, 8, context, nullptr);
  // The flag starts at 1 so that the 0 at the end proves the rejected call cleared it.
  Set(85, 1);
  const std::vector<DWORD> before = Items(40, 6);
  const DEVMODEW dm = *Dm();
  EXPECT_FALSE(DmApplyPaperSize(12345, 8, context, nullptr));
  EXPECT_EQ(Items(40, 6), before);
  EXPECT_EQ(Dm()->dmPaperLength, dm.dmPaperLength);
  EXPECT_EQ(Dm()->dmPaperWidth, dm.dmPaperWidth);
  EXPECT_EQ(Dm()->dmFields, dm.dmFields);
  EXPECT_EQ(Get(85), 0u);
}

TEST_F(PaperSetters, FreeSizeTooLongForTheDevmodeFields) {
  // Limits wide enough for a 140-inch slot.
  context->constants->slot[kMcUserPaperMaxLength].value = 200 * 1200;
  FreeSizeLoadAll(context);
  context->work->freeSizes[0].width = 10 * 1200;
  // Slots count in 1/1200 inch. At 600 dots per inch (item 38), 140 inches become 140 * 600 =
  // 84000 in item 40, but in tenths of a millimetre they are 35560, past the 32767 a devmode SHORT
  // can hold. The devmode then carries neither the sizes nor their field bits, and item 85 is set.
  context->work->freeSizes[0].length = 140 * 1200;
  Set(38, 600);
  Set(8, 384);
  EXPECT_TRUE(DmApplyPaperSize(384, 8, context, nullptr));
  EXPECT_EQ(Get(85), 1u);
  EXPECT_EQ(Dm()->dmPaperLength, 0);
  EXPECT_EQ(Dm()->dmPaperWidth, 0);
  EXPECT_EQ(Dm()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
  EXPECT_EQ(Get(40), 140u * 600);
  EXPECT_EQ(Get(41), 10u * 600);
  // A slot that fits: the devmode carries it in tenths of a millimetre.
  context->work->freeSizes[0].length = 12 * 1200;
  EXPECT_TRUE(DmApplyPaperSize(384, 8, context, nullptr));
  EXPECT_EQ(Get(85), 0u);
  EXPECT_EQ(Dm()->dmPaperLength, 3048);
  EXPECT_EQ(Dm()->dmPaperWidth, 2540);
  EXPECT_EQ(Dm()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH));
}

TEST_F(PaperSetters, OrientedTwinSwapsAFreeSizeInLandscape) {
  FreeSizeLoadAll(context);
  context->work->freeSizes[1].width = 4 * 1200;
  context->work->freeSizes[1].length = 6 * 1200;
  Set(38, 600);
  // Slot 1 is 4 by 6 inches. With item 7 at 2 the oriented call stores 2400 as length and 3600 as
  // width, while the plain call keeps the slot unswapped, with length 3600.
  Set(7, 2);
  DmApplyPaperSizeOriented(385, 8, context, nullptr);
  EXPECT_EQ(Get(40), 4u * 600);
  EXPECT_EQ(Get(41), 6u * 600);
  DmApplyPaperSize(385, 8, context, nullptr);
  EXPECT_EQ(Get(40), 6u * 600);
}

TEST_F(PaperSetters, SameAsInputOutputPaper) {
  // Input 9: the output items are those of paper 9.
  Set(8, 9);
  DmApplyPaperSize(9, 8, context, nullptr);
  DmApplyOutPaperSize(9, 46, context, nullptr);
  const std::vector<DWORD> a4 = Items(47, 6);
  // Cleared first, so the match below can't be left over from the call for paper 9.
  for (WORD id = 47; id <= 52; ++id) Set(id, 0);
  DmApplyOutPaperSize(1024, 46, context, nullptr);
  EXPECT_EQ(Items(47, 6), a4);
  // Input 384: a copy of the input items.
  FreeSizeLoadAll(context);
  context->work->freeSizes[0].width = 5 * 1200;
  context->work->freeSizes[0].length = 7 * 1200;
  Set(8, 384);
  DmApplyPaperSize(384, 8, context, nullptr);
  DmApplyOutPaperSize(1024, 46, context, nullptr);
  EXPECT_EQ(Items(47, 6), Items(40, 6));
}

TEST_F(PaperSetters, ResolutionSyncsAndBalanceMacro) {
  // 500 maps to 18 like 1200, while 300 and 600 map to 17, so the macro doesn't simply grow with
  // the resolution.
  struct Case {
    SHORT quality;
    DWORD macro;
  } cases[] = {{1200, 18}, {600, 17}, {300, 17}, {500, 18}};
  Set(176, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.quality);
    Dm()->dmPrintQuality = c.quality;
    DmSyncResolutionFromQuality(nullptr, context);
    EXPECT_EQ(Dm()->dmYResolution, c.quality);
    EXPECT_EQ(Get(38), DWORD(c.quality));
    EXPECT_EQ(Get(39), DWORD(c.quality));
    EXPECT_EQ(Get(178), c.macro);
  }
  // The other direction: only item 38 is set, and item 39 and both devmode fields must move from
  // the loop's last value, 500, to 300.
  Set(38, 300);
  DmSyncResolutionFromItems(nullptr, context);
  EXPECT_EQ(Dm()->dmPrintQuality, 300);
  EXPECT_EQ(Dm()->dmYResolution, 300);
  EXPECT_EQ(Get(39), 300u);
}

TEST_F(PaperSetters, DuplexDerivation) {
  struct Case {
    DWORD on, custom, type;
    // Rows that should be forced to simplex start at 2 to show a real write; the custom-switch row
    // starts at 1 and has to stay there. Type 1 gives 3 for orientation 1 and 2 for orientation 2,
    // and type 2 the reverse.
    SHORT orientation, before, expected;
  } cases[] = {
      {0, 0, 1, 1, 2, 1},  // switch off: simplex
      {1, 1, 1, 1, 1, 1},  // custom switch keeps a simplex value
      {1, 0, 0, 1, 2, 1},  // no binding type
      {1, 0, 1, 1, 1, 3},  {1, 0, 1, 2, 1, 2},    // long-edge types
      {1, 0, 17, 1, 1, 3}, {1, 0, 20, 2, 1, 2},
      {1, 0, 2, 1, 1, 2},  {1, 0, 2, 2, 1, 3},    // other types
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.on << c.custom << " type " << c.type << " o" << c.orientation);
    Set(58, c.on);
    Set(1503, c.custom);
    Set(94, c.type);
    Dm()->dmOrientation = c.orientation;
    Dm()->dmDuplex = c.before;
    DmDeriveDuplex(nullptr, context);
    EXPECT_EQ(Dm()->dmDuplex, c.expected);
  }
}

TEST_F(PaperSetters, AccessorsAndWatermark) {
  DmSetPrintQuality(context, 300);
  EXPECT_EQ(DmGetPrintQuality(context), 300);
  DmSetDstResolutionW(context, 1200);
  DmSetDstResolutionH(context, 600);
  EXPECT_EQ(DmGetDstResolutionW(context), 1200u);
  EXPECT_EQ(DmGetDstResolutionH(context), 600u);
  // With item 60 at 0 there is no watermark and the id is -1; at 1 the id comes from item 118.
  Set(60, 0);
  EXPECT_EQ(DmCurrentWatermarkId(context), -1);
  Set(60, 1);
  Set(118, 3);
  EXPECT_EQ(DmCurrentWatermarkId(context), 3);
  EXPECT_EQ(LockResolutionLimit(context), 0u);
  EXPECT_TRUE(IsFreeSizePaperId(256));
  EXPECT_TRUE(IsFreeSizePaperId(393));
  EXPECT_FALSE(IsFreeSizePaperId(9));
  Set(8, 386);
  // Slots are counted from paper id 384, so 386 is slot 2. Output paper 1024 means same as input
  // and has no slot of its own, hence -1.
  EXPECT_EQ(FreeSizeSlotOfPaper(context), 2);
  Set(46, 1024);
  EXPECT_EQ(FreeSizeSlotOfOutPaper(context), -1);
}

}  // namespace
