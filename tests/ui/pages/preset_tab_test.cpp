// The preset tab and the preset controls every tab carries: the focus
// request, the choices, the name edits, the icon list's menu and double
// click, DEFAULT, and the edit sheet of CHANGE.
#include <gtest/gtest.h>

#include "preset_fixture.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_work_area.h"

namespace vorntest {
namespace {

// Sends messages to the hooks of the preset tab and of the other tabs, then checks the results in
// the items, the combo boxes, the focus and the page's message queue. Hook's answer is part of
// each contract: 1 means the message was dealt with, 0 that the framework carries on. Preset
// options follow one rule, 119 + i for the preset at index i, with 118 for settings not stored.
// The later tests press CHANGE, which blocks until its sheet closes, so they look at the sheet
// through a callback that runs while it is open.
constexpr WORD kPagePreset = 1001, kPageBasic = 1002, kPageEdit = 1003;
constexpr WORD kIconList = 2001, kManage = 2002, kChange = 2003, kDefault = 2034;
constexpr WORD kBasicChoice = 2036, kBasicName = 2388;

TEST_F(PresetPagesTest, TheFocusRequestGoesToThePagesNameEdit) {
  const std::pair<WORD, WORD> cases[] = {{1032, 2452}, {1002, 2388}, {1003, 2389}, {1004, 2390}, {1005, 2391},
                                         {1042, 2733}, {4016, 2924}, {4030, 3113}};
  for (const auto &[pageId, edit] : cases) {
    SCOPED_TRACE(pageId);
    HWND page = Open(pageId);
    ASSERT_NE(page, nullptr);
    // Without this, focus the page took on opening could pass for the hook's work.
    SetFocus(nullptr);
    EXPECT_EQ(Hook(pageId, nullptr, kMsgPresetFocusEdit, 0), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(page, edit));
    DestroyWindow(page);
  }
  EXPECT_EQ(Hook(kPagePreset, nullptr, kMsgPresetFocusEdit, 0), 0) << "a page without a name edit";
}

TEST_F(PresetPagesTest, ATabsChoiceListsNoMoreThanTheStoredPresets) {
  for (int count : {1, 3, 16}) {
    SCOPED_TRACE(count);
    NumberedPresets(count);
    // The last preset is made current before the page opens: for 3 presets that is 119 + 3 - 1 =
    // 121, which the combo must show as selection 2.
    ItemSetByOptionId(context_, kPresetNo, 119 + count - 1);
    HWND page = Open(kPageBasic);
    ASSERT_NE(page, nullptr);
    HWND combo = GetDlgItem(page, kBasicChoice);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), count);
    const std::vector<std::u16string> names = Names();
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      EXPECT_EQ(std::u16string(text), names[size_t(i)]);
      // Each entry carries its option number as item data, so a choice can be turned into a preset
      // without going by its text.
      EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0), 119 + i);
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), count - 1);
    DestroyWindow(page);
  }
}

// The sheet a page stands on, counting the page's reports of a change.
int g_sheetChanged = 0;
// Stands in for the property sheet as the page's parent. It returns FALSE for every message, so
// counting 1128 leaves the default handling as it is.
INT_PTR SheetFrameProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == 1128) ++g_sheetChanged;
  return FALSE;
}

