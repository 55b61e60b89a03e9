// The file-dialog pages in the old-style dialog under a script: what each
// starts with (flags, title, filter, name, folder), where a chosen file
// goes, and which folder each kind remembers.
#include <gtest/gtest.h>

#include <string>

#include "file_dialog_fixture.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "storage/registry_access.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/file_dialog_services.h"

namespace vorntest {
namespace {

constexpr WORD kCtlPictureFile = 2341;
constexpr WORD kCtlOptionFile = 2586;
constexpr WORD kItemOptionFileSave = 973;  // wdmOvlPath
constexpr WORD kItemSpoolFolderAll = 1135;  // wdmSpoolDirectoryAll

// The filter up to and with its closing double zero.
std::u16string Filter(const WCHAR *filter) {
  std::u16string out;
  for (int zeros = 0; zeros < 2 && out.size() < kFileDialogTextChars; out.push_back(*filter++))
    zeros = *filter ? 0 : zeros + 1;
  return out;
}

// An offset no dialog hands over: still there, none was set.
constexpr UINT kOffsetUnset = 999;

std::u16string Joined(const char16_t *description, const char16_t *pattern) {
  return std::u16string(description) + u'\0' + pattern + u'\0' + u'\0';
}

TEST_F(FileDialogTest, EachPageStartsWithItsFlagsTitleFilterAndName) {
  // Nothing given, nothing remembered: the user's documents.
  const struct {
    WORD page;
    DWORD flags;
    const char16_t *title, *description, *pattern;
  } cases[] = {
      {4001, 0x40264, u"Open Settings Files", u"Settings files (*.rst)", u"*.rst"},
      {4002, 0x864, u"Save, Load or Delete a Settings File", u"Settings files (*.rst)", u"*.rst"},
      {4003, 0x64, u"Choose a Picture File", u"Bitmap files (*.bmp)", u"*.bmp"},
      {4007, 0x64, u"Save Option File", u"Option files (*.qpo)", u"*.qpo"},
      {4008, 0x64, u"Choose an Option File", u"Option files (*.qpo)", u"*.qpo"},
      {4009, 0x64, u"Save Settings File", u"Settings files (*.rst)", u"*.rst"},
  };
  for (const auto &c : cases) {
    Open(c.page);
    const OPENFILENAMEW &o = block_->ofn;
    EXPECT_EQ(o.Flags, c.flags) << c.page;
    EXPECT_EQ(std::u16string(o.lpstrTitle), c.title) << c.page;
    EXPECT_EQ(Filter(o.lpstrFilter), Joined(c.description, c.pattern)) << c.page;
    EXPECT_EQ(std::u16string(o.lpstrFile), c.pattern) << c.page;
    EXPECT_EQ(std::u16string(o.lpstrInitialDir), kDocuments) << c.page;
    EXPECT_EQ(o.nFilterIndex, 1u) << c.page;
  }
}

TEST_F(FileDialogTest, EachKindStartsInItsRememberedFolder) {
  const char16_t *folders[] = {u"C:\\Data", u"C:\\Save", u"C:\\Pics", u"C:\\Forms", u"C:\\"};
  for (size_t i = 0; i < std::size(kKeys); ++i) Remember(kKeys[i], folders[i]);
  // {page, folder}: the option file to write has no key of its own (and
  // does not take the section's key list for one).
  const std::pair<WORD, const char16_t *> cases[] = {
      {4001, u"C:\\Data"}, {4002, u"C:\\Save"}, {4003, u"C:\\Pics"},
      {4008, u"C:\\Forms"}, {4009, u"C:\\"},     {4007, kDocuments},
  };
  for (const auto &[page, folder] : cases) {
    Open(page);
    EXPECT_EQ(std::u16string(block_->ofn.lpstrInitialDir), folder) << page;
  }
}

TEST_F(FileDialogTest, AGivenFileNamesTheStartAndItsFolder) {
  // {page, the file in its item, folder}
  const struct {
    WORD page;
    const char16_t *file, *folder;
  } cases[] = {
      {4003, u"C:\\Pics\\a.bmp", u"C:\\Pics"},
      {4003, u"C:\\b.bmp", u"C:\\"},
      {4003, u"C:\\Gone\\a.bmp", kDocuments},  // a missing file
      {4007, u"C:\\Gone\\x.qpo", u"C:\\Gone"},  // the file to write need not exist
      {4008, u"C:\\Forms\\y.qpo", u"C:\\Forms"},
      {4008, u"C:\\Gone\\y.qpo", kDocuments},
  };
  Remember(u"RefFilePath", u"C:\\Data");
  Remember(u"QporefPath", u"C:\\Data");
  for (const auto &c : cases) {
    if (c.page == 4003) ItemSetTextByControlId(context_, kCtlPictureFile, c.file);
    if (c.page == 4007) ItemSetString(context_, ItemFindDescriptor(context_, kItemOptionFileSave), c.file);
    if (c.page == 4008) ItemSetTextByControlId(context_, kCtlOptionFile, c.file);
    Open(c.page);
    EXPECT_EQ(std::u16string(block_->ofn.lpstrFile), c.file) << c.page;
    EXPECT_EQ(std::u16string(block_->ofn.lpstrInitialDir), c.folder) << c.page;
  }
}

TEST_F(FileDialogTest, BeforeWindowsVistaTheSystemFolderStandsForTheDocuments) {
  SetMachine([](plat::MachineProfile &p) { p.osMajor = 5; });
  ItemSetTextByControlId(context_, kCtlPictureFile, u"C:\\Gone\\a.bmp");
  for (WORD page : {4001, 4003}) {
    Open(page);
    EXPECT_EQ(std::u16string(block_->ofn.lpstrInitialDir), u"C:\\Windows\\System32") << page;
  }
}

TEST_F(FileDialogTest, TheSpoolFolderComesFromTheRegistryThePrinterOrTheWindowsFolder) {
  // Applied in order on one machine: {registry value to set (null: leave),
  // printer value to set, remove the temp folder, folder, for every printer}.
  const struct {
    const char16_t *registry, *printer;
    bool removeTemp;
    const char16_t *folder;
    ULONG_PTR all;
  } cases[] = {
      {nullptr, nullptr, false, u"C:\\Windows\\temp", 0},  // both made, empty
      {nullptr, nullptr, true, u"C:\\Windows", 0},
      {nullptr, u"E:\\Work", false, u"E:\\Work", 0},
      {u"D:\\Spool", nullptr, false, u"D:\\Spool", 1},
  };
  for (const auto &c : cases) {
    if (c.registry) SetDriverRegistryValue(u"SpoolDirectory", c.registry);
    if (c.printer) {
      std::u16string text = c.printer;
      ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"SpoolDirectory"), REG_SZ,
                                reinterpret_cast<BYTE *>(text.data()), DWORD((text.size() + 1) * 2)),
                DWORD(ERROR_SUCCESS));
    }
    if (c.removeTemp) RemoveFolder(u"C:\\Windows\\Temp");
    ItemSetValue(context_, kItemSpoolFolderAll, 1);
    Open(4015);
    const OPENFILENAMEW &o = block_->ofn;
    EXPECT_EQ(std::u16string(o.lpstrInitialDir), c.folder);
    EXPECT_EQ(ItemGetValue(context_, kItemSpoolFolderAll), c.all) << (&c - cases);
    EXPECT_EQ(o.Flags, 0x64u);
    EXPECT_EQ(o.lpstrFile[0], 0);
    EXPECT_EQ(o.lpstrTitle[0], 0);
    EXPECT_EQ(Filter(o.lpstrFilter), std::u16string(2, u'\0'));
    EXPECT_EQ(o.lpstrDefExt, nullptr);
    EXPECT_EQ(o.nFilterIndex, 0u);
    // Both values exist from the first start on.
    WCHAR value[8] = {u'#'};
    EXPECT_TRUE(RegGetDriverValue(u"SpoolDirectory", value, sizeof value - 2) || c.registry);
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"SpoolDirectory"), &type, nullptr, 0, &needed),
              DWORD(ERROR_MORE_DATA));
  }
}

