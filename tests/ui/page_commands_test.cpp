// The page procedure's commands that check before they act: the file a
// picture or overlay dialog names, the name of a preset saved as new, and
// the button captions of the page table.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "ui/framework/button_captions.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/property_pages.h"

namespace vorntest {
namespace {

class PageCommandsTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    PagePropertyList(context_, nullptr);
  }
  static bool Called(const std::string &prefix) {
    for (const std::string &c : ExportStandInLog())
      if (c.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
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
      EXPECT_EQ(GroupFind(context_, c.page)->PageWindow, nullptr);
    }
    DestroyWindow(page);
  }
}

TEST_F(PageCommandsTest, APresetSavedAsNewNeedsAFreeName) {
  struct Case {
    const char *name;
    const char16_t *text;
    int found;     // PresetFindByName's answer
    UINT message;  // the box shown
  };
  const Case cases[] = {
      {"no name", u"", -1, 10031},
      {"the first preset's name", u"Standard", 0, 10024},
  };
  HWND page = OpenModelPage(1002, {}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::DialogLogsReset();
    hookCalls_.clear();
    ExportStandInAnswer("PresetFindByName", c.found);
    ItemSetTextByControlId(context_, 2145, c.text);
    EXPECT_EQ(PageDialogProc(page, WM_COMMAND, kCmdSaveNewPreset, 0), FALSE);
    const auto &boxes = plat::ui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(c.message));
    EXPECT_NE(std::find(hookCalls_.begin(), hookCalls_.end(), "32775 0"), hookCalls_.end()) << "the refusal is offered";
    EXPECT_FALSE(Called("PresetSaveNames"));
  }
}

TEST(ButtonCaptionTable, HoldsEveryRowOnce) {
  const std::pair<WORD, WORD> rows[] = {
      {2037, 0xFFFF}, {2038, 0xFFFF}, {2079, 0xFFFF}, {2080, 0xFFFF}, {2096, 0xFFFF}, {2097, 0xFFFF},
      {2114, 0xFFFF}, {2115, 0xFFFF}, {2714, 0xFFFF}, {2715, 0xFFFF}, {2003, 13187},  {2002, 0xFFFF},
      {2140, 13191},  {2143, 13189},  {2144, 13190},  {2502, 13192},  {2503, 13193},  {2792, 13194},
      {2802, 13195},  {2803, 13196},  {2922, 0xFFFF}, {2923, 0xFFFF}, {3114, 0xFFFF}, {3115, 0xFFFF}};
  size_t i = 0;
  for (; kButtonCaptionTable[i].controlId; ++i) {
    ASSERT_LT(i, std::size(rows));
    EXPECT_EQ(kButtonCaptionTable[i].controlId, rows[i].first) << i;
    EXPECT_EQ(kButtonCaptionTable[i].captionId, rows[i].second) << i;
  }
  EXPECT_EQ(i, std::size(rows));
}

TEST_F(PageCommandsTest, ACaptionIsLookedUpAfreshForEachButton) {
  ItemControl button{};
  for (auto [id, caption] : {std::pair<WORD, WORD>{2140, 13191}, {2001, 0}, {2002, 0xFFFF}}) {
    button.ControlId = id;
    Ui().buttonCaptionId = 77;
    ButtonCaptionLookup(context_, &button);
    EXPECT_EQ(Ui().buttonCaptionId, caption) << id;
  }
  ButtonCaptionClear(context_);
  EXPECT_EQ(Ui().buttonCaptionId, 0);
}

}  // namespace
}  // namespace vorntest
