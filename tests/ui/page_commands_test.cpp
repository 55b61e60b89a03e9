// The page procedure's commands that check before they act: the file a
// picture or overlay dialog names, the name of a preset saved as new, and
// the button captions of the page table.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "user_files.h"
#include "plat/files.h"
#include "settings/change_masks.h"
#include "settings/ini_access.h"
#include "settings/paths.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "ui/framework/button_captions.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/property_pages.h"
#include "ui/pages/feature_services.h"

namespace vorntest {
namespace {

// Sends WM_COMMAND straight to PageDialogProc on pages opened from the model's table, then checks
// what the command left behind: message boxes, hook calls, item values, the preset list in the
// driver INI and commands waiting in the page's queue. A name or path goes into the item store by
// control id before the call. The logs and the queue carry over from one table row to the next, so
// rows that judge them alone empty them first. The button caption table and its lookup are checked
// without a page.
class PageCommandsTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    PagePropertyList(context_, nullptr);
  }
  // The default is empty, so a missing key gives an empty path. Callers then cut at rfind + 1,
  // which wraps to 0 when there is no backslash, and their comparison fails instead of substr
  // throwing.
  std::u16string ListPath(const std::u16string &key) {
    WCHAR path[260] = {};
    IniGetString(GetIniSectionName(context_), key.c_str(), u"", path, 260, GetDriverIniPath(context_));
    return path;
  }
  // Expected texts come from the same resources the boxes use, so the tests do not depend on their
  // wording.
  std::u16string Text(UINT id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1025, FALSE);
    return text;
  }
};

TEST_F(PageCommandsTest, ADialogWhoseFileDoesNotFitStaysOpen) {
  struct Case {
    WORD page;
    WORD edit;
    const char16_t *path;
    WPARAM command;
    bool refused;
  };
  // The last row repeats the first one's page and path with Cancel, so the command alone accounts
  // for the different outcome.
  const Case cases[] = {
      {1023, 2341, u"C:\\nowhere\\stamp.bmp", IDOK, true},
      {1037, 2586, u"C:\\nowhere\\form.ovl", IDOK, true},
      {1023, 2341, u"C:\\nowhere\\stamp.bmp", IDCANCEL, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    plat::ui::DialogLogsReset();
    HWND page = OpenModelPage(c.page, {{u"EDIT", c.edit, 0, 372, 10, 100, 20, 61}}, PageDialogProc);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(ItemSetTextByControlId(context_, c.edit, c.path), nullptr);
    // Set beforehand, so that the 0 expected after a refusal must have been written by the
    // procedure.
    context_->work->dialogAccepted = 1;
    PageDialogProc(page, WM_COMMAND, c.command, 0);
    const auto &boxes = plat::ui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(boxes[0].text, Text(10043));
      EXPECT_EQ(boxes[0].caption, std::u16string(GetPrinterNameCached(context_)));
      EXPECT_EQ(boxes[0].style & MB_ICONWARNING, UINT(MB_ICONWARNING));
      EXPECT_EQ(context_->work->dialogAccepted, 0u);
      EXPECT_EQ(GroupFind(context_, c.page)->PageWindow, page) << "the dialog stays";
    } else {
      // A PageWindow of null in the page's record is the sign that the dialog has ended.
      EXPECT_EQ(GroupFind(context_, c.page)->PageWindow, nullptr);
    }
    // A refused dialog is still open here, and the third row opens page 1023 again.
    DestroyWindow(page);
  }
}