TEST_F(FileDialogTest, AChosenFileGoesToItsItemTheLastFilePathAndItsKindsFolder) {
  // {page, title and name shown, typed, chosen path, name offset, key that
  // remembers (index into kKeys, -1 none), folder}. Both option-file
  // dialogs name the model's one option file: the second starts with the
  // file the first chose.
  const struct {
    WORD page;
    const char16_t *title, *shown;
    const char *typed;
    const char16_t *path;
    UINT offset;
    int key;
    const char16_t *folder;
  } cases[] = {
      {4001, u"Open Settings Files", u"*.rst", "C:\\\\Data\\\\a", u"C:\\Data\\a.rst", 8, 0, u"C:\\Data"},
      {4002, u"Save, Load or Delete a Settings File", u"*.rst", "C:\\\\Data\\\\new", u"C:\\Data\\new.rst", 8, 1,
       u"C:\\Data"},
      {4003, u"Choose a Picture File", u"*.bmp", "C:\\\\Pics\\\\a", u"C:\\Pics\\a.bmp", 8, 2, u"C:\\Pics"},
      {4007, u"Save Option File", u"*.qpo", "C:\\\\Forms\\\\new", u"C:\\Forms\\new.qpo", 9, -1, nullptr},
      {4008, u"Choose an Option File", u"C:\\Forms\\new.qpo", "C:\\\\Forms\\\\y", u"C:\\Forms\\y.qpo", 9, 3,
       u"C:\\Forms"},
      {4009, u"Save Settings File", u"*.rst", "C:\\\\out", u"C:\\out.rst", 3, 4, u"C:\\"},
  };
  for (const auto &c : cases) {
    UiWork(context_)->actionDialogOpen = 1;
    UiSetFileNameOffset(kOffsetUnset);
    const std::vector<std::u16string> before = AllRemembered();
    Open(c.page);
    ASSERT_TRUE(Run(Choose(c.typed))) << c.page;
    EXPECT_EQ(g_fileDialogSeen.caption, c.title);
    EXPECT_EQ(g_fileDialogSeen.name, c.shown);
    EXPECT_EQ(std::u16string(block_->file), c.path);
    EXPECT_EQ(std::u16string(UiLastFilePath(context_)), c.path);
    EXPECT_EQ(UiGetFileNameOffset(), c.offset);
    std::vector<std::u16string> after = before;
    if (c.key >= 0) after[size_t(c.key)] = c.folder;
    EXPECT_EQ(AllRemembered(), after) << c.page;
    WCHAR text[600] = {};
    if (c.page == 4003) ItemGetTextByControlId(context_, kCtlPictureFile, text, 600);
    if (c.page == 4007) ItemGetString(context_, ItemFindDescriptor(context_, kItemOptionFileSave), text, 600);
    if (c.page == 4008) ItemGetTextByControlId(context_, kCtlOptionFile, text, 600);
    if (c.page == 4003 || c.page == 4007 || c.page == 4008) {
      EXPECT_EQ(std::u16string(text), c.path);
    }
    EXPECT_EQ(UiWork(context_)->actionDialogOpen, 1u) << c.page;  // a chosen file keeps the guard
  }
}

