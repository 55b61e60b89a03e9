// The picture page opened for a colour profile: its own title and filters,
// and the file chosen goes to the profile's path, not to the picture's.
#include <gtest/gtest.h>

#include <string>

#include "../file_dialog_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kPathItem = 946;  // a text item standing in for the profile's path

std::u16string FilterOf(const WCHAR *filter) {
  std::u16string out;
  for (int zeros = 0; zeros < 2 && out.size() < kFileDialogTextChars; out.push_back(*filter++))
    zeros = *filter ? 0 : zeros + 1;
  return out;
}

class ProfileFileKindTest : public FileDialogTest {
 protected:
  void TearDown() override {
    if (PageRecord *page = GroupFind(context_, 4003)) page->PageFlags = 0x400;
    FileDialogTest::TearDown();
  }
};

TEST_F(ProfileFileKindTest, TheProfilePageOffersProfilesThenEveryFile) {
  GroupFind(context_, 4003)->PageFlags = 0x4400;
  Open(4003);
  const OPENFILENAMEW &o = block_->ofn;
  EXPECT_EQ(std::u16string(o.lpstrTitle), u"Colour Profile");
  using namespace std::string_literals;
  EXPECT_EQ(FilterOf(o.lpstrFilter), u"Colour profiles (*.qcm)\0*.qcm\0All files (*.*)\0*.*\0\0"s);
  EXPECT_EQ(std::u16string(o.lpstrFile), u"*.qcm");
  EXPECT_EQ(FileFilterOf(page_), std::u16string(u"*.qcm"));
  // The picture page keeps its one filter.
  GroupFind(context_, 4003)->PageFlags = 0x400;
  Open(4003);
  EXPECT_EQ(FilterOf(block_->ofn.lpstrFilter), u"Bitmap files (*.bmp)\0*.bmp\0\0"s);
}

TEST_F(ProfileFileKindTest, AChosenProfileGoesToThePathEditsItem) {
  for (int p = 0; p < 2; ++p) {
    PageRecord *page = GroupFind(context_, WORD(4011 + p));
    for (int i = 0; page && i < page->ControlCount; ++i)
      if (page->Controls[i].ControlId == 2825)
        page->Controls[i].Item = reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context_, kPathItem));
  }
  WCHAR picture[300] = {};
  ItemGetTextByControlId(context_, 2341, picture, 300);
  WriteFile(u"C:\\Pics\\p.qcm", "x");
  GroupFind(context_, 4003)->PageFlags = 0x4400;
  Open(4003);
  EXPECT_TRUE(Run(Choose("C:\\\\Pics\\\\p.qcm")));
  WCHAR path[300] = {}, after[300] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, kPathItem), path, 300);
  EXPECT_EQ(std::u16string(path), u"C:\\Pics\\p.qcm");
  ItemGetTextByControlId(context_, 2341, after, 300);
  EXPECT_EQ(std::u16string(after), std::u16string(picture)) << "the picture's file stays";
}

}  // namespace
}  // namespace vorntest
