// The saved-sizes dialog (one row per slot, the edited slot highlighted
// whatever the list box selects, edits kept in the slot they were made in,
// DEFAULT) and the custom-size dialog's inch mirrors, run by the page
// procedure as a sheet runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "free_size_fixture.h"
#include "../memory_canvas.h"
#include "plat/gdi.h"
#include "settings/resource_strings.h"
#include "plat/profile_ini.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "ui/framework/sheet_services.h"
#include "settings/units.h"

namespace vorntest {
namespace {

// Drives the saved-sizes, custom-size and unit dialogs by messages and checks that the controls,
// the sheet's items and the slot records in the work area agree. A test either opens a model page
// on PageDialogProc, changes a control and reports it with Notify, or loads a script first and
// lets SubDialogOpen play it through to the answer. The current slot is the state these paths
// share: it decides which record an edit lands in and which row is highlighted, while the list box
// keeps a selection of its own that can differ.
constexpr WORD kList = 2364, kName = 2365, kDefault = 2227, kLengthSpin = 2221;
// Row n carries this number plus n as its item data, and the same number is the string id of the
// slot's default name. The script further down picks row 3 with data=13904, so the first row is
// 13901.
constexpr DWORD kFirstRow = kFreeSizeSlotFirstString;

class FreeSizeDialogsTest : public FreeSizeFixture {
 protected:
  // The ids tie these windows to the page's control records, which Control looks up by the same
  // numbers, so they must match the page.
  HWND OpenList() {
    return OpenModelPage(kPageFreeSizeList,
                         {{u"LISTBOX", kList, LBS_NOTIFY | LBS_OWNERDRAWFIXED, 10, 26, 180, 120, 47},
                          {u"EDIT", kName, 0, 132, 156, 100, 20, 61},
                          {u"COMBOBOX", 2217, CBS_DROPDOWNLIST, 132, 182, 100, 20, 43},
                          {u"BUTTON", kDefault, BS_PUSHBUTTON, 10, 208, 110, 22, 21},
                          {u"EDIT", 2220, 0, 132, 234, 100, 20, 63},
                          {u"SCROLLBAR", kLengthSpin, SBS_VERT, 235, 234, 14, 20, 23},
                          {u"EDIT", 2224, 0, 372, 182, 100, 20, 63},
                          {u"SCROLLBAR", 2225, SBS_VERT, 475, 182, 14, 20, 23}},
                         PageDialogProc);
  }
  HWND OpenInput() {
    return OpenModelPage(kPageFreeSizeInput,
                         {{u"EDIT", 2682, 0, 132, 10, 100, 20, 63},
                          {u"EDIT", 2689, 0, 132, 88, 100, 20, 63},
                          {u"COMBOBOX", 2697, CBS_DROPDOWNLIST, 132, 166, 100, 20, 43},
                          {u"BUTTON", 2701, BS_AUTORADIOBUTTON, 250, 10, 225, 20, 41},
                          {u"BUTTON", 2702, BS_AUTORADIOBUTTON, 250, 36, 225, 20, 41},
                          {u"BUTTON", 2704, BS_PUSHBUTTON, 250, 62, 110, 22, 21}},
                         PageDialogProc);
  }
  HWND List(HWND dialog) { return GetDlgItem(dialog, kList); }
  LRESULT Selected(HWND dialog) { return SendMessageW(List(dialog), LB_GETCURSEL, 0, 0); }
  // LB_SETCURSEL moves the selection without sending LBN_SELCHANGE, so the notification is passed
  // on by hand. Without it the list would show the new row while the page went on editing the old
  // slot.
  void ChooseRow(HWND dialog, int row) {
    SendMessageW(List(dialog), LB_SETCURSEL, WPARAM(row), 0);
    Notify(dialog, kList, LBN_SELCHANGE);
  }
  std::u16string ItemText(WORD item) {
    WCHAR text[261] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, item), text, 261);
    return text;
  }
  std::u16string String(DWORD id) {
    WCHAR text[261] = {};
    ResGetString(context_, id, text, 261, FALSE);
    return text;
  }
};

