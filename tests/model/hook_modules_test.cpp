/*
 * Checks the parts of the hook modules that need no driver context. It compares the module table
 * with the expected handlers, calls the limit module's event hook directly with a null context,
 * and tests the feature switches and the support masks bit by bit.
 */
#include <gtest/gtest.h>

#include "model/feature_switches.h"
#include "model/hook_modules.h"

namespace {

TEST(HookModules, TableRows) {
  LONG count = 0;
  const HookModule *rows = HookGetModuleTable(&count);
  // The row constants index this table, so the count is checked before any row is read.
  ASSERT_EQ(count, 10);
  for (LONG i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].state, nullptr);
    EXPECT_EQ(rows[i].message, HookMessageNone);
    EXPECT_NE(rows[i].command, nullptr);
    EXPECT_NE(rows[i].event, nullptr);
    // Only the chapter row asks for state memory; its state pointer is still null in the table.
    EXPECT_EQ(rows[i].stateSize, i == HOOK_ROW_CHAPTER ? 8u : 0u);
  }
  EXPECT_EQ(rows[HOOK_ROW_PRESETS].command, HookCommandNone);
  EXPECT_EQ(rows[HOOK_ROW_STAMPS].command, StampCommandHook);
  EXPECT_EQ(rows[HOOK_ROW_CMM].event, CmmEventHook);
  EXPECT_EQ(rows[HOOK_ROW_CUSTOM_SIZE].event, CustomSizeEventHook);
  EXPECT_EQ(rows[HOOK_ROW_CHAPTER].command, ChapterCmdHook);
  EXPECT_EQ(rows[HOOK_ROW_TRUETYPE].event, TrueTypeEventHook);
  EXPECT_EQ(rows[HOOK_ROW_LOCK].command, LockCommandHook);
  EXPECT_EQ(rows[HOOK_ROW_LIMIT].event, LimitEventHook);
  EXPECT_EQ(HookGetModuleTable(nullptr), rows);
}

TEST(HookModules, LimitModuleAnswersItsWordEvents) {
  HookWordEvent word{0};
  EXPECT_NE(LimitEventHook(nullptr, HOOK_EVT_STANDARD_PAPER_CLASS, &word, nullptr), 0u);
  EXPECT_EQ(word.word, 1u);
  word.word = 0;
  EXPECT_NE(LimitEventHook(nullptr, HOOK_EVT_OPTION_ANSWER, &word, nullptr), 0u);
  EXPECT_EQ(word.word, 1u);
  int dummy;
  // Starts at a real address so that the null found afterwards must have been written by the hook.
  HookPointerEvent pointer{&dummy};
  EXPECT_NE(LimitEventHook(nullptr, HOOK_EVT_LIST_RESOLUTIONS, &pointer, nullptr), 0u);
  EXPECT_EQ(pointer.word, nullptr);
  EXPECT_EQ(LimitEventHook(nullptr, HOOK_EVT_LIST_PAPERS_BINS, &pointer, nullptr), 0u);
  EXPECT_EQ(LimitEventHook(nullptr, HOOK_EVT_HISTORY_PUSH, nullptr, nullptr), 0u);
}

TEST(HookModules, FeatureSwitches) {
  for (WORD f = 0; f <= 5; ++f) EXPECT_TRUE(CfgIsFeatureOn(f)) << f;
  for (WORD f : {6, 7, 100, 0xFFFF}) EXPECT_FALSE(CfgIsFeatureOn(f)) << f;
  for (DWORD f = 0; f < 128; ++f) {
    bool on = f == 2 || f == 7 || f == 11 || f == 13 || f == 14 || f == 20;
    EXPECT_EQ(BuildFeatureEnabled(f), on ? TRUE : FALSE) << f;
  }
  EXPECT_FALSE(BuildFeatureEnabled(1000));
  // The word holds the same switches as bits: 0x106884 has bits 2, 7, 11, 13, 14 and 20 set.
  EXPECT_EQ(BuildFeatureWords()[0], 0x106884u);
}

int CountBits(const BYTE *mask) {
  int n = 0;
  for (size_t i = 0; i < API_SUPPORT_MASK_BYTES; ++i) n += __builtin_popcount(mask[i]);
  return n;
}

// Ids start at 1 and fill each byte from the top bit. Id 10 is byte 1, mask 0x40. An id of 0 would
// give a negative shift.
bool HasId(const BYTE *mask, int id) { return (mask[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) != 0; }

TEST(HookModules, SupportMasks) {
  const BYTE *caps = ApiBuildSupportMasks(0);
  EXPECT_EQ(CountBits(caps), 149);
  EXPECT_EQ(caps[0], 0xFF);  // ids 1-8, id 1 in the top bit
  for (int id : {1, 57, 60, 67, 69, 80, 81, 82, 127, 257, 272, 274, 282}) EXPECT_TRUE(HasId(caps, id)) << id;
  for (int id : {58, 59, 68, 128, 256, 273, 283}) EXPECT_FALSE(HasId(caps, id)) << id;

  const BYTE *settings = ApiBuildSupportMasks(1);
  EXPECT_EQ(CountBits(settings), 89);
  for (int id : {1, 36, 38, 43, 45, 52, 53, 54, 79, 257, 262, 264, 269}) EXPECT_TRUE(HasId(settings, id)) << id;
  for (int id : {37, 44, 80, 263, 270}) EXPECT_FALSE(HasId(settings, id)) << id;
  // Kind 7 returns the very same table as kind 1, so the pointers are compared and not the
  // contents.
  EXPECT_EQ(ApiBuildSupportMasks(7), settings);
  EXPECT_NE(caps, settings);
}

}  // namespace