TEST_F(PresetPagesTest, ChoosingTheCurrentPresetChangesNothing) {
  NumberedPresets(3);
  PresetSelect(context_, 1);
  // Selection and option must name the same preset, index 1 and 119 + 1 = 120, or choosing entry 1
  // below would count as a real change.
  ItemSetByOptionId(context_, kPresetNo, 120);
  plat::DialogTemplate frame;
  frame.style = WS_POPUP | WS_VISIBLE;
  frame.cx = 600;
  frame.cy = 500;
  HWND sheet = plat::ui::DialogCreateIndirect(frame, nullptr, nullptr, SheetFrameProc, 0);
  ASSERT_NE(sheet, nullptr);
  HWND page = Open(kPageBasic, sheet);
  ASSERT_NE(page, nullptr);
  HWND combo = GetDlgItem(page, kBasicChoice);
  ItemControl *choice = Control(kPageBasic, kBasicChoice);
  const std::vector<BYTE> before(context_->settings, context_->settings + 1236);
  // Reports made while the page was opening must not count against the choice.
  g_sheetChanged = 0;
  // CB_SETCURSEL does not send CBN_SELCHANGE by itself, so the notification is handed to the hook
  // in the next step.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Hook(kPageBasic, choice, WM_COMMAND, MAKEWPARAM(kBasicChoice, CBN_SELCHANGE)), 1);
  // Compared inside EXPECT_TRUE, so a failure does not print both 1236-byte blocks.
  EXPECT_TRUE(std::vector<BYTE>(context_->settings, context_->settings + 1236) == before);
  EXPECT_EQ(g_sheetChanged, 0) << "the sheet is not marked changed";

  g_sheetChanged = 0;
  // The combo was filled before this rename. Entry 0 can show the new name only if choosing entry
  // 2 fills the list again.
  RenameStored(0, u"Renamed");
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(Hook(kPageBasic, choice, WM_COMMAND, MAKEWPARAM(kBasicChoice, CBN_SELCHANGE)), 1);
  EXPECT_EQ(PresetOption(), 121u);
  EXPECT_EQ(ItemText(kPresetName), u"Name2");
  EXPECT_EQ(ComboText(combo, 0), u"Renamed") << "the choices are made again";
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_GE(g_sheetChanged, 1) << "the sheet is marked changed";
  // Another notification of the combo is the framework's.
  EXPECT_EQ(Hook(kPageBasic, choice, WM_COMMAND, MAKEWPARAM(kBasicChoice, CBN_SETFOCUS)), 0);
}

TEST_F(PresetPagesTest, ATabsNameEditStoresTheNameWhenLeft) {
  NumberedPresets(2);
  HWND page = Open(kPageBasic);
  ASSERT_NE(page, nullptr);
  ItemControl *edit = Control(kPageBasic, kBasicName);
  SetWindowTextW(GetDlgItem(page, kBasicName), u"Typed");
  RenameStored(0, u"Renamed");
  // In the Win32 edit notifications 512 is EN_KILLFOCUS and 768 is EN_CHANGE: leaving the edit
  // stores the name, while each change of the text is left to the framework.
  EXPECT_EQ(Hook(kPageBasic, edit, WM_COMMAND, MAKEWPARAM(kBasicName, 512)), 1);
  EXPECT_EQ(ItemText(kPresetName), u"Typed");
  EXPECT_EQ(ComboText(GetDlgItem(page, kBasicChoice), 0), u"Renamed") << "the choices are made again";
  EXPECT_EQ(Hook(kPageBasic, edit, WM_COMMAND, MAKEWPARAM(kBasicName, 768)), 0);
}

TEST_F(PresetPagesTest, TheIconListsMenuGreysWhatItsButtonsDisallow) {
  NumberedPresets(3);
  struct Case {
    const char *name;
    bool list, manage, change;
    const char *script;  // null: no menu is offered
    bool refused;        // the script's choice was a greyed item
    WORD posted;         // the command the menu sent, 0 none
  };
  const Case cases[] = {
      {"both allowed: manage", true, true, true, "menu 20003", false, 20003},
      {"both allowed: details", true, true, true, "menu 20002", false, 20002},
      {"manage greyed", true, false, true, "menu 20003", true, 0},
      {"manage greyed, details allowed", true, false, true, "menu 20002", false, 20002},
      {"details greyed", true, true, false, "menu 20002", true, 0},
      {"a disabled list offers no menu", false, true, true, nullptr, false, 0},
  };
  HWND page = Open(kPagePreset);
  ASSERT_NE(page, nullptr);
  ItemControl *list = Control(kPagePreset, kIconList);
  // The press refreshes the page: the buttons keep the state set here (their
  // keywords are put aside, so no rule decides it).
  const void *nodes[2] = {Control(kPagePreset, kManage)->Node, Control(kPagePreset, kChange)->Node};
  // Sets both halves of a button's state, the control record's bits and the window itself, so that
  // they agree whichever one is consulted. Bits 0xC are cleared first, and 0x4 is set again for a
  // disallowed button.
  auto allow = [&](WORD id, bool allowed) {
    ItemControl *button = Control(kPagePreset, id);
    button->Node = nullptr;
    button->CtlState = WORD((button->CtlState & ~0xCu) | (allowed ? 0 : 0x4));
    EnableWindow(GetDlgItem(page, id), allowed);
  };
  std::vector<std::string> failures;
  // Picking a greyed item is reported as a script failure. Collecting the reports here lets the
  // refused rows expect exactly one.
  plat::ui::ScriptSetFailureHandler([&](const std::string &why) { failures.push_back(why); });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    failures.clear();
    // Drops whatever the previous row left of its script, so that it cannot answer this row's
    // menu.
    plat::ui::ScriptReset();
    if (c.script) Script(c.script);
    EnableWindow(GetDlgItem(page, kIconList), c.list);
    allow(kManage, c.manage);
    allow(kChange, c.change);
    // Below the cells: the press selects nothing, the buttons stay as set.
    EXPECT_EQ(Hook(kPagePreset, list, WM_RBUTTONDOWN, 0, MAKELPARAM(430, 225)), 0) << "never reported handled";
    EXPECT_EQ(failures.size(), c.refused ? 1u : 0u);
    MSG posted{};
    // The menu's choice is posted, not sent, so it is still in the queue after the hook returns.
    // PM_REMOVE takes it out, or the next row would find it.
    const bool any = PeekMessageW(&posted, page, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    EXPECT_EQ(any ? LOWORD(posted.wParam) : 0, c.posted);
  }
  // The menu's commands and a double click become the buttons' commands.
  allow(kChange, true);
  const std::pair<WPARAM, WORD> commands[] = {{20002, kChange}, {20003, kManage}};
  for (const auto &[command, button] : commands) {
    // The answer is 0 even though the hook acts: it translates the command and posts the button's
    // own, 20002 becoming kChange and 20003 kManage.
    EXPECT_EQ(Hook(kPagePreset, list, WM_COMMAND, command), 0);
    MSG posted{};
    ASSERT_TRUE(PeekMessageW(&posted, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), button);
  }
  // A double click counts as pressing CHANGE, so it has to post nothing while that button is
  // disabled.
  for (bool allowed : {true, false}) {
    allow(kChange, allowed);
    EXPECT_EQ(Hook(kPagePreset, list, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20)), 0);
    MSG posted{};
    const bool any = PeekMessageW(&posted, page, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    EXPECT_EQ(any, allowed);
    if (any) {
      EXPECT_EQ(LOWORD(posted.wParam), kChange);
    }
  }
  // The keywords set aside by allow go back, so the rules decide these buttons again.
  Control(kPagePreset, kManage)->Node = nodes[0];
  Control(kPagePreset, kChange)->Node = nodes[1];
}

