// The interface's hook-module table and the chain every page message goes
// through: the page initialisation hook first, then each row's message
// hook in row order until one answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "data/settings_sizes.h"
#include "model/hook_modules.h"
#include "settings/context_pages.h"
#include "open_tabs.h"
#include "plat/controls.h"
#include "settings/work_area.h"
#include "ui/framework/page_hooks.h"
#include "ui/pages/chapter_module.h"
#include "ui/pages/font_subst.h"
#include "ui/pages/free_size_module.h"
#include "ui/pages/hook_module_table.h"
#include "ui/pages/lock_module.h"
#include "ui/pages/option_module.h"
#include "ui/pages/preset_module.h"
#include "ui/pages/print_type_module.h"
#include "ui/pages/quality_module.h"
#include "ui/pages/stamp_module.h"
#include "ui/pages/status_text.h"

namespace vorntest {
namespace {

// Every row the interface leaves alone is the library's, and the state sizes
// a context allocates come from the library.
TEST(UiHookModuleTable, KeepsTheLibrarysStateSizes) {
  LONG count = 0;
  const HookModule *library = HookGetModuleTable(&count);
  const HookModule *ui = UiHookModuleTable();
  ASSERT_EQ(count, LONG(HOOK_MODULE_COUNT));
  ASSERT_NE(ui, nullptr);
  for (LONG row = 0; row < count; ++row) {
    EXPECT_EQ(ui[row].stateSize, library[row].stateSize) << row;
    EXPECT_EQ(ui[row].state, nullptr) << row;
  }
}

TEST(UiHookModuleTable, EveryRowAnswersThroughTheInterfacesHooksWhereItHasThem) {
  LONG count = 0;
  const HookModule *library = HookGetModuleTable(&count);
  const HookModule *ui = UiHookModuleTable();
  // {row, the interface's hooks; null: the library's}
  const struct {
    DWORD row;
    HookCommandFn command;
    HookMessageFn message;
    HookEventFn event;
  } rows[] = {
      {HOOK_ROW_PRESETS, nullptr, PresetModuleMessage, PresetModuleEvent},
      {HOOK_ROW_STAMPS, nullptr, StampModuleMessage, StampModuleEvent},
      {HOOK_ROW_CMM, QualityModuleQuery, QualityModuleMessage, nullptr},
      {HOOK_ROW_CUSTOM_SIZE, FreeSizeModuleQuery, FreeSizeModuleMessage, nullptr},
      {HOOK_ROW_CHAPTER, ChapterModuleQuery, ChapterModuleMessage, ChapterModuleEvent},
      {HOOK_ROW_OPTION_TRAYS, nullptr, OptionModuleMessage, nullptr},
      {HOOK_ROW_TRUETYPE, nullptr, FontSubstModuleMessage, nullptr},
      {HOOK_ROW_STATUS, nullptr, StatusModuleMessage, nullptr},
      {HOOK_ROW_LOCK, LockModuleQuery, LimitationModuleMessage, LockModuleEvent},
      {HOOK_ROW_LIMIT, PrintTypeModuleQuery, PrintTypeModuleMessage, PrintTypeModuleEvent},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(ui[r.row].message, r.message);
    EXPECT_EQ(ui[r.row].command, r.command ? r.command : library[r.row].command);
    EXPECT_EQ(ui[r.row].event, r.event ? r.event : library[r.row].event);
  }
}

class HookChainTest : public UiPrinterTest {
 protected:
  static inline std::vector<std::string> s_calls;
  static inline HWND s_radio = nullptr;
  static LONG_PTR Record(const char *name, LONG_PTR answer) {
    WCHAR text[64] = {};
    if (s_radio) GetWindowTextW(s_radio, text, 64);
    s_calls.push_back(std::string(name) + (text[0] ? " (texts set)" : ""));
    return answer;
  }
  static LONG_PTR Passes(DriverContext *, void *, void *, UINT, ULONG_PTR, LONG_PTR, void *) {
    return Record("passes", 0);
  }
  static LONG_PTR Answers(DriverContext *, void *, void *, UINT, ULONG_PTR, LONG_PTR, void *) {
    return Record("answers", 7);
  }
  static LONG_PTR NeverAsked(DriverContext *, void *, void *, UINT, ULONG_PTR, LONG_PTR, void *) {
    return Record("asked too late", 1);
  }
};

TEST_F(HookChainTest, APageMessageReachesTheInitialisationHookFirstAndStopsAtTheFirstAnswer) {
  OpenTabs tabs(context_);
  s_radio = tabs.Show(1011, 2173, u"BUTTON");
  ASSERT_NE(s_radio, nullptr);
  HookModule *rows = context_->work->hookModules;
  ASSERT_NE(rows, nullptr);
  const HookModule saved[3] = {rows[1], rows[3], rows[8]};
  rows[1].message = Passes;
  rows[3].message = Answers;
  rows[8].message = NeverAsked;
  s_calls.clear();
  // The option dialog's initialisation: the feed texts are set before any
  // row is asked.
  EXPECT_EQ(CtlHookChain(context_, GroupFind(context_, 1011), nullptr, 272, 0, 0), 7);
  rows[1] = saved[0];
  rows[3] = saved[1];
  rows[8] = saved[2];
  s_radio = nullptr;
  EXPECT_EQ(s_calls, (std::vector<std::string>{"passes (texts set)", "answers (texts set)"}));
}

// The chain skips a row's own hook for a control's message outside the
// row's bits. Every such message, sent to the hook anyway for every control
// of every page shown, is answered 0 and leaves the settings and the
// message queue as they were.
TEST_F(HookChainTest, ARowSkippedForAControlsMessageWouldHaveDoneNothingWithIt) {
  OpenTabs tabs(context_);
  int count = 0;
  PageRecord *pages = UiPages(context_, &count);
  ASSERT_GT(count, 0);
  for (int p = 0; p < count; ++p)
    for (int c = 0; pages[p].Controls && c < pages[p].ControlCount; ++c)
      tabs.Show(pages[p].PageId, pages[p].Controls[c].ControlId, u"STATIC");
  std::vector<UINT> messages;
  for (UINT m = 0; m < 0x400; ++m) messages.push_back(m);
  for (UINT m : {2985u, 2986u}) messages.push_back(m);
  for (UINT m = 0x8000; m < 0x8010; ++m) messages.push_back(m);
  const HookModule *rows = UiHookModuleTable();
  const std::vector<BYTE> before(context_->settings, context_->settings + DmSettingsBufferSize());
  int skipped = 0;
  for (UINT message : messages) {
    const unsigned takers = UiHookRowsTakingControlMessage(message);
    for (int p = 0; p < count; ++p) {
      PageRecord &page = pages[p];
      for (int c = 0; page.Controls && c < page.ControlCount; ++c) {
        ItemControl &control = page.Controls[c];
        if (!control.Window) continue;
        // The control's own command codes and the characters the typed-text
        // filters look at.
        const WPARAM params[] = {MAKEWPARAM(control.ControlId, 0), MAKEWPARAM(control.ControlId, CBN_SELCHANGE),
                                 MAKEWPARAM(control.ControlId, EN_KILLFOCUS), MAKEWPARAM(control.ControlId, EN_CHANGE),
                                 '"', ' '};
        for (DWORD row = 0; row < HOOK_MODULE_COUNT; ++row) {
          if (takers >> row & 1) continue;
          for (WPARAM wParam : params) {
            ++skipped;
            const LONG_PTR answer =
                rows[row].message(context_, &page, &control, message, wParam, 0, context_->work->hookModules[row].state);
            if (answer != 0)
              ADD_FAILURE() << "row " << row << " answers message " << message << " of control " << control.ControlId
                            << " on page " << page.PageId;
          }
        }
      }
    }
  }
  EXPECT_GT(skipped, 0);
  EXPECT_EQ(std::memcmp(before.data(), context_->settings, before.size()), 0) << "a skipped message changed a setting";
  MSG posted{};
  EXPECT_FALSE(PeekMessageW(&posted, nullptr, 0, 0, PM_NOREMOVE)) << "message " << posted.message << " was posted";
}

// The chain asks a row only for the control messages its bits name while
// the row holds the interface's own hook; any other hook there is asked
// for everything.
TEST_F(HookChainTest, AControlsMessageSkipsOnlyTheInterfacesOwnHooksThatNeverTakeIt) {
  OpenTabs tabs(context_);
  HWND label = tabs.Show(1010, 2159, u"STATIC");
  ASSERT_NE(label, nullptr);
  PageRecord *page = GroupFind(context_, 1010);
  ItemControl *control = PageControlById(context_, page, 2159);
  HookModule *rows = context_->work->hookModules;
  const HookModule saved = rows[HOOK_ROW_STATUS];
  struct Case {
    UINT message;
    bool statusRowAsked;
  };
  // WM_GETFONT reaches no row's own hook; WM_PAINT reaches the status row.
  for (const Case &c : {Case{WM_GETFONT, false}, Case{WM_PAINT, true}}) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ((UiHookRowsTakingControlMessage(c.message) >> HOOK_ROW_STATUS & 1) != 0, c.statusRowAsked);
    s_calls.clear();
    rows[HOOK_ROW_STATUS].message = Passes;
    CtlHookChain(context_, page, control, c.message, 0, 0);
    EXPECT_EQ(s_calls, std::vector<std::string>{"passes"}) << "a hook of another's is always asked";
  }
  rows[HOOK_ROW_STATUS] = saved;
  // Whether the chain may take a control's message at all: with the
  // interface's own rows only for a message some row takes; with another's
  // hook in a row for every message.
  EXPECT_FALSE(CtlHooksMayTakeControlMessage(context_, WM_GETFONT));
  EXPECT_TRUE(CtlHooksMayTakeControlMessage(context_, WM_PAINT));
  rows[HOOK_ROW_STATUS].message = Passes;
  EXPECT_TRUE(CtlHooksMayTakeControlMessage(context_, WM_GETFONT));
  rows[HOOK_ROW_STATUS].message = nullptr;
  EXPECT_FALSE(CtlHooksMayTakeControlMessage(context_, WM_GETFONT));
  rows[HOOK_ROW_STATUS] = saved;
  EXPECT_EQ(UiHookRowsTakingControlMessage(WM_GETFONT), 0u);
}

}  // namespace
}  // namespace vorntest
