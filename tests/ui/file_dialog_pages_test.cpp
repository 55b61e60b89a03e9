// The file-dialog pages of the model's page table: which they are, their
// pattern and remembered-folder key, the extension test of typed names,
// and the folder of a chosen path.
#include <gtest/gtest.h>

#include <string>

#include "data/model_tables.h"
#include "ui/framework/file_dialog.h"

namespace {

const PageRecord *Page(WORD id) {
  for (int i = 0; i < kPageTable.count; ++i)
    if (kPageTable.rows[i].PageId == id) return &kPageTable.rows[i];
  return nullptr;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : u"(null)"; }

TEST(FileDialogPagesTest, SevenPagesAreFileDialogsEachWithItsPatternAndKey) {
  // {page, file dialog, pattern, folder key}
  const struct {
    WORD page;
    bool dialog;
    const char16_t *pattern, *key;
  } cases[] = {
      {4001, true, u"*.rst", u"OpenFilePath"},
      {4002, true, u"*.rst", u"SaveFilePath"},
      {4003, true, u"*.bmp", u"RefFilePath"},
      {4007, true, u"*.qpo", u"(null)"},
      {4008, true, u"*.qpo", u"QporefPath"},
      {4009, true, u"*.rst", u"RstSavePath"},
      {4015, true, u"*.rst", u"(null)"},
      {1037, false, u"*.qpo", u"(null)"},  // an ordinary page that takes option files
      {1001, false, u"*.rst", u"(null)"},
      {4006, false, u"*.rst", u"(null)"},
  };
  for (const auto &c : cases) {
    const PageRecord *page = Page(c.page);
    ASSERT_NE(page, nullptr) << c.page;
    EXPECT_EQ(FilePageIsDialog(page), c.dialog ? TRUE : FALSE) << c.page;
    EXPECT_EQ(FilePageIsNotDialog(page), c.dialog ? FALSE : TRUE) << c.page;
    EXPECT_EQ(Text(FileFilterOf(page)), c.pattern) << c.page;
    EXPECT_EQ(Text(FileDialogPathKey(page)), c.key) << c.page;
  }
  EXPECT_FALSE(FilePageIsDialog(nullptr));
  EXPECT_EQ(Text(FileFilterOf(nullptr)), u"*.rst");
  EXPECT_EQ(FileDialogPathKey(nullptr), nullptr);
}

TEST(FileDialogPagesTest, TheKeyOfAPageWithSeveralKindsFollowsTheirOrder) {
  // The option-file save kind remembers nothing, so the option-file kind's
  // key answers for a page of both.
  PageRecord both = *Page(4007);
  both.PageFlags |= kPageOptionFile;
  EXPECT_EQ(Text(FileDialogPathKey(&both)), u"QporefPath");
  both.PageFlags = kPagePictureFile | kPageSettingsSave;
  EXPECT_EQ(Text(FileDialogPathKey(&both)), u"RefFilePath");
  // Only the low 16 bits select a kind.
  both.PageFlags = 0x10000u | kPageDocumentTab;
  EXPECT_FALSE(FilePageIsDialog(&both));
}

TEST(FileDialogPagesTest, ANameFitsThePatternCaseAside) {
  // {page, last four characters, fits}
  const struct {
    WORD page;
    const char16_t *name;
    bool fits;
  } cases[] = {
      {4001, u".rst", true},  {4001, u".RST", true},  {4001, u".rSt", true},
      {4001, u"xrst", false}, {4001, u".rs", false},  // one character short
      {4001, u"", false},     {4001, u".bmp", false}, {4003, u".BMP", true},
      {4007, u".qpo", true},  {4008, u".QPo", true},  {1037, u".qpo", true},
      {1037, u".rst", false}, {4001, u".rsx", false}, {4001, u".rst.", true},  // the fifth is not read
  };
  for (const auto &c : cases)
    EXPECT_EQ(FileMatchesFilter(Page(c.page), c.name), c.fits ? TRUE : FALSE) << c.page << " #" << (&c - cases);
  EXPECT_FALSE(FileMatchesFilter(Page(4001), nullptr));
}

TEST(FileDialogPagesTest, TheFolderOfAPath) {
  // {path, folder}
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"C:\\a.rst", u"C:\\"},           // a drive root keeps its backslash
      {u"C:\\Data\\a.rst", u"C:\\Data"},
      {u"C:\\Data\\Sub\\", u"C:\\Data\\Sub"},
      {u"\\a.rst", u""},
      {u"a.rst", u"a.rst"},             // no folder to cut
      {u"", u""},
  };
  for (const auto &[path, folder] : cases) {
    WCHAR out[32] = {u'#'};
    FilePathFolder(path, out, 32);
    EXPECT_EQ(std::u16string(out), folder);
  }
  // A folder that does not fit leaves the buffer empty, never cut.
  WCHAR small[8] = {u'#'};
  FilePathFolder(u"C:\\Folder\\a.rst", small, 8);
  EXPECT_EQ(small[0], 0);
  FilePathFolder(u"C:\\Fold\\a.rst", small, 8);
  EXPECT_EQ(std::u16string(small), u"C:\\Fold");
}

}  // namespace
