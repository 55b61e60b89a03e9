// The manage-presets dialog: moves and deletions at the edges of the list,
// imports, duplicate names on refresh and on close, the name and comment
// edits, which buttons can be used, and what the tab that opened it takes.
#include <gtest/gtest.h>

#include "model/hook_modules.h"
#include "plat/memory.h"
#include "preset_fixture.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace vorntest {
namespace {

constexpr WORD kPage = 1007;
constexpr WORD kList = 2139, kDelete = 2140, kRefresh = 2141, kAdd = 2142, kUp = 2143, kDown = 2144;
constexpr WORD kNameEdit = 2145, kCommentEdit = 2146, kSave = 2705;

class PresetMaintenanceTest : public PresetPagesTest {
 protected:
  // The list control's value is an option id counted from 119, so row 2 is set as 121. Row -1
  // becomes 118, below the id of the first row, which the button cases use for a list with no
  // valid selection.
  void Select(int row) { ItemSetByControl(context_, Control(kPage, kList), ULONG_PTR(119 + row)); }
  // The reverse of Select: 121 reads as row 2. The value is made signed before 119 is taken off,
  // so one below 119 gives a negative row.
  long Selected() { return long(CtlGetValue(context_, Control(kPage, kList))) - 119; }
  // The names of NumberedPresets by number (0: Standard).
  std::vector<std::u16string> Numbered(const std::vector<int> &numbers) {
    // For example {0, 2, 1, 3} gives Standard, Name2, Name1, Name3.
    std::vector<std::u16string> out;
    for (int n : numbers) out.push_back(n ? u"Name" + Number(n) : u"Standard");
    return out;
  }
};

TEST_F(PresetMaintenanceTest, MovesLeaveTheFirstPresetAndTheEdgesAlone) {
  struct Case {
    const char *name;
    int row;
    WORD button;
    std::vector<int> order;  // the names afterwards, by number (0: Standard)
    int selected;
  };
  // Row 0 is fixed: it does not move down, and row 1 may not move up into its place. Where a move
  // is allowed the selection goes along with the entry: row 1 moved down leaves the order 0, 2, 1,
  // 3 with row 2 selected.
  const Case cases[] = {
      {"the second up", 1, kUp, {0, 1, 2, 3}, 1},
      {"the first down", 0, kDown, {0, 1, 2, 3}, 0},
      {"the last down", 3, kDown, {0, 1, 2, 3}, 3},
      {"the third up", 2, kUp, {0, 2, 1, 3}, 1},
      {"the second down", 1, kDown, {0, 2, 1, 3}, 2},
      {"the third down", 2, kDown, {0, 1, 3, 2}, 3},
  };
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The list is built again under the open dialog, so each case starts from the order 0, 1, 2, 3
    // whatever the one before it did.
    NumberedPresets(4);
    Select(c.row);
    // The answer is 1 for a refused move too: the command counts as handled even if nothing
    // changes. A refused deletion differs and answers 0.
    EXPECT_EQ(Hook(kPage, nullptr, WM_COMMAND, c.button), 1);
    const std::vector<std::u16string> expected = Numbered(c.order);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Selected(), c.selected);
    // These checks apply only where a row has moved. The comment must have travelled with its
    // name, "about Name2" beside "Name2".
    if (c.row != c.selected) {
      EXPECT_EQ(ItemText(kPresetName), expected[size_t(c.selected)]) << "the edits show the moved row";
      EXPECT_EQ(Field(c.selected, PRESET_KEY_COMMENT), u"about " + expected[size_t(c.selected)]);
    }
  }
}