TEST_F(FreeSizeDialogsTest, TheListHoldsOneRowPerSlotWithTheFirstShown) {
  HWND dialog = OpenList();
  ASSERT_NE(dialog, nullptr);
  HWND list = List(dialog);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 10);
  for (int n = 0; n < 10; ++n)
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, WPARAM(n), 0), LRESULT(kFirstRow + n)) << n;
  // Nothing has been chosen yet, so opening the page must itself select row 0, make slot 0 current
  // and load its size into the items.
  EXPECT_EQ(Selected(dialog), 0);
  EXPECT_EQ(FreeSizeCurrentSlot(context_), 0);
  EXPECT_EQ(Value(kItemSlotLength), Slot(0).length);
  EXPECT_EQ(Value(kItemSlotWidth), Slot(0).width);
}

TEST_F(FreeSizeDialogsTest, EditsStayInTheSlotTheyWereMadeInWhenAnotherRowIsChosen) {
  HWND dialog = OpenList();
  const std::string thirdName = SlotName(3);
  const LONG thirdLength = Slot(3).length;
  SetWindowTextW(GetDlgItem(dialog, kName), u"Mine");
  Notify(dialog, kName, EN_CHANGE);
  // 250.0 mm from the length spin.
  PageDialogProc(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2500),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kLengthSpin)));
  // The expected length comes from the same conversion of 2500 tenths of a millimetre, about 11811
  // in 1/1200 inch, so the test does not depend on how the last unit is rounded.
  const LONG typed = ItemSetDisplayLength(context_, 0, 2500);
  EXPECT_EQ(SlotName(0), "Mine") << "stored at once";
  EXPECT_EQ(Slot(0).length, typed);

  // Leaving slot 0 must neither lose its edit nor carry it into slot 3, so both records are
  // compared with what they held before the row changed.
  ChooseRow(dialog, 3);
  EXPECT_EQ(FreeSizeCurrentSlot(context_), 3);
  EXPECT_EQ(SlotName(0), "Mine");
  EXPECT_EQ(Slot(0).length, typed);
  EXPECT_EQ(SlotName(3), thirdName);
  EXPECT_EQ(Slot(3).length, thirdLength);
  EXPECT_EQ(Value(kItemSlotLength), thirdLength) << "the items show the new slot";

  // Going back shows that the items are filled again from slot 0 and do not keep the values of
  // slot 3.
  ChooseRow(dialog, 0);
  EXPECT_EQ(ItemText(kItemSlotName), u"Mine");
  EXPECT_EQ(Value(kItemSlotLength), typed);
}

TEST_F(FreeSizeDialogsTest, TheHighlightFollowsTheEditedSlotNotTheListSelection) {
  HWND dialog = OpenList();
  // The second case is the telling one: row 0 is selected in the list box and drawn with
  // ODS_SELECTED, yet slot 3 is the edited one, so row 0 must get the plain window colour.
  const struct Case {
    const char *name;
    int current, drawn;
    bool disabled;
    int colour;
  } cases[] = {
      {"the edited slot", 3, 3, false, COLOR_HIGHLIGHT},
      {"the selected row, another slot edited", 3, 0, false, COLOR_WINDOW},
      {"another row", 3, 7, false, COLOR_WINDOW},
      {"disabled", 3, 3, true, COLOR_BTNFACE},
  };
  MemoryCanvas canvas(60, 20);
  ItemControl *list = Control(kPageFreeSizeList, kList);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(List(dialog), LB_SETCURSEL, 0, 0);
    FreeSizeSetCurrentSlot(context_, c.current);
    // Bit 0x4 in the control record makes the row draw as disabled, and that wins over the
    // highlight: in the last case the drawn row is also the edited slot.
    list->CtlState = WORD(c.disabled ? 0x4 : 0);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = kList;
    item.itemID = UINT(c.drawn);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = c.drawn == 0 ? ODS_SELECTED : 0;
    item.hwndItem = List(dialog);
    item.hDC = canvas.dc();
    item.rcItem = RECT{0, 0, 60, 20};
    item.itemData = kFirstRow + DWORD(c.drawn);
    EXPECT_EQ(PageDialogProc(dialog, WM_DRAWITEM, kList, reinterpret_cast<LPARAM>(&item)), TRUE);
    // The row is 60 pixels wide, so x = 59 is its last column, where the fill shows and the row's
    // text, starting further left, is not expected.
    EXPECT_EQ(GetPixel(canvas.dc(), 59, 1), GetSysColor(c.colour));
  }
  list->CtlState = 0;
}

