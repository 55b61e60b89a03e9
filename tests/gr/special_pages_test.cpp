// The special-page switches and their saved values, the glyph-cache reset
// and the selection of no clip.
#include <gtest/gtest.h>

#include "clip_cache.h"
#include "clip_select.h"
#include "gr_device_fixture.h"
#include "glyph_cache.h"
#include "model_context_fixture.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "special_pages.h"

namespace {

class SpecialPagesTest : public vorntest::ModelContextTest {
 protected:
  DWORD Item(WORD id) { return DWORD(ItemGetValue(context, id)); }
  DEVMODEW *Devmode() { return reinterpret_cast<DEVMODEW *>(context->settings); }
};

// Item 61 is cleared when the devmode does not mark dmCollate as valid, even if dmCollate is 1.
// With the field marked, 1 sets the item, while 0 leaves it as it was: the last two cases start at
// 1 and 0 and stay there.
TEST_F(SpecialPagesTest, CollationFollowsTheDevmode) {
  struct Case {
    bool collateField;
    SHORT collate;
    DWORD before, after;
  } cases[] = {{false, 1, 1, 0}, {true, 1, 0, 1}, {true, 0, 1, 1}, {true, 0, 0, 0}};
  for (const Case &c : cases) {
    ItemSetValue(context, 61, c.before);
    if (c.collateField) {
      // 0x8000 is DM_COLLATE, the bit that says dmCollate holds a value.
      Devmode()->dmFields |= 0x8000;
    } else {
      Devmode()->dmFields &= ~DWORD(0x8000);
    }
    Devmode()->dmCollate = c.collate;
    GrApplySpecialPageItems(context);
    EXPECT_EQ(Item(61), c.after) << c.collateField << " " << c.collate << " " << c.before;
  }
}

// The fit and standard-paper functions keep separate marks but obey the same rules, so one loop
// runs both sets. Saving with 1 records the items and sets the mark, saving with 0 clears it, and
// a restore writes the items back only while the mark is set, without clearing it.
TEST_F(SpecialPagesTest, SavedValuesComeBackWhileTheMarkIsSet) {
  const WORD items[3] = {46, 55, 87};
  const DWORD before[3] = {Item(46), Item(55), Item(87)};
  struct Set {
    void (*save)(DriverContext *, int);
    void (*restore)(DriverContext *);
    DWORD (*saved)(DriverContext *);
    void (*mark)(DriverContext *, DWORD);
  } sets[] = {{GrSaveFitItems, GrRestoreFitItems, GrFitSaved, GrSetFitSaved},
              {GrSaveStdItems, GrRestoreStdItems, GrStdSaved, GrSetStdSaved}};
  for (const Set &s : sets) {
    s.save(context, 1);
    EXPECT_EQ(s.saved(context), 1u);
    // Picks a value that is sure to differ from the saved one, so that the restore has something
    // to undo.
    ItemSetValue(context, 55, before[1] ? 0 : 1);
    ItemSetValue(context, 87, 2);
    s.restore(context);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Item(items[i]), before[i]) << items[i];
    EXPECT_EQ(s.saved(context), 1u) << "the mark stays";
    s.save(context, 0);
    EXPECT_EQ(s.saved(context), 0u);
    ItemSetValue(context, 87, 2);
    s.restore(context);
    EXPECT_EQ(Item(87), 2u) << "nothing comes back without the mark";
    // The restore without a mark left item 87 at 2, so it is put back by hand; the next set
    // compares with the same starting values.
    ItemSetValue(context, 87, before[2]);
    s.mark(context, 1);
    EXPECT_EQ(s.saved(context), 1u);
    s.mark(context, 0);
  }
  // Without a context nothing happens and the marks read 0.
  GrSaveFitItems(nullptr, 1);
  GrRestoreStdItems(nullptr);
  GrApplySpecialPageItems(nullptr);
  EXPECT_EQ(GrFitSaved(nullptr), 0u);
  EXPECT_EQ(GrStdSaved(nullptr), 0u);
}