TEST_F(PresetMaintenanceTest, ADeletionSelectsTheRowThatTookItsPlace) {
  struct Case {
    const char *name;
    int count, row;
    LONG_PTR handled;
    std::vector<int> order;
    int selected;
  };
  // The selection keeps its index, where the next entry has moved up, unless the last row was
  // deleted. Then it goes one back: row 3 of 4 leaves row 2 selected, and row 1 of 2 leaves row 0.
  const Case cases[] = {
      {"the first is never deleted", 4, 0, 0, {0, 1, 2, 3}, 0},
      {"a middle row", 4, 1, 1, {0, 2, 3}, 1},
      {"the last row", 4, 3, 1, {0, 1, 2}, 2},
      {"the only other row", 2, 1, 1, {0}, 0},
  };
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NumberedPresets(c.count);
    Select(c.row);
    EXPECT_EQ(Hook(kPage, nullptr, WM_COMMAND, kDelete), c.handled);
    const std::vector<std::u16string> expected = Numbered(c.order);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Selected(), c.selected);
    // The keys to be emptied are those of the old last index, not of the deleted one. With row 1
    // of 4 deleted, entries 2 and 3 move to 1 and 2, and index 3 is left over.
    if (c.handled) {
      EXPECT_EQ(ItemText(kPresetName), expected[size_t(c.selected)]);
      for (int kind : {PRESET_KEY_PATH, PRESET_KEY_NAME, PRESET_KEY_COMMENT})
        EXPECT_EQ(Field(c.count - 1, kind), u"") << "the old last row's keys are gone";
    }
  }
}

TEST_F(PresetMaintenanceTest, AnImportedFileIsListedUnderItsNameOrItsBaseName) {
  WCHAR section[260];
  // The name and comment keys are written to the section chosen for writing, the same one
  // PresetFile uses for its read-only mark.
  RstChooseSection(context_, RST_WRITE, section);
  struct Case {
    const char16_t *file;
    const char16_t *stored;  // the name the file keeps, null none
    const char16_t *listed;
  };
  // Only the last extension is dropped for the base name, so my.report.rst is listed as my.report.
  const Case cases[] = {
      {u"imported.rst", u"Imported", u"Imported"},
      {u"report.rst", nullptr, u"report"},
      {u"my.report.rst", nullptr, u"my.report"},
  };
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  // A second page stays open beside the dialog because its combo box offers the presets too, and
  // an import has to reach it.
  HWND basic = Open(1002);
  ASSERT_NE(basic, nullptr);
  for (const Case &c : cases) {
    NumberedPresets(2);
    const std::u16string path = PresetFile(c.file);
    // Where the file is to keep no name, an empty value is written over whatever the save stored,
    // and the import then falls back to the base name.
    IniWriteString(section, u"wdmPresetName", c.stored ? c.stored : u"", path.c_str());
    IniWriteString(section, u"wdmPresetComment", u"imported comment", path.c_str());
    EXPECT_EQ(PresetImportFile(context_, Page(kPage), Control(kPage, kList), path.c_str()), 1);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Name1", c.listed}));
    EXPECT_EQ(Field(2, PRESET_KEY_PATH), path);
    EXPECT_EQ(Field(2, PRESET_KEY_COMMENT), u"imported comment");
    EXPECT_EQ(Selected(), 2) << "the new last preset";
    EXPECT_EQ(ItemText(kPresetName), c.listed);
    EXPECT_EQ(ComboText(GetDlgItem(basic, 2036), 2), c.listed) << "the choices are made again";
  }
  // A full list takes no more, and its add button opens no file dialog.
  NumberedPresets(16);
  // 16 entries are the most the list holds. The import answers 0 for the refused file, while the
  // add button answers 1 because its command is still handled.
  EXPECT_EQ(PresetImportFile(context_, Page(kPage), Control(kPage, kList), PresetFile(u"x.rst").c_str()), 0);
  EXPECT_EQ(Hook(kPage, nullptr, WM_COMMAND, kAdd), 1);
  EXPECT_EQ(PresetGetCount(context_), 16);
}

