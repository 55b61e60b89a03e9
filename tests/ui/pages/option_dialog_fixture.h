// The OPTION dialog opened as the sheet opens it, with only the option
// dialog's hook row answering: its check list, tray table and editors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/hook_modules.h"
#include "settings/item_store.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/hook_module_table.h"
#include "ui/pages/option_module.h"
#include "../page_fixture.h"

namespace vorntest {

constexpr WORD kLct1 = 10018, kLct2 = 10019, kBank = 10020, kManual = 10021, kMulti = 10022;
// Tray numbers of the table's trays (their present, orientation, paper, media and lock items are these + t).
constexpr WORD kTrayField = 10111, kTrayOrient = 10143, kTrayPaper = 10175, kTrayLock = 10239;
constexpr WORD kTray1 = 0, kTray3 = 2, kTray4 = 3, kTray6 = 5, kTray7 = 6, kLct = 25, kLctSecond = 26, kBypass = 27;

class OptionDialogTest : public vorntest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Only the option dialog's row answers here.
    optionRow_ = UiHookModuleTable()[HOOK_ROW_OPTION_TRAYS];
    context_->work->hookModules = &optionRow_;
    context_->work->hookModuleCount = 1;
  }
  HWND Open() {
    page_ = OpenModelPage(kOptionPageId,
                          {{u"LISTBOX", kCtlOptionList, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER, 10,
                            28, 225, 356, 47},
                           {u"SysListView32", kCtlTrayTable, 0x40D | WS_BORDER, 250, 28, 230, 180, 47},
                           {u"COMBOBOX", kCtlTrayPaper, 0x3, 372, 216, 108, 200, 43},
                           {u"COMBOBOX", kCtlTrayMedia, 0x3, 372, 242, 108, 200, 43},
                           {u"BUTTON", kCtlFeedLong, BS_AUTORADIOBUTTON, 372, 270, 108, 20, 41},
                           {u"BUTTON", kCtlFeedShort, BS_AUTORADIOBUTTON, 372, 292, 108, 20, 41},
                           {u"BUTTON", kCtlTrayLock, BS_AUTOCHECKBOX, 250, 318, 230, 20, 22},
                           {u"BUTTON", kCtlOptionDefault, BS_PUSHBUTTON, 250, 344, 110, 22, 21}},
                          PageDialogProc);
    return page_;
  }
  // The installed trays: bank, large capacity trays, bypass; no multi-purpose tray, trays 6 and 7.
  void Installed(ULONG_PTR bank, ULONG_PTR lct1, ULONG_PTR lct2, ULONG_PTR bypass) {
    for (auto [item, value] : {std::pair<WORD, ULONG_PTR>{kBank, bank}, {kLct1, lct1}, {kLct2, lct2}, {kManual, bypass},
                               {kMulti, 0}, {WORD(kTrayField + kTray6), 0}, {WORD(kTrayField + kTray7), 0}})
      ItemSetValue(context_, item, value);
  }
  HWND Item(WORD id) { return GetDlgItem(page_, id); }
  std::u16string Table() { return plat::ui::ListViewDump(Item(kCtlTrayTable)); }
  void Choose(const std::string &line) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(line + "\n", &error)) << error;
    EXPECT_TRUE(plat::ui::ScriptRun());
  }
  ULONG_PTR Value(WORD item) { return ItemGetValue(context_, item); }
  HookModule optionRow_{};
  HWND page_ = nullptr;
};

}  // namespace vorntest