TEST_F(PageCommandsTest, APresetSavedAsNewNeedsAFreeName) {
  struct Case {
    const char *name;
    const char16_t *text;
    int found;     // the entry that holds the name, -1 none
    UINT message;  // the box shown
  };
  // Each row is refused for its own reason, told apart by the message; -1 skips the lookup, as an
  // empty name belongs to no entry.
  const Case cases[] = {
      {"no name", u"", -1, 10031},
      {"the first preset's name", u"Standard", 0, 10024},
  };
  HWND page = OpenModelPage(1002, {}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  // The driver INI's folder, as the printer's set-up makes it, and a first
  // preset named "Standard".
  const std::u16string ini = GetDriverIniPath(context_);
  // Cuts the path at its last backslash: C:\a\b.ini gives C:\a. The result is not checked, so a
  // folder that already exists is no failure.
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  SetListClear(context_);
  // Clearing and then appending makes the count exactly 1, which the "no preset saved" check
  // relies on.
  ASSERT_EQ(SetListAppend(context_, u"", u"Standard", u""), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::DialogLogsReset();
    hookCalls_.clear();
    // Shows that the name really is taken, and by which entry, before the save is tried.
    if (c.found >= 0) {
      ASSERT_EQ(PresetFindByName(context_, c.text, -1), c.found);
    }
    ItemSetTextByControlId(context_, 2145, c.text);
    EXPECT_EQ(PageDialogProc(page, WM_COMMAND, kCmdSaveNewPreset, 0), FALSE);
    const auto &boxes = plat::ui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(c.message));
    // MessageHook writes "message control", with 0 when it is given no control.
    EXPECT_NE(std::find(hookCalls_.begin(), hookCalls_.end(), "32775 0"), hookCalls_.end()) << "the refusal is offered";
    EXPECT_EQ(PresetGetCount(context_), 1) << "no preset saved";
  }
}

// Compares by position, so the order of the table counts as well as its contents. The table has no
// length of its own and ends at a row whose control id is 0.
TEST(ButtonCaptionTable, HoldsEveryRowOnce) {
  const std::pair<WORD, WORD> rows[] = {
      {2037, 0xFFFF}, {2038, 0xFFFF}, {2079, 0xFFFF}, {2080, 0xFFFF}, {2096, 0xFFFF}, {2097, 0xFFFF},
      {2114, 0xFFFF}, {2115, 0xFFFF}, {2714, 0xFFFF}, {2715, 0xFFFF}, {2003, 13187},  {2002, 0xFFFF},
      {2140, 13191},  {2143, 13189},  {2144, 13190},  {2502, 13192},  {2503, 13193},  {2792, 13194},
      {2802, 13195},  {2803, 13196},  {2922, 0xFFFF}, {2923, 0xFFFF}, {3114, 0xFFFF}, {3115, 0xFFFF}};
  size_t i = 0;
  for (; kButtonCaptionTable[i].controlId; ++i) {
    // Stops before rows is read past its end when the table is longer: a 25th row would arrive
    // here with i = 24, which is not below 24.
    ASSERT_LT(i, std::size(rows));
    EXPECT_EQ(kButtonCaptionTable[i].controlId, rows[i].first) << i;
    EXPECT_EQ(kButtonCaptionTable[i].captionId, rows[i].second) << i;
  }
  // Catches the opposite case, a table that ends early: 23 rows would leave i at 23.
  EXPECT_EQ(i, std::size(rows));
}

