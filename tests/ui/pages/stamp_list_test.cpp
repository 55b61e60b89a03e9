// The stamp list of the EDIT tab: filled from the stored stamps without
// touching the settings, new and changed stamps through their dialogs
// (OK and Cancel), the 32-stamp limit, the fixed first five and deletion.
#include <gtest/gtest.h>

#include "plat/controls.h"
#include "settings/item_store.h"
#include "../shown_boxes.h"
#include "storage/saved_lists.h"
#include "../sub_dialog_fixture.h"
#include "plat/files.h"
#include "ui/framework/property_pages.h"
#include "ui/pages/stamp_module.h"

namespace {

using vorntest::FixtureControl;

constexpr WORD kItemWaterMarkOn = 60;
constexpr WORD kItemWmKind = 117;
constexpr WORD kItemWmId = 118;
constexpr WORD kItemWmCharName = 951;

class StampListTest : public vorntest::SubDialogFixture {
 protected:
  void SetUp() override {
    SubDialogFixture::SetUp();
    // The pages bound to their items as a sheet's set-up binds them, and
    // the settings folder the stamps are kept in.
    PagePropertyList(context_, GroupFind(context_, 1003));
    CreateDirectoryW(u"C:\\_vorn", nullptr);
    // The stamps row alone answers the pages, the sub-dialogs' too.
    row_ = HookModule{0, nullptr, nullptr, StampModuleMessage, StampModuleEvent};
    context_->work->hookModules = &row_;
    context_->work->hookModuleCount = 1;
    SetStamps(7);
    MakePage(1003, {{u"Button", 2088, BS_AUTOCHECKBOX, 10, 10, 80, 12, 0},
                    {u"ComboBox", 2089, CBS_DROPDOWNLIST, 10, 30, 150, 200, 0},
                    {u"Button", 2090, 0, 10, 60, 50, 14, 0},
                    {u"Button", 2091, 0, 70, 60, 50, 14, 0},
                    {u"Button", 2092, 0, 130, 60, 50, 14, 0},
                    {u"Button", 2407, 0, 190, 60, 50, 14, 0},
                    {u"Button", 2406, 0, 250, 60, 50, 14, 0},
                    {u"Button", 2093, 0, 310, 60, 50, 14, 0}});
    const PageRecord *model = GroupFind(context_, 1003);
    for (WORD id : {2088, 2089}) {
      const ItemControl *c = GroupFindOptionByKey(context_, model, id);
      ASSERT_NE(c, nullptr);
      Ctl(id).Item = c->Item;
      Ctl(id).Type = c->Type;
      Ctl(id).Node = c->Node;
    }
    page_.PageWindow = window_;
  }
  // n stored stamps "S0".."S<n-1>", character stamps.
  void SetStamps(int n) {
    StampSetCount(context_, 0);
    for (int i = 0; i < n; ++i) {
      ItemSetByOptionId(context_, kItemWmKind, 1);
      const std::u16string name = u"S" + std::u16string(1, char16_t(u'0' + i % 10)) + (i >= 10 ? u"+" : u"");
      ItemSetString(context_, ItemFindDescriptor(context_, kItemWmCharName), name.c_str());
      StampSave(context_, i);
    }
  }
  LONG_PTR Message(WORD id, UINT message, WPARAM wParam = 0) {
    return StampModuleMessage(context_, &page_, &Ctl(id), message, wParam, 0, nullptr);
  }
  LONG_PTR Command(WORD id, WORD notification = BN_CLICKED) { return Message(id, WM_COMMAND, MAKEWPARAM(id, notification)); }
  std::vector<std::u16string> Entries() {
    std::vector<std::u16string> out;
    HWND combo = Win(2089);
    for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
      EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0), i);
    }
    return out;
  }
  std::u16string StoredName(int n) {
    StampLoad(context_, n);
    WCHAR text[64] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, kItemWmCharName), text, 64);
    return text;
  }
  LRESULT Selected() { return SendMessageW(Win(2089), CB_GETCURSEL, 0, 0); }
  void Select(int n) {
    SendMessageW(Win(2089), CB_SETCURSEL, WPARAM(n), 0);
    Command(2089, CBN_SELCHANGE);
  }
  // Event 3 for a control: {answer, answered flag, state bits 2-3}.
  std::tuple<DWORD, LONGLONG, int> Enable(WORD id) {
    Ctl(id).CtlState = 0;
    HookControlEnableEvent e{&Ctl(id), &page_, 0};
    const DWORD answer = StampModuleEvent(context_, HOOK_EVT_CONTROL_ENABLE, &e, nullptr);
    return {answer, e.handled, (Ctl(id).CtlState >> 2) & 3};
  }
  HookModule row_{};
};

