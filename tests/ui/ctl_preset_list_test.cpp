// The preset list: never more cells than presets, a repaint that leaves
// every setting as it was while each cell loads its preset, the partner
// picture's preview in each cell, and a choice that keeps the preset or,
// refused, beeps and falls back to the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/settings_layout.h"
#include "model/condition_evaluator.h"
#include "option_keyword_fixture.h"
#include "memory_canvas.h"
#include "page_fixture.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/files.h"
#include "settings/context_pages.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/saved_slots.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "transfer_counter.h"
#include "ui/framework/control_types.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"

namespace vorntest {
namespace {

// Fills an owner-drawn list box with presets and checks its cells, their drawing and the effect of
// a choice. Drawing a cell loads that preset into the live settings for a moment, so the tests
// watch three traces: the settings bytes before and after, the file reads counted by
// TransferCounter, and the applied_ count kept by the hook. Presets must come before List, because
// the box is filled when the control is initialised and takes no more cells than there are
// presets.
constexpr WORD kPresetSymbol = 10037;
constexpr WORD kPresetItem = 37;
// Option ids run on from here, so the cell at index i stands for preset 119 + i while no option is
// hidden.
constexpr WORD kNone = 118, kFirstPreset = 119;
constexpr UINT kListId = 2001;
constexpr WORD kItemCopies = 12;
constexpr WORD kItemHiddenFunc13 = 362;

class CtlPresetListTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_EQ(MdEvalStackInit(context_), 0);
    hooks_ = HookModule{0, this, nullptr, nullptr, &CtlPresetListTest::Events};
    context_->work->hookModules = &hooks_;
    // The size of one cell, matching the rectangle that Draw passes.
    canvas_ = std::make_unique<MemoryCanvas>(108, 107);
    dc_ = canvas_->dc();
    ItemSetByOptionId(context_, kPresetItem, kNone);
  }
  void TearDown() override {
    canvas_.reset();
    PageFixture::TearDown();
  }
  // The presets the printer lists, made `count` by adding or none removed.
  void Presets(int count) {
    // The driver INI's folder, as the printer's set-up makes it.
    const std::u16string ini = GetDriverIniPath(context_);
    // The folder is the INI path up to its last backslash.
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    // One preset file of this printer in the settings folder serves them all.
    WCHAR folder[260];
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    CreateDirectoryW(folder, nullptr);
    const std::u16string file = std::u16string(folder) + u"\\preset.rsr";
    // Written once; later calls in the same test append further entries that point to the same
    // file.
    if (!Exists(file)) {
      ASSERT_EQ(RstSaveSettingsFile(printer_, file.c_str(), LIST_CLASS_PRESET, context_), 1);
    }
    // The loop just adds, so asking for fewer presets than are listed changes nothing, and calls
    // with 5, 16 and 18 build on each other.
    while (PresetGetCount(context_) < count)
      ASSERT_EQ(SetListAppend(context_, file.c_str(), u"name", u"comment"), 1);
  }
  // None and sixteen presets.
  static OptionKeyword *AllOptions() {
    // Static because controls keep a bare pointer to the keyword.
    static OptionKeyword keyword(1, {{kNone, false},      {119, false}, {120, false}, {121, false}, {122, false},
                                     {123, false},        {124, false}, {125, false}, {126, false}, {127, false},
                                     {128, false},        {129, false}, {130, false}, {131, false}, {132, false},
                                     {133, false},        {134, false}});
    return &keyword;
  }
  // Builds the page afresh around the given keyword, which must outlive the use of the returned
  // control.
  ItemControl &List(const OptionKeyword &keyword) {
    if (window_) DestroyWindow(window_);
    MakePage(1001, {{u"LISTBOX", kListId, LBS_OWNERDRAWFIXED | LBS_NOTIFY, 10, 10, 440, 230, 50}});
    ItemControl &c = Ctl(kListId);
    BindItem(context_, c, kPresetSymbol);
    c.Node = keyword.get();
    // Node has to be set by now, since the cells are made from its options.
    CtlInitControl(context_, &page_, &c);
    return c;
  }
  HWND Box() { return Win(kListId); }
  // The item data of a cell is its option id, so this lists the cells in display order.
  std::vector<LRESULT> Data() {
    std::vector<LRESULT> data;
    const LRESULT n = SendMessageW(Box(), LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) data.push_back(SendMessageW(Box(), LB_GETITEMDATA, WPARAM(i), 0));
    return data;
  }
  std::vector<BYTE> Settings() { return {context_->settings, context_->settings + kDmSettingsBufferSize}; }
  // Stands in for the WM_DRAWITEM that the list box would send to its parent, drawing on the test
  // canvas.
  LONG_PTR Draw(ItemControl &c, UINT entry, UINT action, UINT state) {
    DRAWITEMSTRUCT item{ODT_LISTBOX, kListId, entry, action, state, Box(), dc_, {0, 0, 108, 107},
                        ULONG_PTR(SendMessageW(Box(), LB_GETITEMDATA, entry, 0))};
    return CtlTypeMessage(context_, &page_, &c, WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&item));
  }
  // What a preset's rules would do: event 47 (its keyword's change applied)
  // changes the copies.
  int applied_ = 0;
  std::unique_ptr<MemoryCanvas> canvas_;
  HDC dc_ = nullptr;

 private:
  static DWORD Events(DriverContext *context, DWORD code, void *, void *state) {
    if (code != 47) return 0;
    auto *self = static_cast<CtlPresetListTest *>(state);
    ++self->applied_;
    // The value differs with each application (41, 42 and so on), so a repaint that failed to put
    // the copies back would show in the settings.
    ItemSetValue(context, kItemCopies, ULONG_PTR(40 + self->applied_));
    return 0;
  }
  HookModule hooks_{};
};