TEST_F(PageCommandsTest, ACaptionIsLookedUpAfreshForEachButton) {
  ItemControl button{};
  for (auto [id, caption] : {std::pair<WORD, WORD>{2140, 13191}, {2001, 0}, {2002, 0xFFFF}}) {
    button.ControlId = id;
    // A leftover value that no row holds. Control 2001 has no row, so its expected 0 shows that a
    // failed lookup also overwrites the previous button's caption.
    Ui().buttonCaptionId = 77;
    ButtonCaptionLookup(context_, &button);
    EXPECT_EQ(Ui().buttonCaptionId, caption) << id;
  }
  // The loop ends with 0xFFFF from control 2002, so the 0 below can only come from this call.
  ButtonCaptionClear(context_);
  EXPECT_EQ(Ui().buttonCaptionId, 0);
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

TEST_F(PageCommandsTest, SavingAPresetStoresItAndPressesOkOnlyForTheSheetsOwnButtons) {
  struct Case {
    const char *name;
    WPARAM command;
    ULONG_PTR preset;  // qdmPresetNo before
    bool pressesOk;
  };
  // Option 121 stands for the third preset, as options count from 118 for the first one less one:
  // 118 + 3 = 121. Its list key counts from 0, hence PresetList2 below.
  const Case cases[] = {
      {"save into the selected preset", kCmdSavePreset, 121, true},
      {"a tab's save button", 2038, 121, false},
  };
  // The tab's preset choice shows the refresh: emptied before each save,
  // filled again from the preset list after it.
  HWND page = OpenModelPage(1002,
                            {{u"BUTTON", 2038, BS_PUSHBUTTON, 10, 208, 110, 22, 21},
                             {u"COMBOBOX", 2036, CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 110, 80, 0}},
                            PageDialogProc);
  ASSERT_NE(page, nullptr);
  const std::u16string ini = GetDriverIniPath(context_);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ItemSetByOptionId(context_, 37, c.preset);
    // Marks a save as pending; the sheet's own command must clear the bit, the tab's button must
    // leave it.
    ChangeMaskSet(context_, 0x800000);
    SendDlgItemMessageW(page, 2036, CB_RESETCONTENT, 0, 0);
    MSG m{};
    // Throws away commands already queued, so that one found after the save was posted by this
    // row.
    while (PeekMessageW(&m, page, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    // The save into the selected preset is confirmed in its own dialog.
    std::string error;
    // Loaded before the command, because the confirmation needs its answer while the save is
    // running.
    ASSERT_TRUE(plat::ui::ScriptLoad("ok\n", &error)) << error;
    EXPECT_EQ(PageDialogProc(page, WM_COMMAND, c.command, 0), FALSE);
    // The preset has a user file of its own, written.
    const std::u16string file = ListPath(u"PresetList2");
    // Both rows expect the same name: the second save goes to the file the preset already has, not
    // to the next free one.
    EXPECT_EQ(file.substr(file.rfind(u'\\') + 1), u"user0000.rst");
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_GT(SendDlgItemMessageW(page, 2036, CB_GETCOUNT, 0, 0), 0) << "the open tab's preset choice is rebuilt";
    EXPECT_EQ(ItemGetOptionId(context_, 37), c.preset);
    // When nothing is queued the && stops there, and m is not read.
    const bool posted = PeekMessageW(&m, page, WM_COMMAND, WM_COMMAND, PM_REMOVE) && LOWORD(m.wParam) == kCmdPressOk;
    EXPECT_EQ(posted, c.pressesOk);
    EXPECT_EQ((ChangeMaskGet(context_) & 0x800000) == 0, c.pressesOk) << "the pending save is done";
  }
}

// The second row needs the list and selection put into a known state again, since the first row
// has added a preset and selected it.
TEST_F(PageCommandsTest, APresetSavedAsNewIsAppendedAndSelectedWithAUserFileOfItsOwn) {
  HWND page = OpenModelPage(1002, {}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  // The driver INI's folder, as the printer's set-up makes it.
  const std::u16string ini = GetDriverIniPath(context_);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  // {what, user file names taken, added}
  const struct {
    const char *what;
    int taken;
    bool added;
    const char16_t *name;  // a name no preset has
  } cases[] = {
      {"the first free user file", 0, true, u"My settings"},
      {"every user file name taken: refused", 10000, false, u"More settings"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // File names carry four digits, so 10000 files take user0000 to user9999 and leave none free.
    WriteUserFiles(context_, 0, c.taken);
    // With the selection back at 118, the refused row can show that it was left alone.
    ItemSetByOptionId(context_, 37, 118);
    ItemSetTextByControlId(context_, 2145, c.name);
    const int before = PresetGetCount(context_);
    EXPECT_EQ(PageDialogProc(page, WM_COMMAND, kCmdSaveNewPreset, 0), FALSE);
    // The log is not emptied between rows, so this also says that the refusal for want of a file
    // name shows no box.
    EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
    EXPECT_EQ(PresetGetCount(context_), before + (c.added ? 1 : 0));
    // The new preset is number before + 1: with two presets before, it is the third and its option
    // is 2 + 1 + 118 = 121.
    EXPECT_EQ(ItemGetOptionId(context_, 37), c.added ? ULONG_PTR(before + 1 + 118) : 118u) << "the new last preset";
    if (c.added) {
      // The key's number is the new entry's index from 0, which equals the old count. It is built
      // as a single digit, so this holds for at most nine presets before the save.
      const std::u16string file = ListPath(u"PresetList" + std::u16string(1, char16_t(u'0' + before)));
      EXPECT_EQ(file.substr(file.rfind(u'\\') + 1), u"user0000.rst");
    }
  }
}

}  // namespace
}  // namespace vorntest