TEST_F(PresetMaintenanceTest, SeveralFilesFillTheListAndSayWhatWasLeftOut) {
  struct Case {
    int count;
    int added;
    bool told;
  };
  // The places left are 16 less the count. With 14 entries a.rst and b.rst fit and c.rst is left
  // out, with 15 only a.rst fits, and in both cases one message box says so. With 2 entries all
  // three fit and no box appears.
  const Case cases[] = {{2, 3, false}, {14, 2, true}, {15, 1, true}};
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    NumberedPresets(c.count);
    WCHAR section[260];
    RstChooseSection(context_, RST_WRITE, section);
    // Files that keep no name of their own are listed by their base names.
    for (const char16_t *f : {u"a.rst", u"b.rst", u"c.rst"})
      IniWriteString(section, u"wdmPresetName", u"", PresetFile(f).c_str());
    // The folder and the names are parted by blanks, and the doubled blank before c.rst must not
    // count as a file. The offset handed over is the folder's length plus one, the place where
    // a.rst begins.
    const std::u16string selection = std::u16string(folder_) + u" a.rst b.rst  c.rst";
    plat::ui::DialogLogsReset();
    EXPECT_EQ(PresetImportFiles(context_, Page(kPage), Control(kPage, kList), selection.c_str(),
                                UINT(lstrlenW(folder_) + 1)),
              c.added);
    EXPECT_EQ(PresetGetCount(context_), c.count + c.added);
    // Entries count from 0, so the old count is the index of the first new one.
    EXPECT_EQ(Field(c.count, PRESET_KEY_PATH), InFolder(u"a.rst"));
    EXPECT_EQ(Field(c.count, PRESET_KEY_NAME), u"a");
    EXPECT_EQ(Boxes(), c.told ? std::vector<std::u16string>{Text(10049)} : std::vector<std::u16string>{});
  }
}

TEST_F(PresetMaintenanceTest, TheAddButtonRegistersTheFilesChosenInItsDialog) {
  struct Case {
    const char *name;
    int count;
    const char *typed;
    std::vector<std::u16string> added;
    bool told;
  };
  // 14 entries and two files make exactly 16 and are taken. With three files nothing is added, not
  // even the two that would fit, unlike PresetImportFiles, which takes as many as there are
  // places.
  const Case cases[] = {
      {"one file", 2, "a", {u"a"}, false},
      {"several files", 2, "a b", {u"a", u"b"}, false},
      {"the files that fit", 14, "a b", {u"a", u"b"}, false},
      // The dialog itself refuses a choice the list cannot take and stays.
      {"more files than places", 14, "a b c", {}, true},
  };
  WCHAR section[260];
  RstChooseSection(context_, RST_WRITE, section);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NumberedPresets(c.count);
    for (const char16_t *f : {u"a.rst", u"b.rst", u"c.rst"})
      IniWriteString(section, u"wdmPresetName", u"", PresetFile(f).c_str());
    // The open dialog starts in the settings folder.
    IniWriteString(GetPrinterNameCached(context_), u"OpenFilePath", folder_, Ini().c_str());
    HWND dialog = Open(kPage);
    ASSERT_NE(dialog, nullptr);
    plat::ui::DialogLogsReset();
    // The script has to be queued before the command is sent, because the send returns only once
    // the file dialog has closed. A refused choice leaves that dialog open, so this case needs a
    // cancel after its ok. The names are typed without the extension, yet a.rst is the path
    // expected in the list.
    Script(std::string("click #1152\nkey ctrl+a\ntype \"") + c.typed + "\"\nok" + (c.told ? "\ncancel" : ""));
    SendMessageW(dialog, WM_COMMAND, kAdd, 0);
    plat::ui::ScriptPump();
    // With no step left over, the cancel of the refused case was used too, which shows that the
    // dialog did stay open after ok.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
    std::vector<std::u16string> expected = Numbered({0});
    for (int i = 1; i < c.count; ++i) expected.push_back(u"Name" + Number(i));
    for (const std::u16string &name : c.added) expected.push_back(name);
    EXPECT_EQ(Names(), expected);
    if (!c.added.empty()) {
      EXPECT_EQ(Field(c.count, PRESET_KEY_PATH), InFolder(u"a.rst"));
    }
    EXPECT_EQ(Boxes(), c.told ? std::vector<std::u16string>{Text(10049)} : std::vector<std::u16string>{});
    DestroyWindow(dialog);
  }
  // Cancelled: nothing is added.
  NumberedPresets(2);
  HWND dialog = Open(kPage);
  Script("cancel");
  EXPECT_EQ(Hook(kPage, nullptr, WM_COMMAND, kAdd), 1);
  EXPECT_EQ(PresetGetCount(context_), 2);
  DestroyWindow(dialog);
}

