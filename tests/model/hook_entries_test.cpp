#include <gtest/gtest.h>

#include "../settings/core_context_fixture.h"
#include "model/hook_modules.h"
#include "settings/hook_dispatch.h"

namespace {

using HookEntries = coretest::ContextTest;

TEST_F(HookEntries, ChapterModuleClaimsPassItems) {
  struct Case {
    DWORD code;
    WORD item;
    DWORD flag;
  } cases[] = {{HOOK_EVT_STORE_ITEM, 7, 1},     {HOOK_EVT_LOAD_ITEM, 1015, 1}, {HOOK_EVT_LOAD_ITEM, 1016, 0},
               {HOOK_EVT_STORE_ITEM, 1029, 0},  {HOOK_EVT_STORE_ITEM, 1030, 1}, {HOOK_EVT_SECTION_ITEM, 1030, 1},
               {HOOK_EVT_SECTION_ITEM, 1038, 1}, {HOOK_EVT_SECTION_ITEM, 1029, 0}, {HOOK_EVT_SECTION_ITEM, 1039, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " item " << c.item);
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, c.item);
    ASSERT_NE(d, nullptr);
    if (c.code == HOOK_EVT_SECTION_ITEM) {
      HookSectionItemEvent event{d, 0};
      HookBroadcastEvent(context, c.code, &event);
      EXPECT_EQ(event.skip, c.flag);
    } else {
      HookPassItemEvent event{2, d, 0};
      HookBroadcastEvent(context, c.code, &event);
      EXPECT_EQ(event.claimed, c.flag);
    }
  }
}

TEST_F(HookEntries, LimitModuleCopiesAndJudges) {
  Set(12, 5);
  Set(411, 0);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1445), 0u);
  HookBroadcastCommand(context, HOOK_CMD_COPIES_TO_SEPARATION);
  EXPECT_EQ(Get(411), 5u);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1445), 0u);
  Set(411, 6);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1445), 1u);
  Set(12, 0xFFFF);  // -1 as a 16-bit signed count
  EXPECT_EQ(HookGetVirtualItemValue(context, 1445), 1u);
  for (WORD item : {1301, 1332, 1340, 1349, 1446, 1460, 1461}) EXPECT_EQ(HookGetVirtualItemValue(context, item), 0u) << item;
}

}  // namespace
