// The settings-file dialog opened as a sub-dialog, under a script: OK
// saves, the Save, Load and Delete buttons check the name and carry the
// action out, and the open dialog's several names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_file_dialog_fixture.h"
#include "transfer_counter.h"
#include "settings/item_services.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/setup/setup_services.h"
#include "plat/controls.h"
#include "plat/profile_ini.h"
#include "settings/names.h"
#include "settings/paths.h"

namespace vorntest {
namespace {

// Opens the dialog pages 4002, 4009 and 4001 under scripts that type a name and press a button,
// then compares the result, the box texts and the files on the disk. PrepareDeviceFile leaves item
// 945 with one value in the device file and another in memory, so DeviceFileRead tells whether a
// save read that file back. It has to run again before each dialog checked this way. A refused
// action leaves the dialog open, so such a script must end with a cancel of its own.
constexpr int kSave = 5001, kLoad = 5002, kDelete = 5003;

TEST_F(SettingsFileDialogTest, OkInTheSettingsFileDialogSaves) {
  PrepareDeviceFile();
  EXPECT_EQ(OpenPage(4002, Choose("fresh")), 1);
  EXPECT_TRUE(Exists(u"C:\\Data\\fresh.rst"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(DeviceFileRead()) << "the device file's resident items are read back";
  EXPECT_EQ(std::u16string(UiLastFilePath(context_)), u"C:\\Data\\fresh.rst");
  EXPECT_EQ(context_->work->dialogAccepted, 1u);
}

TEST_F(SettingsFileDialogTest, SaveLoadAndDeleteCheckTheNameThenAct) {
  // {what, typed name, button, script after the button, boxes, result,
  //  a file that exists afterwards, one that does not ("" none), stand-in
  //  answers}
  const struct {
    const char *what, *name;
    int button;
    const char *after;
    // String ids of the expected boxes, in the order they appear; an empty list means that no box
    // may be shown.
    std::vector<WORD> boxes;
    INT_PTR result;
    const char16_t *exists, *missing;
    const char *standIn;
    int answer;
  } cases[] = {
      {"save a new file", "new1", kSave, "", {}, 1, u"C:\\Data\\new1.rst", u"", "", 0},
      {"save over a file", "good", kSave, "answer ok", {10026}, 1, u"C:\\Data\\good.rst", u"", "", 0},
      {"keep a file", "good", kSave, "answer cancel\ncancel", {10026}, 0, u"C:\\Data\\good.rst", u"", "", 0},
      {"another extension", "new2.txt", kSave, "answer ok", {10025}, 1, u"C:\\Data\\new2.rst", u"C:\\Data\\new2.txt", "", 0},
      {"a folder's name", "bad\\\\", kSave, "cancel", {10024}, 0, u"", u"C:\\Data\\bad.rst", "", 0},
      {"a read-only file", "good", kSave, "cancel", {374}, 0, u"", u"", "Readonly", 1},
      {"load", "good", kLoad, "", {}, 1, u"", u"", "", 0},
      {"load a missing file", "gone", kLoad, "cancel", {10023}, 0, u"", u"", "", 0},
      {"a badly formed name loads nothing", "x.\\\\y", kLoad, "cancel", {}, 0, u"", u"", "", 0},
      {"delete", "del", kDelete, "answer ok", {10028}, 1, u"", u"C:\\Data\\del.rst", "", 0},
      {"delete declined", "other", kDelete, "answer cancel\ncancel", {10028}, 0, u"C:\\Data\\other.rst", u"", "", 0},
      {"delete a missing file", "gone", kDelete, "cancel", {10027}, 0, u"", u"", "", 0},
      {"delete a file in use", "other", kDelete, "cancel", {375}, 0, u"C:\\Data\\other.rst", u"", "Preset", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Shown() returns the whole log, so the boxes of the previous case must go first.
    plat::ui::DialogLogsReset();
    const bool readonly = std::string(c.standIn) == "Readonly";
    // A preset refers to the file under another spelling of its name.
    const bool preset = std::string(c.standIn) == "Preset";
    if (readonly) MarkReadonly(u"C:\\Data\\good.rst", true);
    if (preset) {
      WritePrivateProfileStringW(GetIniSectionName(context_), u"PresetList0", u"c:\\DATA\\Other.RST", GetDriverIniPath(context_));
      WritePrivateProfileStringW(GetIniSectionName(context_), u"Count", u"1", GetDriverIniPath(context_));
    }
    // Needed in every round: a successful save such as new1 leaves "resident" in memory, and a
    // later case that expects no read-back would then fail.
    PrepareDeviceFile();
    // A package list beside the file goes with it.
    const WString list = u"C:\\Data\\" + plat::W(c.name) + u".lst";
    // The list is written even for a name without a settings file, such as "gone", to show that a
    // refused delete leaves it alone.
    if (c.button == kDelete) WriteFile(list, "[ScenarioInstallData]\r\nTAVENVORNDriverFileList=1\r\n");
    // The line break is added only when something follows. "keep a file" becomes a click on 5001,
    // answer cancel for the box, then cancel for the dialog.
    const std::string script = Press(c.name, c.button) + (*c.after ? "\n" + std::string(c.after) : "");
    EXPECT_EQ(OpenPage(4002, script), c.result);
    EXPECT_EQ(Shown(), Texts(c.boxes));
    if (*c.exists) {
      EXPECT_TRUE(Exists(c.exists));
    }
    if (*c.missing) {
      EXPECT_FALSE(Exists(c.missing));
    }
    if (c.button == kDelete) {
      // The list disappears only with a completed delete: del.lst goes with result 1, while
      // other.lst and gone.lst stay with result 0.
      EXPECT_EQ(Exists(list), c.result != 1);
    }
    // A load can also return 1, so the button counts too: only a completed save reads the device
    // file back.
    EXPECT_EQ(DeviceFileRead(), c.button == kSave && c.result == 1);
    // The later load case uses good.rst again and must find it without the mark.
    if (readonly) MarkReadonly(u"C:\\Data\\good.rst", false);
    if (preset) WritePrivateProfileStringW(GetIniSectionName(context_), u"Count", u"0", GetDriverIniPath(context_));
  }
}

TEST_F(SettingsFileDialogTest, ASaveWritesTheScenarioPackageOrRemovesWhatItBegan) {
  // {with the printer's user paper sizes, package written}: without them
  // the export fails and leaves no folder behind.
  const struct {
    bool freeSizes, written;
  } cases[] = {{true, true}, {false, false}};
  WCHAR work[260] = {};
  ASSERT_NE(GetWorkDirectory(work, 260, context_), 0u);
  const WString vorn = WString(work) + u"\\vorn";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.freeSizes ? "with free sizes" : "without");
    LPCWSTR ini = GetDriverIniPath(context_);
    for (int n = 0; n < 10; ++n) {
      WCHAR section[64];
      FreeSizeFormatSection(section, n, context_);
      // A null key removes the whole section, so the second round runs without any of the ten user
      // sizes.
      WritePrivateProfileStringW(section, c.freeSizes ? u"wdmFreeSizeName" : nullptr, c.freeSizes ? u"Size" : nullptr, ini);
    }
    // A list left from an earlier round would make the Exists check below pass or fail for the
    // wrong reason.
    DeleteFileW(u"C:\\Data\\scenario.lst");
    ASSERT_EQ(OpenPage(4002, Press("scenario", kSave)), 1);
    EXPECT_TRUE(Exists(u"C:\\Data\\scenario.rst")) << "the chosen file is saved in any case";
    EXPECT_EQ(Exists(u"C:\\Data\\scenario.lst"), c.written);
    WCHAR rsb[260] = {};
    // The path of the packaged settings is read now because the list naming it is deleted further
    // down, and the last check still needs it.
    GetPrivateProfileStringW(u"ScenarioInstallData", u"DefaultRst", u"", rsb, 260, u"C:\\Data\\scenario.lst");
    if (c.written) {
      // With start position 0, rfind can match only at the beginning, so this tests that the path
      // lies inside the vorn folder.
      EXPECT_EQ(WString(rsb).rfind(vorn + u"\\", 0), 0u) << plat::WideToUtf8(rsb);
      EXPECT_TRUE(Exists(rsb));
    } else {
      WIN32_FIND_DATAW found;
      HANDLE find = FindFirstFileW((vorn + u"\\*").c_str(), &found);
      int entries = 0;
      // If the vorn folder does not exist either, the search fails and the count stays 0, which
      // passes as well.
      if (find != INVALID_HANDLE_VALUE) {
        do {
          // The pattern also matches the entries "." and "..", which are no leftovers.
          if (found.cFileName[0] != u'.') ++entries;
        } while (FindNextFileW(find, &found));
        FindClose(find);
      }
      EXPECT_EQ(entries, 0) << "the export folder is removed";
    }
    // Deleting the file takes the package with it.
    if (c.written) {
      ASSERT_EQ(OpenPage(4002, Press("scenario", kDelete) + "\nanswer ok"), 1);
      EXPECT_FALSE(Exists(u"C:\\Data\\scenario.lst"));
      EXPECT_FALSE(Exists(rsb));
    }
  }
}

TEST_F(SettingsFileDialogTest, AFailedSaveOfTheSaveDialogShowsTheSystemsText) {
  // The save dialog does not ask for the folder; the save then fails.
  PrepareDeviceFile();
  // The page answers 1 because the dialog was accepted with a name; the failure of the save shows
  // in the box and the missing file.
  EXPECT_EQ(OpenPage(4009, Choose("C:\\\\Nowhere\\\\x")), 1);
  // Stops the test before the first element of an empty list is read.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0], u"");
  EXPECT_FALSE(DeviceFileRead());
  EXPECT_FALSE(Exists(u"C:\\Nowhere\\x.rst"));
}

TEST_F(SettingsFileDialogTest, ALoadRebuildsTheChoicesOfTheOpenTabsOnly) {
  // The BASIC tab is open with its paper-size choice emptied; the PRESET
  // tab was never opened and keeps no window.
  PageRecord *basic = GroupFind(context_, 1002);
  ASSERT_NE(basic, nullptr);
  ItemControl *paper = PageControlById(context_, basic, 2017);
  ASSERT_NE(paper, nullptr);
  HWND tab = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id, here the 2017 of the paper-size
  // choice.
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 80, tab,
                               reinterpret_cast<HMENU>(2017), nullptr, nullptr);
  // A page counts as open through its PageWindow, and the control record needs its window, item
  // and node before the load can fill the list. The PRESET page gets none of this.
  basic->PageWindow = tab;
  paper->Window = combo;
  paper->Item = reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context_, WORD(paper->Symbol)));
  paper->Node = MdFindKeywordBySymbol(context_, WORD(paper->Symbol));
  // The list must start empty, or the count after the load would prove nothing.
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  ASSERT_EQ(OpenPage(4002, Press("good", kLoad)), 1);
  EXPECT_GT(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0) << "the open tab's paper sizes are filled again";
  EXPECT_EQ(GroupFind(context_, 1001)->PageWindow, nullptr);
  // The records belong to the context and outlive this test's windows, so their handles are
  // cleared before the windows go. Destroying the tab also destroys the combo box, its child.
  paper->Window = nullptr;
  basic->PageWindow = nullptr;
  DestroyWindow(tab);
}