TEST_F(SpecialPagesTest, SwitchesApplyOnlyToFreeSizeOutputPaper) {
  // Both marks start set so that a function that wrongly acts on paper 9 would show by clearing
  // one.
  context->work->fitMark = 1;
  context->work->stdMark = 1;
  ItemSetValue(context, 46, 9);
  GrApplyRegionalFit(context);
  GrApplyStandardPaper(context);
  EXPECT_EQ(context->work->fitMark, 1u) << "untouched outside 1024-1028";
  EXPECT_EQ(context->work->stdMark, 1u);
  // A free size without the fit rule: the fit is not applied and forgets
  // its values; the standard paper takes over and keeps the user's.
  ItemSetValue(context, 383, 0);
  ItemSetValue(context, 46, 1024);
  ItemSetValue(context, 55, 0);
  GrApplyRegionalFit(context);
  EXPECT_EQ(context->work->fitMark, 0u);
  GrApplyStandardPaper(context);
  EXPECT_EQ(context->work->stdMark, 1u);
  // The first saved slot belongs to item 46, the paper, so the restore below must give 1024 again
  // whatever the switch made of it.
  EXPECT_EQ(context->work->stdSaved[0], 1024u);
  GrRestoreStdItems(context);
  EXPECT_EQ(Item(46), 1024u);
}

class GlyphAndClipTest : public grtest::GrDeviceTest {};

// Builds chains of three entries in three buckets, each new entry becoming the head and pointing
// to the one before. They come from the device's own heap because the reset frees them there.
TEST_F(GlyphAndClipTest, ResetFreesEveryEntryAndMovesTheGenerationOn) {
  for (int bucket : {0, 5, 1023}) {
    for (int n = 0; n < 3; ++n) {
      auto *e = static_cast<GlyphCacheEntry *>(GrHeapAlloc(device_->Heap, sizeof(GlyphCacheEntry)));
      *e = {7, device_->GlyphGeneration, WORD(n), static_cast<GlyphCacheEntry *>(device_->GlyphCache[bucket]), 2};
      device_->GlyphCache[bucket] = e;
      device_->GlyphCount += 1;
    }
  }
  // The highest value of a SHORT, so the first reset has to wrap to -32768. The second finds an
  // empty cache and still moves on, to -32767.
  device_->GlyphGeneration = 32767;
  GrGlyphCacheReset(device_);
  for (void *head : device_->GlyphCache) EXPECT_EQ(head, nullptr);
  EXPECT_EQ(device_->GlyphCount, 0);
  EXPECT_EQ(device_->GlyphGeneration, SHORT(-32768));
  GrGlyphCacheReset(device_);
  EXPECT_EQ(device_->GlyphGeneration, SHORT(-32767));
}

// A nonzero Kind stands for a clip in force. Selecting no clip then sends a reset record and sets
// Kind to 0, which is why a further call has nothing to send.
TEST_F(GlyphAndClipTest, NoClipResetsAClipInForceOnce) {
  device_->ClipState = GrClipCacheCreate(device_);
  ASSERT_NE(device_->ClipState, nullptr);
  EXPECT_EQ(GrSetClip(device_, nullptr), 0);
  EXPECT_EQ(Buffer()->Count, 0) << "no clip in force: nothing sent";
  device_->ClipState->Kind = 1;
  EXPECT_EQ(GrSetClip(device_, nullptr), 0);
  EXPECT_EQ(device_->ClipState->Kind, 0);
  EXPECT_EQ(GrSetClip(device_, nullptr), 0);
  const std::vector<uint8_t> records = grtest::RecordStream(Flushed());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], 0x37) << "one clip reset record";
  EXPECT_EQ(Buffer()->Count, 0);
  // The test made this cache itself, so it frees it and clears the pointer before the fixture
  // takes the device down.
  GrClipCacheFree(device_, device_->ClipState);
  device_->ClipState = nullptr;
}

}  // namespace