TEST_F(FileDialogTest, SeveralFilesAreRememberedInTheirOwnFolder) {
  // {remembered folder, returned, name offset}: the names follow the folder
  // and a blank; the folder stays as it was, not its parent.
  const struct {
    const char16_t *folder, *returned;
    UINT offset;
  } cases[] = {
      {u"C:\\Data", u"C:\\Data a.rst b.rst", 8},
      {u"C:\\", u"C:\\ a.rst b.rst", 4},
  };
  for (const auto &c : cases) {
    Remember(u"OpenFilePath", c.folder);
    UiSetFileNameOffset(kOffsetUnset);
    Open(4001);
    ASSERT_TRUE(Run(Choose("a b")));
    EXPECT_EQ(std::u16string(UiLastFilePath(context_)), c.returned);
    EXPECT_EQ(UiGetFileNameOffset(), c.offset);
    EXPECT_EQ(Remembered(u"OpenFilePath"), c.folder);
  }
}

TEST_F(FileDialogTest, CancelChangesNothing) {
  // {page, the file in its item ("" none)}: after Cancel the name field
  // still holds the pattern when no file was given, which must not reach
  // the item.
  const std::pair<WORD, const char16_t *> cases[] = {
      {4003, u""}, {4003, u"C:\\Pics\\a.bmp"}, {4007, u""}, {4008, u"C:\\Forms\\y.qpo"}, {4001, u""}, {4015, u""},
  };
  UiLastFilePath(context_)[0] = 0;
  UiSetFileNameOffset(kOffsetUnset);
  for (const auto &[page, file] : cases) {
    if (page == 4003) ItemSetTextByControlId(context_, kCtlPictureFile, file);
    if (page == 4007) ItemSetString(context_, ItemFindDescriptor(context_, kItemOptionFileSave), file);
    if (page == 4008) ItemSetTextByControlId(context_, kCtlOptionFile, file);
    const std::vector<std::u16string> before = AllRemembered();
    UiWork(context_)->actionDialogOpen = 1;
    UiWork(context_)->actionDialogNode = this;
    Open(page);
    EXPECT_FALSE(Run("cancel")) << page;
    WCHAR text[600] = {u'#'};
    if (page == 4003) ItemGetTextByControlId(context_, kCtlPictureFile, text, 600);
    if (page == 4007) ItemGetString(context_, ItemFindDescriptor(context_, kItemOptionFileSave), text, 600);
    if (page == 4008) ItemGetTextByControlId(context_, kCtlOptionFile, text, 600);
    if (page != 4001 && page != 4015) {
      EXPECT_EQ(std::u16string(text), file) << page;
    }
    EXPECT_EQ(AllRemembered(), before) << page;
    EXPECT_EQ(UiLastFilePath(context_)[0], 0) << page;
    EXPECT_EQ(UiWork(context_)->actionDialogOpen, 1u) << page << ": no guard reset";
    EXPECT_EQ(UiWork(context_)->actionDialogNode, this) << page;
    EXPECT_EQ(UiGetFileNameOffset(), kOffsetUnset) << page;
  }
}