TEST_F(PresetMaintenanceTest, ClosingWithTwoEqualNamesKeepsTheDialogOnTheLaterOne) {
  Presets({u"Standard", u"Dup", u"Other", u"Dup"});
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  // Row 1 is the earlier of the two equal names, so a selection of 3 afterwards must come from the
  // duplicate check.
  Select(1);
  plat::ui::DialogLogsReset();
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  // The notice of a duplicate is posted to the dialog, not sent. The box, the selection and the
  // focus can be checked only after the queue has been worked off.
  plat::ui::ScriptPump();
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{Text(10052)});
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(Page(kPage)->PageWindow, dialog) << "the dialog stays";
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit));
}

TEST_F(PresetMaintenanceTest, RefreshKeepsTheDeviceValuesAndShowsADuplicate) {
  Presets({u"Standard", u"Dup", u"Other", u"Dup"});
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  // Row 2 is neither of the equal names, so the move to row 3 is the work of the refresh.
  Select(2);
  plat::ui::DialogLogsReset();
  EXPECT_EQ(Hook(kPage, nullptr, WM_COMMAND, kRefresh), 1);
  plat::ui::ScriptPump();
  // The refresh leaves the values in the work area, where they wait for the page that opened the
  // dialog to put them back.
  EXPECT_NE(UiWork(context_)->presetDeviceValues, nullptr);
  // The list re-read keeps this printer's presets, the duplicate among them.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Dup", u"Other", u"Dup"}));
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{Text(10052)});
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit));
  // A new opening of the dialog forgets them.
  Hook(kPage, nullptr, WM_INITDIALOG, 0);
  EXPECT_EQ(UiWork(context_)->presetDeviceValues, nullptr);
}

TEST_F(PresetMaintenanceTest, DeviceValuesKeptWithoutMemoryAreNone) {
  constexpr WORD kDeviceItem = 10061;
  // The item is 1 when kept and 0 before the restore, so the 1 read afterwards can only be the
  // kept value.
  ItemSetValue(context_, kDeviceItem, 1);
  PresetDeviceValuesKeep(context_);
  ASSERT_NE(UiWork(context_)->presetDeviceValues, nullptr);
  ItemSetValue(context_, kDeviceItem, 0);
  PresetDeviceValuesRestore(context_);
  EXPECT_EQ(ItemGetValue(context_, kDeviceItem), 1u) << "kept and put back";
  EXPECT_EQ(UiWork(context_)->presetDeviceValues, nullptr) << "freed by the restore";
  // A refresh that finds no memory keeps nothing, and drops what an earlier
  // one kept: the opener then puts back nothing.
  PresetDeviceValuesKeep(context_);
  ItemSetValue(context_, kDeviceItem, 0);
  plat::GlobalAllocFailAfter(0, 1);
  PresetDeviceValuesKeep(context_);
  // The failure is switched off right after the one call it is meant for, so that later
  // allocations are not hit.
  plat::GlobalAllocFailAfter(-1, 0);
  EXPECT_EQ(UiWork(context_)->presetDeviceValues, nullptr);
  // With nothing kept the restore must leave the item at 0. A block left from the earlier keep
  // would have set it to 1 again.
  PresetDeviceValuesRestore(context_);
  EXPECT_EQ(ItemGetValue(context_, kDeviceItem), 0u);
}

