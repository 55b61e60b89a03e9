// The choices shown on several tabs, rebuilt on the open tabs only, and the
// preset lists that never keep a deleted last entry selected.
#include <gtest/gtest.h>

#include <string>

#include "open_tabs.h"
#include "plat/controls.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/names.h"
#include "ui/pages/feature_services.h"
#include "../ui_printer_fixture.h"

namespace vorntest {
namespace {

// Calls the refresh functions directly and looks at controls that OpenTabs put up, either on an
// open tab or, through Orphan, for a tab that was never opened. Choices come from items and from
// the preset count in the driver's ini file, so a case writes what it needs first, then shows its
// control, then refreshes. The result is judged by entry counts, by the option an item holds
// afterwards, or by an entry that should have gone.
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemMaintenanceList = 1586;
constexpr WORD kItemFuncSelectWaterMark = 60;

class ChoiceRefreshTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    const std::u16string ini = GetDriverIniPath(context_);
    // Writing a profile string creates the file but not its folder. The folder may exist already,
    // so the result is not looked at.
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  }
  void SetPresetCount(int count) {
    const std::u16string text = plat::W(std::to_string(count));
    WritePrivateProfileStringW(GetIniSectionName(context_), u"Count", text.c_str(), GetDriverIniPath(context_));
  }
  // The first letter of the class tells a list box from a combo, which answer different count
  // messages.
  static LRESULT Entries(HWND window, LPCWSTR className) {
    return SendMessageW(window, className[0] == u'L' ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  }
};

TEST_F(ChoiceRefreshTest, EachListRebuildsItsChoicesOnOpenTabsAndLeavesTheOthers) {
  // {operation, an open tab's control, a control of a tab never opened}
  const struct {
    const char *what;
    void (*refresh)(DriverContext *);
    WORD openPage, openControl, closedPage, closedControl;
    const char16_t *className;
  } cases[] = {
      {"trays", TrayChoicesRefresh, 1002, 2007, 1001, 2007, u"COMBOBOX"},
      {"paper", PaperChoicesRefresh, 1001, 2017, 1002, 2053, u"COMBOBOX"},
      {"output", OutputChoicesRefresh, 1002, 2066, 1001, 2011, u"COMBOBOX"},
      {"layout", LayoutChoicesRefresh, 1003, 2087, 0, 0, u"LISTBOX"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    OpenTabs tabs(context_);
    HWND open = tabs.Show(c.openPage, c.openControl, c.className);
    ASSERT_NE(open, nullptr);
    // The layout case has page 0 here, which means there is no closed tab to compare.
    HWND closed = c.closedPage ? tabs.Orphan(c.closedPage, c.closedControl, c.className) : nullptr;
    c.refresh(context_);
    EXPECT_GT(Entries(open, c.className), 0) << "the open tab's choice is filled from its item";
    if (closed) {
      EXPECT_EQ(Entries(closed, c.className), 0) << "a tab never opened is built when it opens";
    }
  }
}

TEST_F(ChoiceRefreshTest, APresetListPastTheLastEntryFallsBackToEntryZero) {
  // {preset count, selected option, which control is open, option after}
  constexpr WORD kIconList = 2001, kBasicChoice = 2036;
  // Option ids count up from 119 for entry zero, and 118 means no preset. With two presets 119 and
  // 120 exist, so 121 falls back to 119; with one preset 120 already does. The last row keeps 121
  // because only a combo on another tab is open, not the icon list.
  const struct {
    const char *what;
    int count;
    ULONG_PTR selected;
    WORD page, control, item;
    ULONG_PTR after;
  } cases[] = {
      {"the last entry was deleted", 2, 121, 1001, kIconList, kItemPresetNo, 119},
      {"an entry that is still there", 2, 120, 1001, kIconList, kItemPresetNo, 120},
      {"no preset stays no preset", 0, 118, 1001, kIconList, kItemPresetNo, 118},
      {"the maintenance list's own selection", 1, 120, 1007, 2139, kItemMaintenanceList, 119},
      {"a tab's choice alone does not reset", 2, 121, 1002, kBasicChoice, kItemPresetNo, 121},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetPresetCount(c.count);
    ItemSetByOptionId(context_, c.item, c.selected);
    // Makes sure the starting option was really stored, as an ignored write could pass for a
    // correct result.
    ASSERT_EQ(ItemGetOptionId(context_, c.item), c.selected);
    OpenTabs tabs(context_);
    ASSERT_NE(tabs.Show(c.page, c.control, c.control == kBasicChoice ? u"COMBOBOX" : u"LISTBOX"), nullptr);
    PresetChoicesRefresh(context_);
    EXPECT_EQ(ItemGetOptionId(context_, c.item), c.after);
  }
}

TEST_F(ChoiceRefreshTest, TheStampListIsRebuiltOnlyWithAWatermarkSelected) {
  for (const bool watermark : {false, true}) {
    SCOPED_TRACE(watermark ? "watermark on" : "watermark off");
    ItemSetValue(context_, kItemFuncSelectWaterMark, watermark ? 1 : 0);
    OpenTabs tabs(context_);
    HWND stamps = tabs.Show(1003, 2089, u"COMBOBOX");
    ASSERT_NE(stamps, nullptr);
    SendMessageW(stamps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"left over"));
    StampChoiceReset(context_);
    // A rebuild empties the combo first, so the planted entry survives only where no rebuild took
    // place.
    const bool leftOver = SendMessageW(stamps, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"left over")) >= 0;
    EXPECT_EQ(leftOver, !watermark);
  }
}

}  // namespace
}  // namespace vorntest