TEST_F(PresetPagesTest, DefaultTakesTheFirstPresetAndLetsTheFrameworkGoOn) {
  NumberedPresets(3);
  PresetSelect(context_, 2);
  ItemSetByOptionId(context_, kPresetNo, 121);
  HWND page = Open(kPagePreset);
  ASSERT_NE(page, nullptr);
  // A second tab is kept open because DEFAULT, pressed on the preset tab, must also refresh the
  // choices shown elsewhere.
  HWND basic = Open(kPageBasic);
  ASSERT_NE(basic, nullptr);
  RenameStored(1, u"Renamed");
  EXPECT_EQ(Hook(kPagePreset, nullptr, WM_COMMAND, kDefault), 0);
  EXPECT_EQ(PresetOption(), 119u);
  EXPECT_EQ(ItemText(kPresetName), u"Standard");
  EXPECT_EQ(ComboText(GetDlgItem(basic, kBasicChoice), 1), u"Renamed") << "the choices are made again";
  EXPECT_EQ(SendMessageW(GetDlgItem(basic, kBasicChoice), CB_GETCURSEL, 0, 0), 0);
}

TEST_F(PresetPagesTest, UtilityAsksForTheNotificationsAndOpensItsDialog) {
  HWND page = Open(kPagePreset);
  ASSERT_NE(page, nullptr);
  Script("key escape");
  EXPECT_EQ(Hook(kPagePreset, nullptr, WM_COMMAND, 3010), 1);
  // The escape is used up only if a dialog was there to receive it, so an empty script shows that
  // the utility dialog opened.
  EXPECT_EQ(plat::ui::ScriptPending(), 0u) << "the utility dialog was there to cancel";
}

TEST_F(PresetPagesTest, ARuleChangeASubDialogLeftIsAppliedOnce) {
  HWND page = Open(kPagePreset);
  ASSERT_NE(page, nullptr);
  for (WORD control : {WORD(2017), WORD(4321)}) {
    // The flag shares one value with the id of the control that changed. The next paint must clear
    // the flag, or every later paint would apply the change again; that holds for 2017 as for
    // 4321.
    ChangeMaskSet(context_, 0x20000000 | control);
    EXPECT_EQ(Hook(kPagePreset, nullptr, WM_PAINT, 0), 0);
    EXPECT_EQ(ChangeMaskGet(context_) & 0x20000000, 0u) << control;
  }
}