TEST_F(FileDialogTest, AFailedDialogEndsTheActionDialogGuard) {
  // {what breaks the block}: no template library, a record of another size.
  for (int broken : {0, 1}) {
    UiWork(context_)->actionDialogOpen = 1;
    UiWork(context_)->actionDialogNode = this;
    UiSetFileNameOffset(kOffsetUnset);
    Open(4003);
    if (broken == 0) block_->ofn.hInstance = nullptr;
    else block_->ofn.lStructSize = 76;
    EXPECT_FALSE(Run("")) << broken;
    EXPECT_EQ(UiWork(context_)->actionDialogOpen, 0u) << broken;
    EXPECT_EQ(UiWork(context_)->actionDialogNode, nullptr) << broken;
    EXPECT_EQ(UiGetFileNameOffset(), kOffsetUnset);
  }
}

TEST_F(FileDialogTest, TheSpoolFolderDialogLeavesTheFolderToItsHook) {
  UiWork(context_)->actionDialogOpen = 1;
  UiWork(context_)->actionDialogNode = this;
  Open(4015);
  UiLastFilePath(context_)[0] = 0;
  const std::vector<std::u16string> before = AllRemembered();
  ASSERT_TRUE(Run(Choose("C:\\\\Data\\\\x.tmp")));
  EXPECT_EQ(std::u16string(block_->file), u"C:\\Data\\x.tmp");
  EXPECT_EQ(UiLastFilePath(context_)[0], 0);
  EXPECT_EQ(UiWork(context_)->actionDialogOpen, 1u) << "no guard reset";
  EXPECT_EQ(AllRemembered(), before);
}

}  // namespace
}  // namespace vorntest
