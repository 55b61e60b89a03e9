// The save-preset dialog: every outcome of OK, the proposed name, and the
// new-preset request of the sheet's save button.
#include <gtest/gtest.h>

#include "preset_fixture.h"

namespace vorntest {
namespace {

// Calls the save dialog's hook with OK and reads back what it did: its answer, the message boxes,
// the preset option and the focus. Option 118 stands for settings not stored as a preset and 119 +
// i for the preset at index i, so saving over Alpha at index 1 ends at 120. The other tests cover
// the name proposed and a pending new-preset request, which turns a save of the current preset
// into a new one.
constexpr WORD kPageSave = 1032;
constexpr WORD kNameEdit = 2452;

TEST_F(PresetPagesTest, SavePresetOkChecksTheNameBeforeTheSave) {
  struct Case {
    const char *name;
    int presets;          // 3: Standard, Alpha, Beta (read-only); 16: Standard, Name1 ..
    ULONG_PTR current;    // qdmPresetNo's option
    const char16_t *text; // the name typed
    const char *answer;   // the script's answer to a question, or null
    LONG_PTR stays;       // the hook's answer: 1 keeps the dialog open
    std::vector<WORD> boxes;
    ULONG_PTR option;     // qdmPresetNo afterwards
  };
  const Case cases[] = {
      {"a new name", 3, 118, u"Gamma", nullptr, 0, {}, 118},
      {"another preset's name, confirmed", 3, 118, u"Alpha", "answer yes", 0, {10032}, 120},
      {"another preset's name, refused", 3, 118, u"Alpha", "answer no", 1, {10032}, 118},
      {"the first preset's name asks nothing", 3, 118, u"Standard", nullptr, 0, {}, 119},
      {"a read-only preset's name", 3, 118, u"Beta", nullptr, 1, {10024}, 118},
      {"the current preset renamed", 3, 120, u"Delta", nullptr, 0, {}, 120},
      {"the current preset under its own name", 3, 120, u"Alpha", nullptr, 0, {}, 120},
      {"the current preset under another's name", 3, 120, u"Standard", nullptr, 1, {10052}, 120},
      {"the current read-only preset", 3, 121, u"Beta", nullptr, 1, {10024}, 121},
      {"a full list refuses a new name", 16, 118, u"Fresh", nullptr, 1, {10049}, 118},
      {"a full list takes a stored name", 16, 118, u"Name5", "answer yes", 0, {10032}, 124},
      {"a full list lets the current preset be renamed", 16, 122, u"Fresh", nullptr, 0, {}, 122},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.presets == 3) Presets({u"Standard", u"Alpha", u"Beta"}, {2});
    else NumberedPresets(16);
    HWND dialog = Open(kPageSave);
    ASSERT_NE(dialog, nullptr);
    plat::ui::DialogLogsReset();
    // The question is asked inside the Hook call below, so its answer has to be queued first.
    if (c.answer) Script(c.answer);
    // Set after opening, so that OK works on this row's preset and name whatever the opening put
    // there.
    ItemSetByOptionId(context_, kPresetNo, c.current);
    SetItemText(kPresetName, c.text);
    // Cleared, so that focus found on the edit afterwards was put there by the hook.
    SetFocus(nullptr);
    EXPECT_EQ(Hook(kPageSave, nullptr, WM_COMMAND, IDOK), c.stays);
    std::vector<std::u16string> expected;
    for (WORD id : c.boxes) expected.push_back(Text(id));
    EXPECT_EQ(Boxes(), expected);
    EXPECT_EQ(PresetOption(), c.option);
    if (c.stays) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit)) << "the name is corrected where it was typed";
    }
    for (const auto &box : plat::ui::MessageBoxLog()) {
      EXPECT_EQ(box.caption, std::u16string(GetPrinterNameCached(context_)));
      // Masked, because questions and plain refusals share this check and may differ in their
      // buttons.
      EXPECT_EQ(box.style & MB_ICONWARNING, UINT(MB_ICONWARNING));
    }
    DestroyWindow(dialog);
  }
}

TEST_F(PresetPagesTest, SavePresetProposesANameNoPresetHas) {
  Presets({u"Standard", u"Alpha"});
  struct Case {
    ULONG_PTR current;
    const char16_t *name;
    bool copied;
  };
  const Case cases[] = {{118, u"Alpha", true}, {118, u"Gamma", false}, {120, u"Alpha", true}, {119, u"Alpha", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.current);
    ItemSetByOptionId(context_, kPresetNo, c.current);
    SetItemText(kPresetName, c.name);
    PresetSaveDialogInit(context_);
    // With 118 current, Alpha becomes "Copy of Alpha" and Gamma stays; with 120 current, Alpha is
    // prefixed although it is that preset's own name.
    EXPECT_EQ(ItemText(kPresetName), c.copied ? Text(564) + c.name : std::u16string(c.name));
  }
  EXPECT_EQ(Text(564), u"Copy of ");
}

TEST_F(PresetPagesTest, TheSheetsNewPresetButtonMakesTheSaveANewPreset) {
  Presets({u"Standard", u"Alpha"});
  ItemSetByOptionId(context_, kPresetNo, 120);
  // The request must be set before the dialog opens, because opening consumes it: the option goes
  // from 120 to 118 and the bit is cleared.
  ChangeMaskSet(context_, 0x10000000);
  HWND dialog = Open(kPageSave);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(PresetOption(), 118u);
  EXPECT_EQ(ChangeMaskGet(context_) & 0x10000000, 0u);
  // The proposal sees the new preset: the name of entry 1 is taken.
  SetItemText(kPresetName, u"Alpha");
  // A question here proves the switch to 118: with 120 still current, Alpha would be the preset's
  // own name and OK would close without asking.
  Script("answer no");
  EXPECT_EQ(Hook(kPageSave, nullptr, WM_COMMAND, IDOK), 1) << "not saved without the user's yes";
}

}  // namespace
}  // namespace vorntest
