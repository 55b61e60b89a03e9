// The help tip: one per context, made hidden with its one-second timer,
// shown only while the pointer is still on its control; its text from the
// control's tip string, a combo entry or a preset cell, placed off the
// taskbar and inside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/ini_access.h"
#include "settings/names.h"
#include "storage/saved_lists.h"
#include "ui/framework/export_services.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/sheet_services.h"
#include "window_proc_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kTipOne = 60301, kTipTwoLines = 60302, kTipEntry = 60303;

class HelpTipsTest : public WindowProcTest {
 protected:
  void SetUp() override {
    WindowProcTest::SetUp();
    AddLanguageStrings("60301\tPages printed\n60302\tFirst line\\nand the second, longer\n60303\tEntry tip\n");
    MakeLivePage({{u"BUTTON", 3001, BS_AUTOCHECKBOX, 10, 10, 100, 20, 22},
                  {u"BUTTON", 3002, BS_AUTOCHECKBOX, 10, 40, 100, 20, 22},
                  {u"BUTTON", 3003, BS_AUTOCHECKBOX, 10, 70, 100, 20, 22}});
    Ctl(3001).TipStringId = kTipOne;
    Ctl(3002).TipStringId = kTipTwoLines;
    Subclass();
  }
  void TearDown() override {
    if (taskbar_) DestroyWindow(taskbar_);
    WindowProcTest::TearDown();
  }
  HWND Tip() { return static_cast<HWND>(Ui().tipWindow); }
  std::u16string TipText() {
    WCHAR text[256] = {};
    GetWindowTextW(Tip(), text, 256);
    return text;
  }
  RECT TipRect() {
    RECT r{};
    GetWindowRect(Tip(), &r);
    return r;
  }
  void Hover(UINT id, int x, int y) { SendMessageW(Win(id), WM_NCHITTEST, 0, Screen(id, x, y)); }
  // The page's delay timer firing with the pointer at a point of a control.
  void TimerWithPointerAt(UINT id, int x, int y) {
    POINT p{x, y};
    ClientToScreen(Win(id), &p);
    SetCursorPos(p.x, p.y);
    SetFocus(Win(3003));
    PageDialogProc(window_, WM_TIMER, 1, 0);
  }
  void Taskbar(RECT r) {
    taskbar_ = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(taskbar_, nullptr);
  }
  HWND taskbar_ = nullptr;
};

TEST_F(HelpTipsTest, MovingWithinAControlKeepsItsOneTipAndAnotherControlReplacesIt) {
  Hover(3001, 5, 5);
  HWND first = Tip();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(IsWindowVisible(first)) << "pending until the timer";
  EXPECT_EQ(TipText(), u"Pages printed");
  EXPECT_EQ(Ui().tipControlId, 3001);
  EXPECT_NE(Ui().tipTimer, 0u);
  Hover(3001, 60, 12);
  EXPECT_EQ(Tip(), first) << "the key is the control's left edge either way";
  Hover(3002, 5, 5);
  EXPECT_NE(Tip(), nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Ui().tipControlId, 3002);
  // A control without a tip string takes the tip away.
  Hover(3003, 5, 5);
  EXPECT_EQ(Tip(), nullptr);
  EXPECT_EQ(Ui().tipControlId, 0);
}

TEST_F(HelpTipsTest, TheTimerShowsTheTipOnlyWhileThePointerIsStillThere) {
  Hover(3001, 5, 5);
  // Leaving for the page: a removal without a control leaves the pending
  // tip to its timer.
  TipHide(context_, nullptr, window_, 0, 0);
  ASSERT_NE(Tip(), nullptr);
  TimerWithPointerAt(3003, 5, 5);
  EXPECT_EQ(Ui().tipTimer, 0u);
  EXPECT_FALSE(IsWindowVisible(Tip())) << "left within the second: nothing shows";
  // Asked again and still there when the second is up.
  TipHide(context_, nullptr, window_, 0, 0);
  EXPECT_EQ(Tip(), nullptr) << "a tip no longer pending goes at once";
  Hover(3001, 5, 5);
  TimerWithPointerAt(3001, 5, 5);
  EXPECT_TRUE(IsWindowVisible(Tip()));
  TipHide(context_, nullptr, window_, 0, 0);
  EXPECT_EQ(Tip(), nullptr);
  TipHide(context_, nullptr, window_, 0, 0);  // nothing to remove
  EXPECT_EQ(Tip(), nullptr);
}

TEST_F(HelpTipsTest, ALineFeedInTheTipStringMakesTwoLines) {
  Hover(3001, 5, 5);
  const RECT one = TipRect();
  Hover(3002, 5, 5);
  const RECT two = TipRect();
  EXPECT_EQ(TipText(), u"First line\nand the second, longer");
  EXPECT_EQ((two.bottom - two.top) - 6, 2 * ((one.bottom - one.top) - 6));
  EXPECT_LT(two.right - two.left, 400) << "as wide as the longer line, not both";
}