// Each stored stamp by name, a kind the list cannot read as "read error";
// the settings are the same afterwards; a second init keeps the list.
TEST_F(StampListTest, FillsFromTheStoredStampsAndPutsTheSettingsBack) {
  ItemSetValue(context_, kItemWmKind, 0);
  StampSave(context_, 7);
  ItemSetByOptionId(context_, kItemWmId, 3);
  StampLoad(context_, 3);
  const ULONG_PTR kind = ItemGetValue(context_, kItemWmKind);
  EXPECT_EQ(Message(2089, 272), 1);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"S0", u"S1", u"S2", u"S3", u"S4", u"S5", u"S6", u"read error"}));
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(ItemGetOptionId(context_, kItemWmId), 3u);
  EXPECT_EQ(ItemGetValue(context_, kItemWmKind), kind);
  EXPECT_EQ(Message(2089, 272), 1);
  EXPECT_EQ(Entries().size(), 8u);
}

// A new character stamp: OK adds it last, selected and stored; Cancel
// leaves list and stored stamps as they were.
TEST_F(StampListTest, NewStampOkAddsItCancelChangesNothing) {
  for (const char *answer : {"cancel", "ok"}) {
    SCOPED_TRACE(answer);
    Message(2089, 272);
    Select(2);
    Later(window_, 1, [] { SetDlgItemTextW(GetActiveWindow(), 2310, u"Mine"); });
    Script(std::string("wait 20\n") + answer);
    EXPECT_EQ(Command(2091), 1);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
    const bool ok = std::string(answer) == "ok";
    EXPECT_EQ(StampGetCount(context_), ok ? 8 : 7);
    EXPECT_EQ(Entries().size(), ok ? 8u : 7u);
    EXPECT_EQ(Selected(), ok ? 7 : 2);
    if (ok) {
      EXPECT_EQ(Entries().back(), u"Mine");
      EXPECT_EQ(ItemGetOptionId(context_, kItemWmId), 7u);
      EXPECT_EQ(StoredName(7), u"Mine");
    }
    EXPECT_EQ(StoredName(2), u"S2");
  }
}

// Changing a stamp renames its entry in place and stores it there; the
// dialog carries the change title.
TEST_F(StampListTest, ChangeRenamesInPlace) {
  Message(2089, 272);
  Select(5);
  Later(window_, 1, [] {
    WCHAR title[64] = {};
    GetWindowTextW(GetActiveWindow(), title, 64);
    EXPECT_EQ(std::u16string(title), u"Change Text Stamp");
    SetDlgItemTextW(GetActiveWindow(), 2310, u"Renamed");
  });
  Script("wait 20\nok");
  EXPECT_EQ(Command(2090), 1);
  EXPECT_EQ(Entries()[5], u"Renamed");
  EXPECT_EQ(Entries().size(), 7u);
  EXPECT_EQ(StoredName(5), u"Renamed");
  EXPECT_EQ(StampGetCount(context_), 7);
}

// The page offers each command to all its controls: only the notifying
// control's handler takes it.
TEST_F(StampListTest, OtherControlsCommandsPassThrough) {
  Message(2089, 272);
  Select(5);
  for (WORD id : {2088, 2089, 2090, 2091, 2092, 2093, 2406, 2407})
    EXPECT_EQ(Message(id, WM_COMMAND, MAKEWPARAM(2602, EN_CHANGE)), 0) << id;
  EXPECT_EQ(ItemGetOptionId(context_, kItemWmId), 5u);
  EXPECT_EQ(StampGetCount(context_), 7);
}