TEST_F(FreeSizeDialogsTest, FocusOnTheListSelectsTheEditedSlotsRow) {
  HWND dialog = OpenList();
  ChooseRow(dialog, 4);
  // Moves only the list box's own selection to row 8. With no notification sent, slot 4 stays the
  // edited one, and the focus message has to bring the selection back to it.
  SendMessageW(List(dialog), LB_SETCURSEL, 8, 0);
  Notify(dialog, kList, LBN_SETFOCUS);
  EXPECT_EQ(Selected(dialog), 4);
  EXPECT_EQ(FreeSizeCurrentSlot(context_), 4);
}

TEST_F(FreeSizeDialogsTest, DefaultPutsEverySlotBackAndShowsTheFirst) {
  HWND dialog = OpenList();
  ChooseRow(dialog, 5);
  // All ten slots get values that differ from the defaults, so a slot the button skipped would
  // still hold 5000 or its edited name.
  for (int n = 0; n < 10; ++n) {
    Slot(n).length = Slot(n).width = 5000;
    std::snprintf(Slot(n).userName, sizeof Slot(n).userName, "Edited %d", n);
  }
  Notify(dialog, kDefault, BN_CLICKED);
  // The shipped defaults: the first slot A4, the last A5.
  const struct {
    int slot;
    LONG width, length;
  } shipped[] = {{0, 9921, 14031}, {9, 4252, 6992}};
  for (const auto &s : shipped) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(Slot(s.slot).width, s.width);
    EXPECT_EQ(Slot(s.slot).length, s.length);
  }
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    // Each default name comes from the string with the row's number. Copying it character by
    // character into a narrow string works only while the names are plain ASCII.
    std::u16string name = String(kFirstRow + DWORD(n));
    EXPECT_EQ(SlotName(n), std::string(name.begin(), name.end()));
  }
  // The page was on slot 5 before the click, so the current slot, the list selection and the items
  // must all move back to the first slot.
  EXPECT_EQ(FreeSizeCurrentSlot(context_), 0);
  EXPECT_EQ(Selected(dialog), 0);
  EXPECT_EQ(Value(kItemSlotLength), 14031);
  EXPECT_EQ(ItemText(kItemSlotName), String(kFirstRow));
}