TEST_F(CtlPresetListTest, NeverMoreCellsThanPresetsAndNoneHasNoCell) {
  const int shipped = PresetGetCount(context_);
  // Keeps the count of 5 a real addition to the shipped presets.
  ASSERT_LT(shipped, 5);
  for (int count : {shipped, 5, 16, 18}) {
    SCOPED_TRACE(count);
    Presets(count);
    List(*AllOptions());
    std::vector<LRESULT> expected;
    // There are sixteen preset options, so 18 presets still give 16 cells, 119 to 134.
    for (int i = 0; i < std::min(count, 16); ++i) expected.push_back(kFirstPreset + i);
    EXPECT_EQ(Data(), expected);
  }
  // The loop has left 18 presets listed, so the count cannot be what drops a cell here.
  const OptionKeyword hidden(1, {{119, false}, {120, true}, {121, false}});
  List(hidden);
  EXPECT_EQ(Data(), (std::vector<LRESULT>{119, 121})) << "a hidden preset has no cell";
}

TEST_F(CtlPresetListTest, ARepaintLeavesEverySettingAsItWas) {
  Presets(4);
  ItemSetByOptionId(context_, kPresetItem, 120);
  ItemControl &list = List(*AllOptions());
  // Preset 120 is the second cell, index 1.
  ASSERT_EQ(SendMessageW(Box(), LB_GETCURSEL, 0, 0), 1);
  const std::vector<BYTE> before = Settings();
  // Slots filled while the list was built are freed, so the first drawing of each cell has to read
  // its file.
  SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
  TransferCounter transfers(context_);
  // The local struct hides the member function of the same name, which is why the calls below say
  // this->Draw.
  struct Draw {
    UINT entry, action, state;
  };
  // Five drawings of four cells: cell 1 comes twice, which gives five applications but four reads.
  // The last combines a focus change with a full drawing and so still loads.
  for (const Draw &d : {Draw{0, ODA_DRAWENTIRE, 0}, Draw{1, ODA_DRAWENTIRE, ODS_SELECTED},
                        Draw{1, ODA_SELECT, ODS_SELECTED}, Draw{2, ODA_DRAWENTIRE, ODS_FOCUS},
                        Draw{3, ODA_DRAWENTIRE | ODA_FOCUS, ODS_SELECTED | ODS_FOCUS}})
    EXPECT_EQ(this->Draw(list, d.entry, d.action, d.state), 1);
  EXPECT_EQ(applied_, 5) << "each cell applied its preset";
  EXPECT_EQ(transfers.Reads(), 4) << "each preset's file once; a cell drawn again takes its slot";
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
  EXPECT_TRUE(Settings() == before) << "byte for byte";

  applied_ = 0;
  transfers.flags.clear();
  // Here ODA_FOCUS comes alone, without a request to draw the cell.
  EXPECT_EQ(this->Draw(list, 0, ODA_FOCUS, ODS_FOCUS), 1);
  EXPECT_EQ(applied_, 0) << "a focus change loads nothing";
  EXPECT_EQ(transfers.Reads(), 0);
}