// A stamp of unknown kind opens no dialog.
TEST_F(StampListTest, UnreadableStampCannotBeChanged) {
  ItemSetValue(context_, kItemWmKind, 0);
  StampSave(context_, 6);
  Message(2089, 272);
  Select(6);
  EXPECT_EQ(Command(2090), 1);
  EXPECT_EQ(context_->work->dialogAccepted, 0u);
  EXPECT_EQ(Entries()[6], u"read error");
}

// With 32 stamps the three creating buttons are disabled and, pressed
// anyway, add nothing; the first five are never deletable.
TEST_F(StampListTest, LimitsDisableTheButtonsAndTheHandlersCheckAgain) {
  SetStamps(32);
  Message(2089, 272);
  Select(3);
  for (WORD id : {2091, 2092, 2407}) EXPECT_EQ(Enable(id), std::make_tuple(1u, 1LL, 1)) << id;
  EXPECT_EQ(Enable(2406), std::make_tuple(1u, 1LL, 1));
  Select(5);
  EXPECT_EQ(Enable(2406), std::make_tuple(1u, 0LL, 0));
  EXPECT_EQ(Enable(2093), std::make_tuple(0u, 0LL, 0));  // not the stamps' to decide
  EXPECT_EQ(Command(2091), 1);  // no dialog: the script is empty
  EXPECT_EQ(StampGetCount(context_), 32);
  EXPECT_EQ(Entries().size(), 32u);
}

// Deleting: a fixed stamp is refused with its message; OK removes the
// entry and the stored stamp, selects the stamp now at that place (the
// first one after the last) and switches the watermark off; Cancel keeps
// everything.
TEST_F(StampListTest, DeleteRefusesFixedAndAsksForOthers) {
  ItemSetByOptionId(context_, kItemWaterMarkOn, 1);
  SendMessageW(Win(2088), BM_SETCHECK, BST_CHECKED, 0);
  Message(2089, 272);
  Select(2);
  Script("answer ok");
  EXPECT_EQ(Command(2406), 1);
  EXPECT_EQ(vorntest::ShownBoxes(), vorntest::StringTexts(context_, {10041}));
  EXPECT_EQ(StampGetCount(context_), 7);

  plat::ui::DialogLogsReset();
  Select(6);
  Script("answer cancel");
  Command(2406);
  EXPECT_EQ(vorntest::ShownBoxes(), vorntest::StringTexts(context_, {10029}));
  EXPECT_EQ(StampGetCount(context_), 7);
  EXPECT_EQ(ItemGetOptionId(context_, kItemWaterMarkOn), 1u);

  plat::ui::DialogLogsReset();
  Ctl(2407).CtlState = 1;  // the overlay button hidden: the stamp-only question
  Script("answer ok");
  Command(2406);
  EXPECT_EQ(vorntest::ShownBoxes(), vorntest::StringTexts(context_, {10063}));
  EXPECT_EQ(StampGetCount(context_), 6);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"S0", u"S1", u"S2", u"S3", u"S4", u"S5"}));
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(ItemGetOptionId(context_, kItemWmId), 0u);
  EXPECT_EQ(ItemGetOptionId(context_, kItemWaterMarkOn), 0u);
  EXPECT_EQ(SendMessageW(Win(2088), BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // A middle entry: the next stamp moves into its place and is selected.
  SetStamps(8);
  SendMessageW(Win(2089), CB_RESETCONTENT, 0, 0);
  Message(2089, 272);
  Select(5);
  Script("answer ok");
  Command(2406);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"S0", u"S1", u"S2", u"S3", u"S4", u"S6", u"S7"}));
  EXPECT_EQ(Selected(), 5);
  EXPECT_EQ(StoredName(5), u"S6");
}

}  // namespace
