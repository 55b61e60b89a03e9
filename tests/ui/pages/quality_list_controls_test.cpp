// The quality tab's user quality sets: the list shows each set by its
// stored name without touching the settings, and the set in use is loaded,
// named and saved by the module's commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../memory_canvas.h"
#include "../sub_dialog_fixture.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/profile_ini.h"
#include "settings/item_services.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "ui/framework/drawn_cell_memo.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/quality_module.h"

namespace vorntest {
namespace {

// Exercises the user quality sets by storing them through the module, building a small quality
// tab, and passing window messages and commands straight to the handlers. The link between the
// parts is the option id: set n has id 135 + n, which is both the list row's data and the value
// chosen in kUserPrintMacro. Loading a set overwrites the current settings, so the tests put a
// different brightness in force beforehand and read it again afterwards. Drawing is checked pixel
// by pixel against text drawn by the test itself.
constexpr WORD kBrightness = 138, kUserSetName = 947, kUseUserMacro = 176, kUserPrintMacro = 179;
constexpr UINT kList = 2134, kUseSet = 2133, kEditSet = 2136;
constexpr WORD kUserSetType = 948;
constexpr int kRowWidth = 240, kRowHeight = 28;

class QualityListTest : public SubDialogFixture {
 protected:
  // The folder is created first because WritePrivateProfileStringW can create a missing file but
  // not a missing folder.
  void SetUp() override {
    SubDialogFixture::SetUp();
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder));
    ini_ = GetDriverIniPath(context_);
  }
  void SetPrinter(const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WritePrivateProfileStringW(kUiTestPrinter, key.c_str(), value.c_str(), ini_.c_str()));
  }
  // Set n stored with a brightness and a name.
  void StoreSet(int n, ULONG_PTR brightness, const std::u16string &name) {
    // The digit is made by adding n to '0', so n must be 0 to 9. Set 2 gets the key QualityList2,
    // the file set2.rst and the option id 137.
    const std::u16string key = u"QualityList" + std::u16string(1, char16_t(u'0' + n));
    SetPrinter(key, u"C:\\_vorn\\set" + std::u16string(1, char16_t(u'0' + n)) + u".rst");
    // QualityListSave takes what it stores from the current settings. Brightness, name and chosen
    // set are therefore put aside, replaced for the save and restored, so that storing a set does
    // not change what the test has in force. A failed ASSERT leaves this method before the
    // restoring.
    const ULONG_PTR before = ItemGetValue(context_, kBrightness);
    WCHAR name0[300] = {};
    ItemGetString(context_, Item(kUserSetName), name0, 300);
    // Read and restored as a value, although it is set by option id below. The two numbers differ:
    // option 137 has the value 34.
    const ULONG_PTR set = ItemGetValue(context_, kUserPrintMacro);
    ItemSetValue(context_, kBrightness, brightness);
    ItemSetString(context_, Item(kUserSetName), name.c_str());
    ItemSetByOptionId(context_, kUserPrintMacro, ULONG_PTR(135 + n));  // a set's file names itself
    ASSERT_EQ(QualityListSave(context_, n), 1);
    ItemSetValue(context_, kUserPrintMacro, set);
    ItemSetValue(context_, kBrightness, before);
    ItemSetString(context_, Item(kUserSetName), name0);
  }
  ItemRuntimeDescriptor *Item(WORD id) { return ItemFindDescriptor(context_, id); }
  std::u16string Text(WORD id) {
    WCHAR text[300] = {};
    ItemGetString(context_, Item(id), text, 300);
    return text;
  }
  // Returns a copy of the whole settings block, so a comparison made later notices a change in any
  // item, not just in those the test names.
  std::vector<BYTE> Settings() {
    return std::vector<BYTE>(context_->settings, context_->settings + context_->work->settingsBytes);
  }
  // Builds the tab's list and two buttons and ties the list to the item that holds the chosen set.
  // Three rows are added whether or not their sets are stored.
  void MakeQualityTab() {
    MakePage(1006, {{u"LISTBOX", kList, LBS_OWNERDRAWFIXED | LBS_NOTIFY, 10, 10, kRowWidth, 120, 47},
                    {u"BUTTON", kUseSet, BS_AUTOCHECKBOX, 10, 140, 120, 20, 22},
                    {u"BUTTON", kEditSet, BS_PUSHBUTTON, 140, 140, 120, 20, 21}});
    Ctl(kList).Item = reinterpret_cast<const ItemDescriptor *>(Item(kUserPrintMacro));
    for (int n = 0; n < 3; ++n) {
      const LRESULT row = SendMessageW(Win(kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
      // An owner-drawn list without LBS_HASSTRINGS keeps the pointer given to LB_ADDSTRING as the
      // row's data, so the option id has to replace it: row 0 gets 135, row 2 gets 137.
      SendMessageW(Win(kList), LB_SETITEMDATA, WPARAM(row), LPARAM(135 + n));
    }
  }
  // Fills in the draw request by hand so that a row lands on the test's own canvas. The rectangle
  // starts at 0,0 whatever the row, and the row's data is read from the list at each call, so a
  // change to it takes effect at the next drawing.
  LONG_PTR Draw(HDC dc, UINT row, UINT state = 0) {
    DRAWITEMSTRUCT item{};
    item.CtlID = kList;
    item.itemID = row;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = Win(kList);
    item.hDC = dc;
    item.rcItem = RECT{0, 0, kRowWidth, kRowHeight};
    item.itemData = ULONG_PTR(SendMessageW(Win(kList), LB_GETITEMDATA, row, 0));
    return QualityListControls(context_, &page_, &Ctl(kList), WM_DRAWITEM, kList, reinterpret_cast<LPARAM>(&item));
  }
  // The pixels right of the row's picture.
  static std::vector<COLORREF> TextArea(HDC dc) {
    // With a row height of 28 the text starts at x = 38, which leaves 202 columns by 28 rows to
    // compare.
    std::vector<COLORREF> out;
    for (int y = 0; y < kRowHeight; ++y)
      for (int x = kRowHeight + 10; x < kRowWidth; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }
  // The text drawn the way a row draws it, on the window colour.
  static std::vector<COLORREF> Reference(const std::u16string &text) {
    // Background, text colour, box and format flags must stay the same as those of the row
    // drawing, since a single differing pixel fails the comparison.
    MemoryCanvas canvas(kRowWidth, kRowHeight);
    RECT all{0, 0, kRowWidth, kRowHeight};
    FillRect(canvas.dc(), &all, GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(canvas.dc(), GetSysColor(COLOR_MENUTEXT));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT box{kRowHeight + 10, 0, kRowWidth, kRowHeight};
    DrawTextW(canvas.dc(), text.c_str(), -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return TextArea(canvas.dc());
  }
  std::u16string ini_;
};

TEST_F(QualityListTest, ARowShowsTheSetsStoredNameAndLeavesTheSettingsAsTheyWere) {
  StoreSet(0, 5, u"Vivid photos");
  StoreSet(1, 9, u"Soft text");
  MakeQualityTab();
  // Brightness 2 differs from the stored 5 and 9, so a drawing that loaded a set and left it in
  // force would show.
  ItemSetValue(context_, kBrightness, 2);
  ItemSetString(context_, Item(kUserSetName), u"In force");
  const std::vector<BYTE> before = Settings();
  for (UINT row : {0u, 1u}) {
    MemoryCanvas canvas(kRowWidth, kRowHeight);
    EXPECT_EQ(Draw(canvas.dc(), row), 1);
    EXPECT_EQ(TextArea(canvas.dc()), Reference(row == 0 ? u"Vivid photos" : u"Soft text")) << row;
    // Comparing with the other set's name proves that the two pictures differ, so the match above
    // means something.
    EXPECT_NE(TextArea(canvas.dc()), Reference(row == 0 ? u"Soft text" : u"Vivid photos")) << row;
  }
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(ItemGetValue(context_, kBrightness), 2u);
  EXPECT_EQ(Text(kUserSetName), u"In force");
}

TEST_F(QualityListTest, ARowDrawnAgainIsCopiedWhileItsNameAndLookAreAsTheyWere) {
  StoreSet(0, 5, u"Vivid photos");
  StoreSet(1, 9, u"Soft text");
  MakeQualityTab();
  // One canvas serves all the cases, so a copied row has to cover what the previous case left on
  // it.
  MemoryCanvas canvas(kRowWidth, kRowHeight);
  auto pixels = [](HDC dc) {
    std::vector<COLORREF> out;
    for (int y = 0; y < kRowHeight; ++y)
      for (int x = 0; x < kRowWidth; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  };
  // The row as a first drawing gives it, over another colour, in the
  // canvas's font; what the context keeps is left as it was.
  auto fresh = [&](UINT row, UINT state) {
    // Hiding the kept cells forces a full drawing. The cells this drawing creates are freed before
    // the old pointer returns; in the other order the kept cells would be freed and the new ones
    // lost.
    UiWorkArea *ui = UiWork(context_);
    void *kept = ui->drawnCells;
    ui->drawnCells = nullptr;
    MemoryCanvas other(kRowWidth, kRowHeight);
    // The font is carried over because it is part of a row's look: the cases after the font change
    // are compared in bold.
    SelectObject(other.dc(), GetCurrentObject(canvas.dc(), OBJ_FONT));
    RECT all{0, 0, kRowWidth, kRowHeight};
    // Starting from black shows up any pixel the row drawing leaves unpainted.
    FillRect(other.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Draw(other.dc(), row, state);
    DrawnCellsFree(context_);
    ui->drawnCells = kept;
    return pixels(other.dc());
  };
  HFONT bold = CreateFontW(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, 1, 0, 0, 0, 0, u"Arial");
  // {what, the change, row, state, drawn anew, the name shown}; each case
  // starts where the one before left.
  const struct {
    // Row 1 is drawn between the rename and "the first again", which must still be a copy, so more
    // than one row has to be kept at a time. The bold font stays selected for the disabled case.
    const char *what;
    std::function<void()> change;
    UINT row, state;
    bool anew;
    const char16_t *name;
  } cases[] = {
      {"first drawing", [] {}, 0, 0, true, u"Vivid photos"},
      {"the same row", [] {}, 0, 0, false, u"Vivid photos"},
      {"the set renamed", [&] { StoreSet(0, 5, u"Renamed"); }, 0, 0, true, u"Renamed"},
      {"another row", [] {}, 1, 0, true, u"Soft text"},
      {"the first again", [] {}, 0, 0, false, u"Renamed"},
      {"selected", [] {}, 0, ODS_SELECTED, true, nullptr},
      {"the DC's font", [&] { SelectObject(canvas.dc(), bold); }, 0, 0, true, nullptr},
      {"the list disabled", [&] { Ctl(kList).CtlState |= 0x4; }, 0, 0, true, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // The log is emptied just before the row is drawn and read before fresh() runs, because
    // fresh() draws pictures of its own.
    PictureDrawCallsReset();
    EXPECT_EQ(Draw(canvas.dc(), c.row, c.state), 1);
    EXPECT_EQ(!PictureDrawCalls().empty(), c.anew);
    // No name is given where selection, font or disabling alters the look, as Reference draws only
    // the plain one.
    if (c.name) {
      EXPECT_EQ(TextArea(canvas.dc()), Reference(c.name));
    }
    EXPECT_TRUE(pixels(canvas.dc()) == fresh(c.row, c.state)) << "every pixel as a first drawing gives it";
  }
  // Clears bits 0x4 and 0x8 of the state, the first of which the last case set.
  Ctl(kList).CtlState &= ~0xCu;
  // The font is taken out of the canvas first, as GDI does not delete a font that is still
  // selected into a device context.
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(bold);
}

TEST_F(QualityListTest, ARowWithoutDataOrOnlyFocusDrawsNoName) {
  MakeQualityTab();
  // Data 0 stands for no set, where 137 stood before.
  SendMessageW(Win(kList), LB_SETITEMDATA, 2, 0);
  MemoryCanvas canvas(kRowWidth, kRowHeight);
  RECT all{0, 0, kRowWidth, kRowHeight};
  // The canvas gets the window colour first, so the text area stays equal whether the row repaints
  // its background in that colour or leaves it alone.
  FillRect(canvas.dc(), &all, GetSysColorBrush(COLOR_WINDOW));
  const std::vector<COLORREF> blank = TextArea(canvas.dc());
  EXPECT_EQ(Draw(canvas.dc(), 2), 1);
  EXPECT_EQ(TextArea(canvas.dc()), blank);
}

TEST_F(QualityListTest, TickingTheBoxLoadsTheSelectedSetAndTheCommandsFollowTheSetInUse) {
  StoreSet(1, 7, u"Bright");
  MakeQualityTab();
  ItemSetValue(context_, kBrightness, 0);
  ItemSetValue(context_, kUseUserMacro, 0);
  SendMessageW(Win(kList), LB_SETCURSEL, 1, 0);
  // The box is ticked while the item still holds 0, and this disagreement is what makes the
  // command load set 1, the selected row.
  SendMessageW(Win(kUseSet), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(QualityListControls(context_, &page_, &Ctl(kUseSet), WM_COMMAND, kUseSet, 0), 1);
  EXPECT_EQ(ItemGetValue(context_, kBrightness), 7u);
  EXPECT_EQ(Text(kUserSetName), u"Bright");
  // The box agreeing with the item: nothing to do.
  ItemSetValue(context_, kUseUserMacro, 1);
  EXPECT_EQ(QualityListControls(context_, &page_, &Ctl(kUseSet), WM_COMMAND, kUseSet, 0), 0);

  // 311 names the set in use, 325 saves the settings into it.
  ItemSetByOptionId(context_, kUserPrintMacro, 136);
  ItemSetString(context_, Item(kUserSetName), u"");
  EXPECT_EQ(QualityModuleQuery(context_, 311, nullptr), 1u);
  ItemSetValue(context_, kBrightness, 3);
  EXPECT_EQ(QualityModuleQuery(context_, 325, nullptr), 1u);
  // Brightness is set to 0 before the load, so the 3 can have come only from the saved set.
  ItemSetValue(context_, kBrightness, 0);
  EXPECT_EQ(QualityListLoad(context_, 1), 1);
  EXPECT_EQ(ItemGetValue(context_, kBrightness), 3u) << "saved into set 1";
  // Without a set in use 325 writes nothing.
  ItemSetValue(context_, kUseUserMacro, 0);
  // Had 325 saved without a set in use, the load below would bring back 8 instead of 3.
  ItemSetValue(context_, kBrightness, 8);
  QualityModuleQuery(context_, 325, nullptr);
  ItemSetValue(context_, kBrightness, 0);
  QualityListLoad(context_, 1);
  EXPECT_EQ(ItemGetValue(context_, kBrightness), 3u);
}

TEST_F(QualityListTest, ChoosingARowLoadsItsSetAndStoresTheRowsOption) {
  StoreSet(2, 4, u"Draft");
  MakeQualityTab();
  SendMessageW(Win(kList), LB_SETCURSEL, 2, 0);
  // The low word names the control and the high word carries the notification code, as in a real
  // WM_COMMAND.
  EXPECT_EQ(QualityListControls(context_, &page_, &Ctl(kList), WM_COMMAND, MAKEWPARAM(kList, 1), 0), 1);
  EXPECT_EQ(ItemGetValue(context_, kBrightness), 4u);
  // The row's data, 137, becomes the item's option id, while the item's stored value is 34.
  EXPECT_EQ(ItemGetOptionId(context_, kUserPrintMacro), 137u);
  EXPECT_EQ(ItemGetValue(context_, kUserPrintMacro), 34u);
  // Another control's command is not the list's.
  EXPECT_EQ(QualityListControls(context_, &page_, &Ctl(kList), WM_COMMAND, MAKEWPARAM(kUseSet, 1), 0), 0);
}

TEST_F(QualityListTest, AnEditedSetIsSavedIntoTheTargetChosenOnlyWhenTheEditEndsWithOk) {
  StoreSet(0, 5, u"Zero");
  StoreSet(2, 1, u"Two");
  MakeQualityTab();
  page_.PageId = 1006;
  context_->activePageId = 1006;
  // The button opens a dialog through its keyword, as the set's sheet opens.
  const NamedControlRow *row = ControlFindByName("QMD_IDC_BUTTON_UNIT");
  ASSERT_NE(row, nullptr);
  // The button's Node must point at a keyword that opens a dialog, so one is looked up through a
  // known control's symbol.
  Ctl(kEditSet).Node = MdFindKeywordBySymbol(context_, row->symbol);
  ASSERT_NE(Ctl(kEditSet).Node, nullptr);
  struct Case {
    const char *answer;
    ULONG_PTR savedBrightness;
  } cases[] = {{"cancel", 1}, {"ok", 5}};
  // Each round starts at brightness 0 with row 0 selected, and the edit brings in set 0 with its
  // 5. Choosing 6139 makes set 2 the target: after cancel it still holds its own 1, after ok it
  // holds 5. Cancel goes first because ok overwrites set 2.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    ItemSetValue(context_, kBrightness, 0);
    ItemSetByOptionId(context_, kUserPrintMacro, 135);
    SendMessageW(Win(kList), LB_SETCURSEL, 0, 0);
    // In the dialog the user picks set 2 as the target.
    Later(window_, 1, [this] { ItemSetValue(context_, kUserSetType, 6139); });
    // The script and the delayed change are both queued before the call, which returns only when
    // the dialog has ended. The wait holds the answer back until the target has been changed.
    Script("wait 20\n" + std::string(c.answer));
    EXPECT_EQ(QualityListControls(context_, &page_, &Ctl(kEditSet), WM_COMMAND, kEditSet, 0), 1);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
    if (std::string(c.answer) == "ok") {
      EXPECT_EQ(ItemGetOptionId(context_, kUserPrintMacro), 137u) << "the list on set 2";
    }
    ItemSetValue(context_, kBrightness, 0);
    ASSERT_EQ(QualityListLoad(context_, 2), 1);
    EXPECT_EQ(ItemGetValue(context_, kBrightness), c.savedBrightness);
  }
  // Without a selected row nothing is opened.
  SendMessageW(Win(kList), LB_SETCURSEL, WPARAM(-1), 0);
  EXPECT_EQ(QualityListControls(context_, &page_, &Ctl(kEditSet), WM_COMMAND, kEditSet, 0), 1);
  // One end for cancel and one for ok; the call without a selected row adds none, although it too
  // answers 1.
  EXPECT_EQ(SubDialogEnds().size(), 2u);
}

TEST_F(QualityListTest, TheSetInTheItemIsShownInTheTabsListAndLoadedWhenInUse) {
  StoreSet(1, 7, u"Seven");
  MakeQualityTab();
  // The context's quality tab shows its sets in this list.
  PageRecord *tab = GroupFind(context_, 1006);
  ASSERT_NE(tab, nullptr);
  auto *own = const_cast<ItemControl *>(GroupFindOptionByKey(context_, tab, kList));
  ASSERT_NE(own, nullptr);
  // The context's own record is pointed at the test's list window, so it is saved whole and put
  // back at the end.
  const ItemControl saved = *own;
  own->Type = 47;
  own->Window = Win(kList);
  struct Case {
    ULONG_PTR option, use;
    LRESULT row;
    ULONG_PTR brightness;
  } cases[] = {
      {136, 1, 1, 7},  // set 1 in use: shown and loaded
      {137, 0, 2, 0},  // set 2 not in use: shown only
      {3262, 1, 2, 0},  // no user set: left as it was
  };
  // The cases depend on their order: the last one expects row 2 because the case before it
  // selected that row, and brightness 0 because nothing is loaded.
  for (const Case &c : cases) {
    ItemSetByOptionId(context_, kUserPrintMacro, c.option);
    ItemSetValue(context_, kUseUserMacro, c.use);
    ItemSetValue(context_, kBrightness, 0);
    EXPECT_EQ(QualityModuleQuery(context_, 310, nullptr), 1u);
    EXPECT_EQ(SendMessageW(Win(kList), LB_GETCURSEL, 0, 0), c.row) << c.option;
    EXPECT_EQ(ItemGetValue(context_, kBrightness), c.brightness) << c.option;
  }
  // A tab whose sets are a plain choice is left to the choice.
  own->Type = 43;
  // Set 0 would move the selection to row 0 if the command still handled the list, so the 2
  // checked below shows that it was left alone.
  ItemSetByOptionId(context_, kUserPrintMacro, 135);
  QualityModuleQuery(context_, 310, nullptr);
  EXPECT_EQ(SendMessageW(Win(kList), LB_GETCURSEL, 0, 0), 2);
  *own = saved;
}

TEST_F(QualityListTest, TheListsRowsAreTwiceTheirMeasuredHeight) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlID = kList;
  // 14 doubled gives the 28 expected below, the same height as kRowHeight.
  measure.itemHeight = 14;
  EXPECT_EQ(QualityModuleMessage(context_, nullptr, nullptr, WM_MEASUREITEM, kList, reinterpret_cast<LPARAM>(&measure),
                                 nullptr),
            1);
  EXPECT_EQ(measure.itemHeight, 28u);
  // The same structure is sent again for another control. The height must stay 28; a second
  // doubling would make it 56.
  measure.CtlID = 2135;
  EXPECT_EQ(QualityModuleMessage(context_, nullptr, nullptr, WM_MEASUREITEM, 2135, reinterpret_cast<LPARAM>(&measure),
                                 nullptr),
            0);
  EXPECT_EQ(measure.itemHeight, 28u);
}

}  // namespace
}  // namespace vorntest
