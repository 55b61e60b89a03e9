// The interface's hook-module table and the chain every page message goes
// through: the page initialisation hook first, then each row's message
// hook in row order until one answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "model/hook_modules.h"
#include "open_tabs.h"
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

}  // namespace
}  // namespace vorntest
