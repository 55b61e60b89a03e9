// Resolution fallback by load-share mode, scaling, poster and lock.
#include <gtest/gtest.h>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "model_context_fixture.h"
#include "model/caps_resolutions.h"
#include "model/resolution_fallback.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

class Fallback : public vorntest::ModelContextTest {
 protected:
  DEVMODEW *Dm() { return reinterpret_cast<DEVMODEW *>(context->settings); }
  void Set(WORD id, DWORD v) { ItemSetValue(context, id, v); }
  DWORD Get(WORD id) { return DWORD(ItemGetValue(context, id)); }
  // A free-size paper of that length (1/1200 inch) as the input paper.
  void UseLongPaper(LONG length) {
    context->constants->slot[kMcUserPaperMaxLength].value = 100 * 1200;
    FreeSizeLoadAll(context);
    context->work->freeSizes[0].width = 8 * 1200;
    context->work->freeSizes[0].length = length;
    Dm()->dmPaperSize = 384;
    Dm()->dmFields &= ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
};

TEST_F(Fallback, LoadShareModesAndQuality) {
  // At 1200 dpi one dot is 1/1200 inch: 30709 dots are one more than the
  // narrow range, within the wide one.
  struct Case {
    SHORT quality;
    DWORD loadShare, outPaper;
    LONG length;
    SHORT answer;
  } cases[] = {
      {600, 16, 1024, 40000, 0},    // 600 dpi always fits
      {1200, 16, 384, 30708, 0},    // narrow range, at the limit
      {1200, 16, 384, 30709, 600},  // one dot beyond
      {1200, 0, 384, 30709, 0},     // wide range
      {1200, 2, 1024, 32124, 0},    // wide range, same as input: the source decides
      {1200, 1, 1024, 32125, 600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.quality << " mode " << c.loadShare << " length " << c.length);
    UseLongPaper(c.length);
    Dm()->dmPrintQuality = c.quality;
    Set(227, c.loadShare);
    Set(46, c.outPaper);
    Set(55, 0);
    Set(56, 0);
    EXPECT_EQ(ResolutionFallback(context, 0), c.answer);
    EXPECT_EQ(Get(38), DWORD(c.quality));  // re-derived from the quality
  }
}

TEST_F(Fallback, ScaledAndPosterSourceWithinTheNarrowRange) {
  struct Case {
    DWORD scaleOn, scaleType, scaleH, scaleV, nupOn, kind, type;
    DWORD width, length;
    BOOL fits;
  } cases[] = {
      {1, 1, 200, 50, 0, 0, 0, 16000, 10000, FALSE},  // zoom 200 %: 32000 wide
      {1, 1, 150, 50, 0, 0, 0, 16000, 10000, TRUE},   // zoom uses the horizontal factor both ways
      {1, 3, 100, 400, 0, 0, 0, 10000, 8000, FALSE},  // independent: 32000 long
      {1, 2, 400, 400, 0, 0, 0, 16000, 10000, TRUE},  // fit to paper: no scaling
      {0, 0, 0, 0, 1, 9, 32769, 10000, 14000, TRUE},  // poster of 2: the width doubles
      {0, 0, 0, 0, 1, 9, 32769, 16000, 16000, FALSE}, // equal sides: the length doubles
      {0, 0, 0, 0, 1, 9, 32770, 10000, 14000, TRUE},  // poster of 4: both times 2
      {0, 0, 0, 0, 1, 9, 32771, 10000, 14000, FALSE}, // poster of 9: both times 3
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.scaleType << "/" << c.type << " " << c.width << "x" << c.length);
    Set(55, c.scaleOn);
    Set(87, c.scaleType);
    Set(89, c.scaleH);
    Set(90, c.scaleV);
    Set(56, c.nupOn);
    Set(91, c.kind);
    Set(92, c.type);
    Set(41, c.width);
    Set(40, c.length);
    EXPECT_EQ(ResolutionScaledPaperFits(context), c.fits);
  }
}

TEST_F(Fallback, LockOverridesTheQuality) {
  Set(10425, 1);  // the resolution lock
  Set(10434, 1);  // 300 dpi
  UseLongPaper(40000);
  Dm()->dmPrintQuality = 1200;
  Set(227, 16);
  EXPECT_EQ(ResolutionFallback(context, 0), 0);
  EXPECT_EQ(Dm()->dmPrintQuality, 300);
  // A locked code without a row: the lock does not take part.
  Set(10434, 999);
  ASSERT_EQ(ResolutionRowById(999), nullptr);
  Dm()->dmPrintQuality = 1200;
  EXPECT_EQ(ResolutionFallback(context, 0), 600);
  EXPECT_EQ(Dm()->dmPrintQuality, 1200);
}

TEST_F(Fallback, MinimumModeAndTheConditionItem) {
  UseLongPaper(40000);
  Dm()->dmPrintQuality = 1200;
  Set(227, 16);
  EXPECT_EQ(ResolutionFallbackMin(context, 0), 600);
  Dm()->dmPrintQuality = 600;
  EXPECT_EQ(ResolutionFallbackMin(context, 0), 0);
}

TEST(ResolutionTable, Lookups) {
  EXPECT_EQ(ResolutionRowById(0), nullptr);
  ASSERT_NE(ResolutionRowById(4), nullptr);
  EXPECT_EQ(ResolutionRowById(4)->xDpi, 1200);
  EXPECT_EQ(ResolutionIdOf(600, 600), 3);
  EXPECT_EQ(ResolutionIdOf(0, 600), 0);
  EXPECT_EQ(ResolutionIdOf(600, 300), 0);
  EXPECT_EQ(ResolutionIdOfX(300), 1);
  EXPECT_EQ(ResolutionIdOfX(999), 0);
  EXPECT_EQ(ResolutionNextIdOfX(600, 3), 17);
  EXPECT_EQ(ResolutionNextIdOfX(600, 23), 0);
  EXPECT_EQ(ResolutionNextIdOfX(600, 999), 0);
}

}  // namespace