TEST_F(CtlPresetListTest, EachCellsCaptionIsItsPresetsName) {
  Presets(4);
  ItemControl &list = List(*AllOptions());
  // No partner means no preview picture, which leaves the caption as the thing to measure.
  list.BuddyId = 0;
  // Pixels of the caption band that are not the white of an unselected cell.
  auto inked = [&](UINT entry) {
    RECT all{0, 0, 108, 107};
    // White is laid down first so that ink from an earlier drawing is not counted.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Draw(list, entry, ODA_DRAWENTIRE, 0), 1);
    int n = 0;
    // The caption band is the bottom 24 rows, 83 to 106.
    for (int y = 107 - 24; y < 107; ++y)
      for (int x = 0; x < 108; ++x) n += GetPixel(dc_, x, y) != RGB(255, 255, 255);
    return n;
  };
  WCHAR key[LIST_KEY_CHARS];
  const std::u16string section = GetIniSectionName(context_), ini = GetDriverIniPath(context_);
  IniWriteString(section.c_str(), PresetFormatKey(key, 3, PRESET_KEY_NAME), u"Wide name", ini.c_str());
  EXPECT_GT(inked(3), 0) << "the name is written";
  // The list is not rebuilt between the two writes, so the name must be read from the INI while
  // drawing.
  IniWriteString(section.c_str(), PresetFormatKey(key, 3, PRESET_KEY_NAME), u"", ini.c_str());
  EXPECT_EQ(inked(3), 0) << "an entry without a name has an empty caption";
}

TEST_F(CtlPresetListTest, EachCellShowsThePartnersPreviewAboveItsCaption) {
  Presets(2);
  ItemControl &list = List(*AllOptions());
  // The Basic tab's preview picture, on another page of the context.
  ASSERT_NE(ContextPagesOwn(context_), nullptr);
  // The partner sits on another page of the context; the lookup returns it as const, and the cast
  // is needed to lend it a keyword.
  auto *partner = const_cast<ItemControl *>(GroupFindOptionByKey(context_, nullptr, 2039));
  ASSERT_NE(partner, nullptr);
  // A single option gives the partner one picture to draw, hence exactly one logged call.
  const OptionKeyword preview(1, {{6229, false}});
  partner->Node = preview.get();
  for (WORD buddy : {0, 2039}) {
    SCOPED_TRACE(buddy);
    list.BuddyId = buddy;
    PictureDrawCallsReset();
    EXPECT_EQ(Draw(list, 0, ODA_DRAWENTIRE, 0), 1);
    if (!buddy) {
      EXPECT_TRUE(PictureDrawCalls().empty());
      continue;
    }
    ASSERT_EQ(PictureDrawCalls().size(), 1u);
    EXPECT_EQ(PictureDrawCalls()[0].picture, 6229u);
    EXPECT_EQ(PictureDrawCalls()[0].rect.top, 0);
    EXPECT_LT(PictureDrawCalls()[0].rect.bottom, 107 - 4) << "above the caption band";
  }
  // The partner outlives this test's local keyword, so the pointer is taken back.
  partner->Node = nullptr;
}