TEST_F(PresetMaintenanceTest, AnEmptyNameIsNeverStored) {
  struct Case {
    const char *name;
    WORD edit;
    const char16_t *nameText, *commentText;
    int row;
    bool told;
    const char16_t *storedName, *storedComment;
  };
  // An empty name holds back the comment as well: "c" is not stored in either of the first two
  // cases. The message box comes only when the name edit itself is left, so a user may leave the
  // comment edit without being stopped. For row 0 neither edit is stored, and no box is shown.
  const Case cases[] = {
      {"the name edit left empty", kNameEdit, u"", u"c", 1, true, u"Name1", u"about Name1"},
      {"the comment edit left with no name", kCommentEdit, u"", u"c", 1, false, u"Name1", u"about Name1"},
      {"a new name", kNameEdit, u"Renamed", u"about Name1", 1, false, u"Renamed", u"about Name1"},
      {"a new comment", kCommentEdit, u"Name2", u"Changed", 2, false, u"Name2", u"Changed"},
      {"the first preset keeps its name", kNameEdit, u"Other", u"c", 0, false, u"Standard", u"about Standard"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NumberedPresets(3);
    HWND dialog = Open(kPage);
    ASSERT_NE(dialog, nullptr);
    Select(c.row);
    SetWindowTextW(GetDlgItem(dialog, kNameEdit), c.nameText);
    SetWindowTextW(GetDlgItem(dialog, kCommentEdit), c.commentText);
    plat::ui::DialogLogsReset();
    // The focus is taken away first, so that finding it on the name edit later shows that the
    // handling put it there.
    SetFocus(nullptr);
    HWND edit = GetDlgItem(dialog, c.edit);
    // Setting the texts above does not store them. This is the message an edit control sends its
    // dialog when it is left, with the control's id in the low word, the code in the high word and
    // its window in lParam.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.edit, 512), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(Boxes(), c.told ? std::vector<std::u16string>{Text(10031)} : std::vector<std::u16string>{});
    if (c.told) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit));
    }
    EXPECT_EQ(Field(c.row, PRESET_KEY_NAME), c.storedName);
    EXPECT_EQ(Field(c.row, PRESET_KEY_COMMENT), c.storedComment);
    DestroyWindow(dialog);
  }
}

TEST_F(PresetMaintenanceTest, TheButtonsFollowTheSelectedRowAndTheCount) {
  struct Case {
    WORD control;
    int selected, count;
    bool disabled;
  };
  // Up needs row 2 or higher, since row 1 may not pass the fixed first one. Down needs a row from
  // 1 to count - 2, delete one from 1 to count - 1, add a count below 16, and save any selected
  // row. Rows -1 and 4 of 4 lie outside the list and disable what depends on the row.
  const Case cases[] = {
      {kUp, 1, 4, true},      {kUp, 2, 4, false},    {kUp, 3, 4, false},     {kUp, -1, 4, true},
      {kDown, 0, 4, true},    {kDown, 1, 4, false},  {kDown, 2, 4, false},   {kDown, 3, 4, true},
      {kDelete, 0, 4, true},  {kDelete, 1, 4, false}, {kDelete, 3, 4, false}, {kDelete, 4, 4, true},
      {kAdd, 0, 15, false},   {kAdd, 0, 16, true},   {kSave, -1, 4, true},   {kSave, 0, 4, false},
  };
  int count = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " row " << c.selected << " of " << c.count);
    if (c.count != count) NumberedPresets(count = c.count);
    Select(c.selected);
    ItemControl *control = Control(kPage, c.control);
    // The state starts as the opposite of what is expected, so the hook has to act both ways: 0x3
    // must become 0x7 for a disabled button, and 0x7 must become 0x3 for one that can be used.
    control->CtlState = WORD(0x3 | (c.disabled ? 0 : 0x4));
    HookControlEnableEvent event{control, Page(kPage), 0};
    EXPECT_EQ(PresetModuleEvent(context_, HOOK_EVT_CONTROL_ENABLE, &event, nullptr), 1u);
    EXPECT_EQ(event.handled, 1);
    EXPECT_EQ(control->CtlState, WORD(0x3 | (c.disabled ? 0x4 : 0))) << "only the disable bits change";
  }
  // Other controls, pages without the list and other events are not its.
  HookControlEnableEvent other{Control(kPage, kNameEdit), Page(kPage), 0};
  EXPECT_EQ(PresetModuleEvent(context_, HOOK_EVT_CONTROL_ENABLE, &other, nullptr), 0u);
  // The up button is one the hook handles on its own page, so the 0 is due to the other page
  // passed with it.
  HookControlEnableEvent elsewhere{Control(kPage, kUp), Page(1001), 0};
  EXPECT_EQ(PresetModuleEvent(context_, HOOK_EVT_CONTROL_ENABLE, &elsewhere, nullptr), 0u);
  // Control and page are both the hook's own here, so the event kind alone makes it decline.
  HookControlEnableEvent up{Control(kPage, kUp), Page(kPage), 0};
  EXPECT_EQ(PresetModuleEvent(context_, HOOK_EVT_STORE_ITEM, &up, nullptr), 0u);
  EXPECT_EQ(up.handled, 0);
}

