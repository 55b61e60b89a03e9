/*
 * Tests the settings history, the item table snapshot and the hook modules of a context. A push
 * saves the current settings, and a pop either puts them back or drops them, while a recording
 * handler in hook row 0 notes the events sent. Broadcast events visit the modules in order until
 * one returns nonzero, so the recorder returns 0 to stay out of the way.
 */
#include <vector>

#include "core_context_fixture.h"
#include "model/hook_modules.h"
#include "settings/change_masks.h"
#include "settings/hook_dispatch.h"
#include "settings/settings_history.h"

namespace {

// Global because the handler is a plain function without access to the fixture. It outlives each
// test, so SetUp clears it.
std::vector<DWORD> gEvents;

DWORD RecordEvent(DriverContext *, DWORD code, void *, void *) {
  gEvents.push_back(code);
  return 0;
}

class SettingsHistory : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    gEvents.clear();
    // Listen in row 0 of this context's own module copy.
    ASSERT_NE(context->work->hookModules, nullptr);
    context->work->hookModules[0].event = RecordEvent;
  }
};

constexpr WORD kCopies = 12;      // dmCopies
constexpr WORD kScaleType = 87;   // qdmScaleType

TEST_F(SettingsHistory, PushChangePopRestoresValueAndMask) {
  Set(kCopies, 3);
  ChangeMaskSet(context, 0x20001);
  // Set has marked the context as changed; clearing this before the push lets the pop prove that
  // it restores 0.
  context->work->dirty = 0;
  HistoryPush(context);

  Set(kCopies, 7);
  ChangeMaskSet(context, 0x10002);
  EXPECT_EQ(context->work->dirty, 1u);
  // The low two flag bits hold the change marks; a plain Set leaves 1 there.
  EXPECT_EQ(ItemFindDescriptor(context, kCopies)->flags & 3, 1u);

  HistoryPop(context, TRUE);
  EXPECT_EQ(Get(kCopies), 3u);
  EXPECT_EQ(ChangeMaskGet(context), 0x20001u);
  EXPECT_EQ(context->work->dirty, 0u);
  EXPECT_EQ(ItemFindDescriptor(context, kCopies)->flags & 3, 0u);
  EXPECT_EQ(gEvents, (std::vector<DWORD>{HOOK_EVT_HISTORY_PUSH, HOOK_EVT_HISTORY_RESTORED}));
}

TEST_F(SettingsHistory, DiscardKeepsTheChange) {
  Set(kCopies, 3);
  HistoryPush(context);
  Set(kCopies, 7);
  HistoryPop(context, FALSE);
  EXPECT_EQ(Get(kCopies), 7u);
  // Dropping a level sends no restored event.
  EXPECT_EQ(gEvents, (std::vector<DWORD>{HOOK_EVT_HISTORY_PUSH}));
}

TEST_F(SettingsHistory, NestsThreeDeep) {
  for (DWORD v : {1u, 2u, 3u}) {
    Set(kCopies, v);
    HistoryPush(context);
  }
  // This value was never pushed, so the first pop replaces it with 3.
  Set(kCopies, 4);
  for (DWORD expected : {3u, 2u, 1u}) {
    HistoryPop(context, TRUE);
    EXPECT_EQ(Get(kCopies), expected);
  }
}

TEST_F(SettingsHistory, FourthPushLosesTheOldest) {
  for (DWORD v : {1u, 2u, 3u, 4u}) {
    Set(kCopies, v);
    HistoryPush(context);
  }
  // Three levels are kept: pushing 4 drops 1, the pops give 4, 3 and 2, and a further pop finds 2
  // again.
  for (DWORD expected : {4u, 3u, 2u, 2u}) {  // the last level repeats
    HistoryPop(context, TRUE);
    EXPECT_EQ(Get(kCopies), expected);
  }
}

TEST_F(SettingsHistory, SnapshotPutsDescriptorsBack) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kScaleType);
  uint64_t flags = d->flags;
  ItemTableCopy *copy = ItemTableSnapshot(context);
  ASSERT_NE(copy, nullptr);
  Set(kScaleType, 1);  // sets the change mark
  d->changeGroups = 0x100000;
  EXPECT_NE(d->flags, flags);
  ItemTableRestore(context, copy);
  EXPECT_EQ(d->flags, flags);
  EXPECT_EQ(d->changeGroups, 0u);
  // A null copy is accepted and changes nothing.
  ItemTableRestore(context, nullptr);
}

TEST_F(SettingsHistory, BroadcastStopsAtTheFirstAnswer) {
  HookWordEvent word{0};
  // Row 0 still has the recorder, which returns 0, so a later module gets to answer with 1.
  HookBroadcastEvent(context, HOOK_EVT_STANDARD_PAPER_CLASS, &word);
  EXPECT_EQ(word.word, 1u);
  // Row 0 answering hides the event from the limit module.
  context->work->hookModules[0].event = [](DriverContext *, DWORD code, void *record, void *) -> DWORD {
    if (code != HOOK_EVT_STANDARD_PAPER_CLASS) return 0;
    static_cast<HookWordEvent *>(record)->word = 5;
    return 1;
  };
  HookBroadcastEvent(context, HOOK_EVT_STANDARD_PAPER_CLASS, &word);
  EXPECT_EQ(word.word, 5u);
}

TEST_F(SettingsHistory, ModulesHaveTheirStateBlocks) {
  WorkArea *w = context->work;
  ASSERT_EQ(w->hookModuleCount, 10u);
  for (DWORD i = 0; i < w->hookModuleCount; ++i) {
    // Only the chapter row owns a state block; the other nine stay null.
    if (i == HOOK_ROW_CHAPTER) {
      ASSERT_NE(w->hookModules[i].state, nullptr);
      EXPECT_EQ(static_cast<BYTE *>(w->hookModules[i].state)[7], 0);
    } else {
      EXPECT_EQ(w->hookModules[i].state, nullptr) << i;
    }
  }
}

}  // namespace
