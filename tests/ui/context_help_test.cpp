// The context help of a control: the help file's popup with the control's
// help array, on the page for a group box, or the control's topic in
// HTML-help mode; nothing for a hidden control or a window that is none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/model_constants.h"
#include "page_fixture.h"
#include "settings/item_store.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_environment.h"

namespace vorntest {
namespace {

class ContextHelpTest : public PageFixture {
 protected:
  // The model's constants with the HTML-help flag as asked, for the test.
  void UseHtmlHelp(bool on) {
    constants_ = *context_->constants;
    WORD &flag = reinterpret_cast<WORD &>(constants_.slot[kMcLastSlot].value);
    flag = WORD(on ? (flag | 1) : (flag & ~1));
    kept_ = context_->constants;
    context_->constants = &constants_;
  }
  void TearDown() override {
    if (kept_) context_->constants = kept_;
    PageFixture::TearDown();
  }
  ModelConstants constants_{};
  ModelConstants *kept_ = nullptr;
};

TEST_F(ContextHelpTest, TheHelpFileShowsTheControlsTopicFromItsArray) {
  UseHtmlHelp(false);
  HWND page = OpenModelPage(1002, {{u"COMBOBOX", 2007, CBS_DROPDOWNLIST, 132, 234, 100, 20, 43},
                                   {u"COMBOBOX", 2017, CBS_DROPDOWNLIST, 132, 260, 100, 20, 43}},
                           PageDialogProc);
  ASSERT_NE(page, nullptr);
  auto control = [&](WORD id) { return const_cast<ItemControl *>(GroupFindOptionByKey(context_, GroupFind(context_, 1002), id)); };
  control(2007)->HelpId = 123;
  const WORD savedType = control(2017)->Type;
  control(2017)->HelpId = 77;
  // {what, control clicked, its type, hidden, message, command, shown on the page, help ids}
  const struct {
    const char *what;
    WORD id, type;
    bool hidden;
    UINT message, command;
    bool onPage;
    std::vector<DWORD> ids;
  } cases[] = {
      {"help key", 2007, 43, false, WM_HELP, HELP_WM_HELP, false, {2007, 123}},
      {"right click", 2007, 43, false, WM_CONTEXTMENU, HELP_CONTEXTMENU, false, {2007, 123}},
      {"a group box's help key", 2017, 4, false, WM_HELP, HELP_WM_HELP, false, {2017, 77}},
      {"a group box's right click", 2017, 4, false, WM_CONTEXTMENU, HELP_CONTEXTMENU, true, {2017, 77}},
      {"a hidden control", 2007, 43, true, WM_HELP, 0, false, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    plat::ui::DialogLogsReset();
    control(c.id)->Type = c.type;
    HWND target = GetDlgItem(page, c.id);
    ShowWindow(target, c.hidden ? SW_HIDE : SW_SHOW);
    ContextHelpShow(page, target, c.message);
    const auto &calls = plat::ui::HelpCalls();
    if (c.hidden) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "WinHelp");
    EXPECT_EQ(calls[0].command, c.command);
    EXPECT_EQ(calls[0].window, c.onPage ? page : target);
    EXPECT_EQ(calls[0].file, std::u16string(UiHelpFilePath(context_)));
    EXPECT_EQ(calls[0].helpIds, c.ids);
  }
  control(2017)->Type = savedType;
  ShowWindow(GetDlgItem(page, 2007), SW_SHOW);
  // Neither a window that is no control nor a missing one shows help.
  plat::ui::DialogLogsReset();
  ContextHelpShow(page, page, WM_HELP);
  ContextHelpShow(page, nullptr, WM_HELP);
  ContextHelpShow(nullptr, GetDlgItem(page, 2007), WM_HELP);
  EXPECT_TRUE(plat::ui::HelpCalls().empty());
}

TEST_F(ContextHelpTest, HtmlHelpShowsTheTopicOfTheControlsHelpId) {
  UseHtmlHelp(true);
  HWND page = OpenModelPage(1002, {{u"COMBOBOX", 2007, CBS_DROPDOWNLIST, 132, 234, 100, 20, 43}}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  auto *control = const_cast<ItemControl *>(GroupFindOptionByKey(context_, GroupFind(context_, 1002), 2007));
  // {help id, topic shown}: a control's anchor on its tab's topic, and ids
  // without a topic (past the table, between two rows), which show nothing.
  const std::vector<std::pair<WORD, const char16_t *>> cases = {
      {12008, u"vorn_rtf/IDH_TAB_SETUP.htm#originalsize"}, {0xFFFE, nullptr}, {20102, nullptr}};
  for (const auto &[id, path] : cases) {
    SCOPED_TRACE(id);
    plat::ui::DialogLogsReset();
    control->HelpId = id;
    ContextHelpShow(page, GetDlgItem(page, 2007), WM_CONTEXTMENU);
    const auto &calls = plat::ui::HelpCalls();
    ASSERT_EQ(calls.size(), path ? 1u : 0u);
    if (path) {
      EXPECT_EQ(calls[0].kind, "HtmlHelp");
      EXPECT_EQ(calls[0].file, path);
    }
  }
}

}  // namespace
}  // namespace vorntest