// CHANGE opens the edit sheet; what the sheet offered in place of OK is
// seen from inside it.
class PresetChangeTest : public PresetPagesTest {
 protected:
  // Both start false, so a sheet that fails to open reads as one offering neither save.
  struct Seen {
    bool saveNew = false, overwrite = false;
  };
  Seen RunChange(const std::function<void()> &inside = {}) {
    Seen seen;
    HWND page = Open(kPagePreset);
    EXPECT_NE(page, nullptr);
    // Must be scheduled before CHANGE is sent, as that call does not return while the sheet is
    // open. Capturing locals by reference relies on the callback running before RunChange returns.
    Later(page, 1, [&] {
      PageRecord *edit = Page(kPageEdit);
      // The edit page is a child of the sheet, so its parent is the window holding the save
      // buttons. A missing page gives null, and both flags stay false.
      HWND sheet = edit && edit->PageWindow ? GetParent(static_cast<HWND>(edit->PageWindow)) : nullptr;
      seen.saveNew = sheet && GetDlgItem(sheet, 11111);
      seen.overwrite = sheet && GetDlgItem(sheet, 22222);
      if (inside) inside();
    });
    // The wait leaves the callback time to look at the sheet before the cancel closes it.
    Script("wait 30\ncancel");
    SendMessageW(page, WM_COMMAND, kChange, 0);
    DestroyWindow(page);
    return seen;
  }
};

TEST_F(PresetChangeTest, TheSheetOffersTheSavesThePresetAllows) {
  struct Case {
    const char *name;
    int count;
    ULONG_PTR current;
    bool saveNew, overwrite;
  };
  const Case cases[] = {
      {"a writable preset", 3, 120, true, true},
      {"a full list", 16, 120, false, true},
      {"a read-only preset", 3, 121, true, false},
      {"settings not stored yet", 3, 118, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Index 2 is read-only, which makes 121 the read-only preset and 120 a writable one in both
    // the short and the full list.
    NumberedPresets(c.count, {2});
    ItemSetByOptionId(context_, kPresetNo, c.current);
    const Seen seen = RunChange();
    EXPECT_EQ(seen.saveNew, c.saveNew);
    EXPECT_EQ(seen.overwrite, c.overwrite);
  }
}

TEST_F(PresetChangeTest, CancelPutsBackAWatermarkTheListStillHolds) {
  constexpr WORD kWaterMark = 60, kWmKind = 117, kWmId = 118;
  NumberedPresets(2);
  StampSetCount(context_, 2);
  // Ids count from 0, so with two stamps 0 and 1 are listed and the count itself, 2, is the first
  // id past the end. That row expects the watermark off and the id back at 0.
  const ULONG_PTR stamps = ULONG_PTR(StampGetCount(context_));
  ASSERT_EQ(stamps, 2u);
  struct Case {
    const char *name;
    ULONG_PTR on, id, kind;
    ULONG_PTR onAfter, idAfter;
  };
  const Case cases[] = {
      {"a listed text stamp stays", 1, 0, 1, 1, 0},
      {"a stamp past the list goes off", 1, stamps, 1, 0, 0},
      {"a listed stamp of another kind is left", 1, 0, 128, 1, 0},
      {"no watermark", 0, 0, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ItemSetByOptionId(context_, kPresetNo, 120);
    ItemSetByOptionId(context_, kWaterMark, c.on);
    ItemSetByOptionId(context_, kWmId, c.id);
    ItemSetByOptionId(context_, kWmKind, c.kind);
    // The sheet is cancelled each time, so the values checked next are those left after Cancel.
    RunChange();
    EXPECT_EQ(ItemGetOptionId(context_, kWaterMark), c.onAfter);
    EXPECT_EQ(ItemGetOptionId(context_, kWmId), c.idAfter);
  }
}

TEST_F(PresetChangeTest, APresetSavedFromTheSheetBecomesTheCurrentOne) {
  NumberedPresets(2);
  ItemSetByOptionId(context_, kPresetNo, 120);
  const std::u16string file = PresetFile(u"saved.rst");
  // The preset is appended while the sheet is open, as a save there would do. The script still
  // cancels, yet the new third entry must become current: 119 + 2 = 121.
  RunChange([&] { SetListAppend(context_, file.c_str(), u"Saved", u""); });
  EXPECT_EQ(PresetGetCount(context_), 3);
  EXPECT_EQ(PresetOption(), 121u);
  EXPECT_EQ(ItemText(kPresetName), u"Saved");
}

}  // namespace
}  // namespace vorntest