TEST_F(SettingsFileDialogTest, ARefusedSaveButtonLeavesOkToCheckAgain) {
  // Save refused for a read-only file; OK then goes through Save's checks
  // again rather than saving.
  MarkReadonly(u"C:\\Data\\good.rst", true);
  PrepareDeviceFile();
  // Save shows box 374, OK shows it a second time, and cancel ends the dialog with 0. If OK saved
  // directly, there would be one box and a result of 1.
  EXPECT_EQ(OpenPage(4002, Press("good", kSave) + "\nok\ncancel"), 0);
  EXPECT_EQ(Shown(), Texts({374, 374}));
  EXPECT_FALSE(DeviceFileRead());
}

TEST_F(SettingsFileDialogTest, TheOpenDialogTriesEachOfSeveralFilesAndRefusesTooMany) {
  const int presets = PresetGetCount(context_);
  // Keeps the full-list case at two names or more: with 14 presets, 16 - 14 = 2.
  ASSERT_LT(presets, 15);
  auto names = [](int n) {
    std::string out;
    // Alternates two files, so names(3) gives "p2 p1 p2". Repeated names each take a place and are
    // each tried.
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(i % 2 ? "p1" : "p2");
    return out;
  };
  // {what, typed, boxes, result, sections taken by the trial loads}
  const struct {
    const char *what;
    std::string typed;
    std::vector<WORD> boxes;
    INT_PTR result;
    // With one preset already listed, 15 names are all read, while 16 are refused before the first
    // read.
    int taken;
  } cases[] = {
      {"two files", "p1 p2", {}, 1, 2},
      {"one more than the list holds", names(17 - presets), {10049}, 0, 0},
      {"as many as the list holds", names(16 - presets), {}, 1, 16 - presets},
      {"a name with a blank is no file", "my file", {10024}, 0, 0},
      {"a file that is no preset: said so", "p1 good", {10023}, 0, 1},
  };
  // Files of several presets are written as presets.
  for (const char16_t *preset : {u"C:\\Data\\p1.rst", u"C:\\Data\\p2.rst"})
    ASSERT_EQ(RstSaveSettingsFile(printer_, preset, 4, context_), 1);
  // The file exists, so the refusal comes from the blank in the name and not from a missing file.
  WriteFile(u"C:\\Data\\my file.rst", "x");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    plat::ui::DialogLogsReset();
    TransferCounter transfers(context_);
    // A known value set before the dialog opens; finding 3 again afterwards shows that the trial
    // loads left no trace in this item.
    ItemSetValue(context_, 12, 3);
    // An accepted choice closes the dialog by itself, and a cancel would then be left over in the
    // script, which OpenPage reports as a failure.
    const std::string close = c.result ? "" : "\ncancel";
    EXPECT_EQ(OpenPage(4001, Choose(c.typed) + close), c.result);
    EXPECT_EQ(Shown(), Texts(c.boxes));
    // In the last case p1 is read and good.rst is refused as no preset, which leaves the count at
    // 1.
    EXPECT_EQ(transfers.Reads(), c.taken);
    EXPECT_EQ(ItemGetValue(context_, 12), 3u) << "the tried values are put back";
  }
}

}  // namespace
}  // namespace vorntest