TEST_F(HelpTipsTest, TheTipSitsBelowTheControlAndKeepsOffTheTaskbarAndTheEdges) {
  struct Case {
    const char *name;
    RECT taskbar;  // empty: none
    POINT anchor;  // in page coordinates
    bool keptLeft, keptUp;
    LONG limit;  // the right (or bottom) edge it keeps 16 (12) pixels from
  };
  const Case cases[] = {
      {"no taskbar, at the right edge", {}, {1020, 100}, true, false, 1024},
      {"taskbar on the right", {974, 0, 1024, 768}, {960, 100}, true, false, 974},
      {"taskbar at the bottom", {0, 728, 1024, 768}, {100, 720}, false, true, 728},
      {"taskbar at the top, the tip low", {0, 0, 1024, 40}, {100, 760}, false, true, 768},
  };
  RECT page{};
  GetWindowRect(window_, &page);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (taskbar_) DestroyWindow(taskbar_);
    taskbar_ = nullptr;
    if (c.taskbar.right) Taskbar(c.taskbar);
    TipHide(context_, &Ctl(3003), window_, 0, 0);  // the pending tip goes
    TipShow(context_, &Ctl(3001), window_, c.anchor.x - page.left, c.anchor.y - page.top, -1);
    ASSERT_NE(Tip(), nullptr);
    const RECT r = TipRect();
    const LONG width = r.right - r.left - 8, height = r.bottom - r.top - 6;
    if (c.keptLeft) {
      EXPECT_EQ(r.left, c.limit - width - 16);
    }
    if (c.keptUp) {
      EXPECT_EQ(r.top, c.limit - height - 12);
    }
  }
  // On the left: the area starts right of it and the tip is never pushed
  // beyond its edge.
  if (taskbar_) DestroyWindow(taskbar_);
  Taskbar(RECT{0, 0, 60, 768});
  TipHide(context_, &Ctl(3003), window_, 0, 0);
  TipShow(context_, &Ctl(3001), window_, 200, 10, -1);
  EXPECT_EQ(TipRect().left, 200 + page.left);
}

TEST_F(HelpTipsTest, AComboEntryShowsItsListTipOrElseItsText) {
  MakeLivePage({{u"COMBOBOX", 2937, CBS_DROPDOWNLIST, 10, 10, 120, 200, 43},
                {u"COMBOBOX", 3005, CBS_DROPDOWNLIST, 10, 40, 120, 200, 43}});
  Subclass();
  for (UINT id : {2937u, 3005u}) {
    SendMessageW(Win(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Upper left"));
    SendMessageW(Win(id), CB_SETITEMDATA, 0, 13137);
  }
  TipShow(context_, &Ctl(3005), window_, 10, 10, 0);
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(TipText(), u"Upper left") << "no list tip for this control: the entry's own text";
  EXPECT_EQ(Ui().tipValue, 0u) << "the key is the entry";
  TipShow(context_, &Ctl(2937), window_, 10, 10, 0);
  ASSERT_NE(Tip(), nullptr);
  EXPECT_NE(TipText(), u"Upper left") << "the list-tip table's string";
  EXPECT_FALSE(TipText().empty());
  // No entry given and none selected: no tip.
  TipShow(context_, &Ctl(3005), window_, 10, 10, -1);
  EXPECT_EQ(Tip(), nullptr);
}

TEST_F(HelpTipsTest, ThePresetListsTipFollowsTheCellColumnOfItsFirstRow) {
  MakeLivePage({{u"LISTBOX", 2001, LBS_OWNERDRAWFIXED, 10, 10, 440, 230, 50}});
  Subclass();
  // The driver INI's folder, as the printer's set-up makes it.
  const std::u16string ini = GetDriverIniPath(context_);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  for (int i = 0; i < 6; ++i) {
    SendMessageW(Win(2001), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"preset"));
    WCHAR key[LIST_KEY_CHARS];
    const std::u16string comment = u"comment " + std::u16string(1, char16_t(u'0' + i));
    IniWriteString(GetIniSectionName(context_), PresetFormatKey(key, i, PRESET_KEY_COMMENT), comment.c_str(),
                   GetDriverIniPath(context_));
  }
  struct Case {
    POINT at;  // in the list
    int entry;  // -1: no tip
  };
  const Case cases[] = {{{5, 5}, 0}, {{50, 100}, 0}, {{110, 5}, 1}, {{330, 50}, 3}, {{5, 120}, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    TipShow(context_, &Ctl(2001), window_, 10 + c.at.x, 10 + c.at.y, -1);
    if (c.entry < 0) {
      EXPECT_EQ(Tip(), nullptr);
    } else {
      ASSERT_NE(Tip(), nullptr);
      EXPECT_EQ(TipText(), u"comment " + std::u16string(1, char16_t(u'0' + c.entry))) << "the entry's comment";
    }
    TipHide(context_, nullptr, window_, 0, 0);
    Ui().tipControlId = 0;
  }
  // An entry without a comment has no tip.
  WCHAR key[LIST_KEY_CHARS];
  IniWriteString(GetIniSectionName(context_), PresetFormatKey(key, 1, PRESET_KEY_COMMENT), u"",
                 GetDriverIniPath(context_));
  TipShow(context_, &Ctl(2001), window_, 10 + 110, 10 + 5, -1);
  EXPECT_EQ(Tip(), nullptr);
}

}  // namespace
}  // namespace vorntest