TEST_F(CtlPresetListTest, AChoiceKeepsThePresetOrFallsBackToTheFirst) {
  struct Case {
    const char *name;
    bool refused;
    ULONG_PTR hiddenFunc13;
    ULONG_PTR preset;
    int loads;
    size_t beeps;
    int applied;
  };
  // A kept choice reads one file. A refused one reads two, first 121 and then 119 as the fallback,
  // and beeps once.
  const Case cases[] = {
      {"kept", false, 0, 121, 1, 0, 1},
      {"refused: the first preset", true, 0, 119, 2, 1, 0},
      {"refused with the switch on: the first preset's rules run", true, 1, 119, 2, 1, 1},
  };
  Presets(4);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OptionKeyword keyword(1, {{119, false}, {120, false}, {121, false}, {122, false}});
    if (c.refused) keyword.RefuseEveryChange();
    // Starting from 120 makes both outcomes, 121 and 119, a visible change.
    ItemSetByOptionId(context_, kPresetItem, 120);
    ItemSetValue(context_, kItemCopies, 1);
    ItemSetByOptionId(context_, kItemHiddenFunc13, c.hiddenFunc13);
    ItemControl &list = List(keyword);
    plat::ui::DialogLogsReset();
    // Done after List, so that neither slots nor counts from building the box enter the figures
    // below.
    SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
    TransferCounter transfers(context_);
    applied_ = 0;
    // LB_SETCURSEL sends no notification of its own, so LBN_SELCHANGE is passed on by hand.
    SendMessageW(Box(), LB_SETCURSEL, 2, 0);
    EXPECT_EQ(CtlTypeCommand(context_, &page_, &list, MAKEWPARAM(kListId, LBN_SELCHANGE), 0), 1);
    EXPECT_EQ(ItemGetOptionId(context_, kPresetItem), c.preset);
    EXPECT_EQ(transfers.Reads(), c.loads) << "the presets' files read";
    ASSERT_EQ(plat::ui::BeepLog().size(), c.beeps);
    if (c.beeps) {
      // This is the value MessageBeep takes for the simple beep.
      EXPECT_EQ(plat::ui::BeepLog()[0], 0xFFFFFFFFu);
      EXPECT_EQ(SendMessageW(Box(), LB_GETCURSEL, 0, 0), 0) << "the first shown chosen";
    }
    // Compares whether rules ran at all, not how often.
    EXPECT_EQ(applied_ >= 1, c.applied >= 1);
  }
}

TEST_F(CtlPresetListTest, AChoiceWithoutSelectionOrAnotherNotificationDoesNothing) {
  Presets(2);
  ItemControl &list = List(*AllOptions());
  const std::vector<BYTE> before = Settings();
  // An index of -1 clears the selection, so the change notification has no cell to act on.
  SendMessageW(Box(), LB_SETCURSEL, WPARAM(-1), 0);
  EXPECT_EQ(CtlTypeCommand(context_, &page_, &list, MAKEWPARAM(kListId, LBN_SELCHANGE), 0), 0);
  // Now a cell is selected, which leaves the notification code as the sole reason to do nothing.
  SendMessageW(Box(), LB_SETCURSEL, 1, 0);
  EXPECT_EQ(CtlTypeCommand(context_, &page_, &list, MAKEWPARAM(kListId, LBN_DBLCLK), 0), 0);
  EXPECT_EQ(Settings(), before) << "no preset loaded";
  EXPECT_EQ(ItemGetOptionId(context_, kPresetItem), kNone);
}

}  // namespace
}  // namespace vorntest
