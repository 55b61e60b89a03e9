/*
 * Runs hook modules against a real driver context and checks the effects on items, events and the
 * ini file. Most cases set items first, then send an event or command through the dispatcher and
 * read the answer from the event structure or from another item. The stamp test calls its hook
 * directly and reads back the ini file. The font test puts a recorder in the last table row to see
 * whether the broadcast got that far.
 */
#include <gtest/gtest.h>

#include "../settings/core_context_fixture.h"
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "plat/files.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/work_area.h"

namespace {

using HookEntries = coretest::ContextTest;

TEST_F(HookEntries, ChapterModuleClaimsPassItems) {
  struct Case {
    DWORD code;
    WORD item;
    // Expected claimed or skip value. The cases sit on the edges of the ranges: storing claims
    // 1030 but not 1029, and sections skip 1030 and 1038 but neither 1029 nor 1039.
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
      // The event starts with its flag at 0, so a 1 can only come from a module.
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
  // Item 1445 turns to 1 when item 411 exceeds item 12: 5 against 5 gives 0, 6 against 5 gives 1.
  Set(411, 6);
  EXPECT_EQ(HookGetVirtualItemValue(context, 1445), 1u);
  Set(12, 0xFFFF);  // -1 as a 16-bit signed count
  EXPECT_EQ(HookGetVirtualItemValue(context, 1445), 1u);
  for (WORD item : {1301, 1332, 1340, 1349, 1446, 1460, 1461}) EXPECT_EQ(HookGetVirtualItemValue(context, item), 0u) << item;
}

TEST_F(HookEntries, StampResaveOnlyForAListedStamp) {
  std::u16string ini = GetDriverIniPath(context);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  std::u16string language = GetLanguageCodeCached(context);
  // With a count of 2 only stamps 0 and 1 are listed, so 2 and 3 must not be saved.
  ASSERT_TRUE(IniWriteString(language.c_str(), u"StampCount", u"2", ini.c_str()));
  auto saved = [&](int n) {
    std::u16string section = u"Stamp" + std::u16string(1, char16_t(u'0' + n)) + language;
    char16_t text[32] = {};
    // The default text tells a missing entry from a saved one.
    IniGetString(section.c_str(), u"qdmWmID", u"<none>", text, 32, ini.c_str());
    return std::u16string(text);
  };
  const struct {
    DWORD watermark;
    WORD stamp;
    bool saves;
  } cases[] = {{0, 1, false}, {1, 2, false}, {1, 3, false}, {1, 1, true}, {1, 0, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "watermark " << c.watermark << " stamp " << c.stamp);
    Set(60, c.watermark);
    Set(118, c.stamp);
    EXPECT_EQ(StampCommandHook(context, HOOK_CMD_STAMP_RESAVE, nullptr), 1u);
    EXPECT_EQ(saved(c.stamp), c.saves ? std::u16string(1, char16_t(u'0' + c.stamp)) : u"<none>");
  }
  // Saving a listed stamp again must leave the count as it was.
  char16_t count[8] = {};
  IniGetString(language.c_str(), u"StampCount", u"", count, 8, ini.c_str());
  EXPECT_EQ(std::u16string(count), u"2");
  EXPECT_EQ(StampCommandHook(context, 326, nullptr), 0u);
}

DWORD gLastRowEvent = 0;
DWORD RecordLastRow(DriverContext *, DWORD code, void *, void *) {
  gLastRowEvent = code;
  return 0;
}

TEST_F(HookEntries, TrueTypeDeviceFontChoice) {
  // The recorder returns 0 and stands in the last row, so it sees an event only if no earlier
  // module ended the broadcast.
  context->work->hookModules[HOOK_ROW_LIMIT].event = RecordLastRow;
  PageRecord sheet{}, dialog{};
  sheet.PageId = 1001;
  dialog.PageId = 4004;
  const struct {
    WORD controlId;
    DWORD callSrc;
    const PageRecord *page;
    // 0x7 is enable state 1 with hidden state 3. For control 2384 the broadcast ends early even
    // when the state stays 0xB and handled stays 0.
    uint16_t state;
    LONGLONG handled;
    bool reachesLast;
  } cases[] = {
      {2384, 0, &sheet, 0x7, 1, false},  {2384, 1, &dialog, 0x7, 1, false}, {2384, 0, nullptr, 0x7, 1, false},
      {2384, 1, &sheet, 0xB, 0, false},  {2384, 1, nullptr, 0xB, 0, false}, {2385, 0, &dialog, 0xB, 0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.controlId << " call source " << c.callSrc);
    Set(726, c.callSrc);
    ItemControl control{};
    control.ControlId = c.controlId;
    control.CtlState = 0xB;  // enable state 2, hidden state 3: the hidden bits stay
    HookControlEnableEvent event{&control, c.page, 0};
    gLastRowEvent = 0;
    HookBroadcastEvent(context, HOOK_EVT_CONTROL_ENABLE, &event);
    EXPECT_EQ(control.CtlState, c.state);
    EXPECT_EQ(event.handled, c.handled);
    EXPECT_EQ(gLastRowEvent, c.reachesLast ? DWORD(HOOK_EVT_CONTROL_ENABLE) : 0u);
  }
  EXPECT_EQ(TrueTypeEventHook(context, HOOK_EVT_CONTROL_ENABLE, nullptr, nullptr), 0u);
  EXPECT_EQ(TrueTypeEventHook(context, 4, nullptr, nullptr), 0u);
}

}  // namespace