TEST_F(PresetMaintenanceTest, TheStatusFieldShowsTheSettingsWhenPainted) {
  HWND dialog = Open(kPage);
  ASSERT_NE(dialog, nullptr);
  HWND field = GetDlgItem(dialog, 2148);
  ItemControl *status = Control(kPage, 2148);
  // The field is emptied because opening the dialog may already have filled it. Both calls below
  // return 0, so only the text length tells them apart.
  SetWindowTextW(field, u"");
  EXPECT_EQ(Hook(kPage, status, WM_COMMAND, 2148), 0);
  EXPECT_EQ(GetWindowTextLengthW(field), 0) << "only painting fills it";
  EXPECT_EQ(Hook(kPage, status, WM_PAINT, 0), 0) << "the framework paints on";
  EXPECT_GT(GetWindowTextLengthW(field), 0);
}

TEST_F(PresetMaintenanceTest, TheTabTakesThePresetTheDialogLeftSelected) {
  constexpr WORD kDeviceItem = 10061;  // a printer-level item: presets do not carry it
  struct Case {
    const char *name;
    int chosen;  // the row selected in the dialog
    int deleteFrom;  // rows from here on are deleted in the dialog, -1 none
    ULONG_PTR option;
    const char16_t *loaded;
  };
  // Option ids again count from 119, so row 2 is 121. In the second case the count drops to 1
  // while row 2 is selected, and the tab falls back to the first preset, 119.
  const Case cases[] = {
      {"another row", 2, -1, 121, u"Name2"},
      {"a row the dialog removed", 2, 1, 119, u"Standard"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NumberedPresets(3);
    // The current preset is set in the list and in the tab's own item, where row 1 is option 120,
    // so that both agree before the dialog opens.
    PresetSelect(context_, 1);
    ItemSetByOptionId(context_, kPresetNo, 120);
    HWND basic = Open(1002);
    ASSERT_NE(basic, nullptr);
    // The item starts at 0 and the kept value is 1. Presets do not carry this item, so loading one
    // cannot account for the 1 found at the end.
    ItemSetValue(context_, kDeviceItem, 0);
    // These steps run while the dialog is open. They are scheduled beforehand because the command
    // that opens it does not return until it has closed.
    Later(basic, 2, [&] {
      EXPECT_EQ(Selected(), 1) << "the dialog opens on the current preset";
      Select(c.chosen);
      // The deletion is played by lowering Count alone, which is enough to put the selected row
      // past the end of the list.
      if (c.deleteFrom >= 0) IniWriteInt(Ini().c_str(), Section().c_str(), c.deleteFrom, u"Count");
      // What a refresh would have kept.
      auto *kept = static_cast<PresetDeviceValue *>(GlobalAlloc(GPTR, 2 * sizeof(PresetDeviceValue)));
      // A kept record names its item by the row in the context's item table, not by the item id,
      // so the row is looked up first. GPTR zero-fills the block, and the second record stays
      // zero.
      ItemRuntimeTable &table = *context_->items;
      for (int row = 0; row < table.count; ++row)
        if (ItemId(table.rows[row]) == kDeviceItem) kept[0] = {DWORD(row), 1};
      // From here the work area owns the block. The restore frees it and clears the pointer, so
      // the test must not free it.
      UiWork(context_)->presetDeviceValues = kept;
    });
    // The wait holds ok back until the scheduled steps have changed the selection and left the
    // kept values.
    Script("wait 30\nok");
    SendMessageW(basic, WM_COMMAND, 2037, 0);
    EXPECT_EQ(PresetOption(), c.option);
    EXPECT_EQ(ItemText(kPresetName), c.loaded);
    EXPECT_EQ(ItemGetValue(context_, kDeviceItem), 1u) << "the kept device value is back";
    EXPECT_EQ(UiWork(context_)->presetDeviceValues, nullptr);
    DestroyWindow(basic);
  }
}

}  // namespace
}  // namespace vorntest