// The tray goes into the edited slot once chosen, so that an OK right
// after it saves it.
TEST_F(FreeSizeDialogsTest, AChosenTrayIsKeptInTheEditedSlotAndSaved) {
  HWND dialog = OpenList();
  ChooseRow(dialog, 2);
  const SHORT otherTray = Slot(1).tray;
  HWND trays = GetDlgItem(dialog, 2217);
  // The combo box is refilled so the test knows its entries. The tray number is taken from the
  // entry's item data and not from its position or text: entry 1 reads "Tray 4" and stands for
  // 256.
  SendMessageW(trays, CB_RESETCONTENT, 0, 0);
  for (auto [text, tray] : {std::pair{u"Tray 1", 1}, std::pair{u"Tray 4", 256}}) {
    const LRESULT entry = SendMessageW(trays, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(trays, CB_SETITEMDATA, WPARAM(entry), LPARAM(tray));
  }
  SendMessageW(trays, CB_SETCURSEL, 1, 0);
  Notify(dialog, 2217, CBN_SELCHANGE);
  EXPECT_EQ(Value(kItemSlotTray), 256);
  EXPECT_EQ(Slot(2).tray, 256);
  EXPECT_EQ(Slot(1).tray, otherTray);
  PageDialogProc(dialog, WM_COMMAND, IDOK, 0);
  // Clears the item after OK, so that the 256 read below has to come from FreeSizeLoad and not
  // from a value left over.
  Set(kItemSlotTray, 0);
  FreeSizeLoad(context_, 2);
  EXPECT_EQ(Value(kItemSlotTray), 256);
}

// The model's own dialog as the user meets it: a name typed into the first
// slot, another row clicked, OK; the name is saved with the first slot.
TEST_F(FreeSizeDialogsTest, ANameTypedBeforeAnotherRowIsClickedIsSavedWithItsSlot) {
  const std::string fourthName = SlotName(3);
  std::string error;
  // The script is loaded before the dialog opens, because SubDialogOpen returns only with the
  // dialog's answer. Home and shift+end select the old name so that typing replaces it, and
  // data=13904 picks the row of slot 3.
  ASSERT_TRUE(plat::ui::ScriptLoad("click #2365\nkey home\nkey shift+end\ntype \"Mine\"\nchoose #2364 data=13904\nok", &error))
      << error;
  EXPECT_EQ(SubDialogOpen(context_, 4, kPageFreeSizeList, nullptr), IDOK);
  // No step may be left over; otherwise the dialog would have closed before the whole script was
  // played.
  EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  EXPECT_EQ(FreeSizeCurrentSlot(context_), 3) << "the row clicked";
  WCHAR saved[64] = {};
  // The section name holds the slot number counted from 0, so the typed name belongs in section 0,
  // and section 3, the row clicked afterwards, must keep its own name.
  GetPrivateProfileStringW(u"FreeSize0us", u"wdmFreeSizeName", u"", saved, 64, GetDriverIniPath(context_));
  EXPECT_EQ(std::u16string(saved), u"Mine");
  GetPrivateProfileStringW(u"FreeSize3us", u"wdmFreeSizeName", u"", saved, 64, GetDriverIniPath(context_));
  EXPECT_EQ(std::u16string(saved), std::u16string(fourthName.begin(), fourthName.end()));
}

// The unit dialog converts on OK; Cancel puts the size and the unit in
// force back as they were.
TEST_F(FreeSizeDialogsTest, TheUnitDialogConvertsOnOkOnly) {
  // 14031 is the default length, so OK gives the inch default 1170, although plain division by 12
  // gives 1169.25. After Cancel the mirror is still 0 and the unit shown is still millimetres.
  const struct {
    const char *answer;
    INT_PTR result;
    LONG inchLength, unitShown;
  } cases[] = {{"ok", IDOK, 1170, 1}, {"cancel", IDCANCEL, 0, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    EnterUserSize(false);
    Set(kItemPaperLength, 14031);
    Set(kItemInchLength, 0);
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(c.answer, &error)) << error;
    // Stands for the user's choice in the dialog. It comes after EnterUserSize, which sets the
    // chosen and the shown unit alike, so that the two differ when the dialog is answered.
    Set(kItemDspUnit, 1);
    EXPECT_EQ(SubDialogOpen(context_, 4, kPageUnit, nullptr), c.result);
    EXPECT_EQ(Value(kItemInchLength), c.inchLength);
    EXPECT_EQ(Value(kItemDspUnitShown), c.unitShown);
  }
}

TEST_F(FreeSizeDialogsTest, TheInchMirrorsFollowTheOrientationOnlyInInches) {
  for (bool inches : {true, false}) {
    SCOPED_TRACE(inches ? "inches" : "millimetres");
    EnterUserSize(inches);
    Set(kItemPaperLength, 14031), Set(kItemPaperWidth, 9921);
    HWND dialog = OpenInput();
    ASSERT_NE(dialog, nullptr);
    // Cleared once the dialog is open, so whatever opening it wrote is gone and only the click on
    // the orientation button can fill the mirrors.
    Set(kItemInchLength, 0), Set(kItemInchWidth, 0);
    Notify(dialog, 2702, BN_CLICKED);
    EXPECT_EQ(Value(kItemInchLength), inches ? 1170 : 0);
    EXPECT_EQ(Value(kItemInchWidth), inches ? 827 : 0);
    DestroyWindow(dialog);
  }
}

}  // namespace
}  // namespace vorntest
