// The Presets tab's icon cells on the model's pages, each showing the Basic
// tab's preview with the stamp: a cell drawn again from the same inputs is
// copied from its last drawing, and any change of what it shows (settings,
// name, selection, fonts, the files behind it) draws it anew, exactly as a
// first drawing would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../memory_canvas.h"
#include "../ui_printer_fixture.h"
#include "open_tabs.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/saved_slots.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/drawn_cell_memo.h"
#include "ui/framework/item_flags_init.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace vorntest {
namespace {

constexpr WORD kPresetsTab = 1001, kPresetList = 2001, kBasicTab = 1002, kPreview = 2039;
constexpr int kW = 108, kH = 107;
constexpr WORD kOrientation = 7, kWatermarkOn = 60, kStampText = 949;

class PresetCellsKeptTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    tabs_ = std::make_unique<OpenTabs>(context_);
    ItemFlagsInit(context_);
    // Two inches of paper at 600 dpi and a black "WM" stamp of 72 points.
    ItemSetValue(context_, 47, 1200);
    ItemSetValue(context_, 48, 1500);
    ItemSetValue(context_, 38, 600);
    ItemSetByOptionId(context_, 117, 1);
    ItemSetString(context_, ItemFindDescriptor(context_, kStampText), u"WM");
    ItemSetByOptionId(context_, 957, 100);
    ItemSetByOptionId(context_, 966, 72);
    ItemSetByOptionId(context_, 964, 0);
    for (WORD code : {958, 967, 959, 960}) ItemSetValue(context_, code, 0);
    ItemSetByOptionId(context_, 955, 0);
    ItemSetByOptionId(context_, kWatermarkOn, 1);
    // Three presets of one file, with names of their own.
    const std::u16string ini = GetDriverIniPath(context_);
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    WCHAR folder[260];
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    CreateDirectoryW(folder, nullptr);
    file_ = std::u16string(folder) + u"\\preset.rsr";
    ASSERT_EQ(RstSaveSettingsFile(printer_, file_.c_str(), LIST_CLASS_PRESET, context_), 1);
    while (PresetGetCount(context_) < 3) ASSERT_EQ(SetListAppend(context_, file_.c_str(), u"Preset", u""), 1);
    const char16_t *names[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
      Write(i, PRESET_KEY_PATH, file_);
      Write(i, PRESET_KEY_NAME, names[i]);
    }
    // The preview stands on the Basic tab; the list on the Presets tab.
    ASSERT_NE(tabs_->Show(kBasicTab, kPreview, u"STATIC"), nullptr);
    ASSERT_NE(tabs_->Show(kPresetsTab, kPresetList, u"LISTBOX"), nullptr);
    page_ = GroupFind(context_, kPresetsTab);
    list_ = PageControlById(context_, page_, kPresetList);
    ASSERT_NE(list_, nullptr);
    ASSERT_EQ(list_->BuddyId, kPreview);
    CtlPresetListInit(context_, page_, list_);
    ASSERT_GE(SendMessageW(Box(), LB_GETCOUNT, 0, 0), 3);
    canvas_ = std::make_unique<MemoryCanvas>(kW, kH);
  }
  void TearDown() override {
    canvas_.reset();
    tabs_.reset();
    UiPrinterTest::TearDown();
  }
  HWND Box() { return static_cast<HWND>(list_->Window); }
  void Write(int entry, int field, const std::u16string &value) {
    WCHAR key[LIST_KEY_CHARS];
    IniWriteString(GetIniSectionName(context_), PresetFormatKey(key, entry, field), value.c_str(),
                   GetDriverIniPath(context_));
  }
  void Rename(int entry, const std::u16string &name) { Write(entry, PRESET_KEY_NAME, name); }
  // What a drawing reads was written a moment ago: the platform vouches for
  // a file by its stamp only once it has not changed for a second.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }
  void Draw(UINT entry, UINT state, HDC dc = nullptr) {
    DRAWITEMSTRUCT item{ODT_LISTBOX, kPresetList, entry, ODA_DRAWENTIRE, state, Box(), dc ? dc : canvas_->dc(),
                        {0, 0, kW, kH}, ULONG_PTR(SendMessageW(Box(), LB_GETITEMDATA, entry, 0))};
    ASSERT_EQ(CtlPresetListMessage(context_, page_, list_, WM_DRAWITEM, kPresetList, reinterpret_cast<LPARAM>(&item)),
              1);
  }
  std::vector<COLORREF> Pixels(HDC dc = nullptr) {
    std::vector<COLORREF> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(GetPixel(dc ? dc : canvas_->dc(), x, y));
    return out;
  }
  // The cell as a first drawing gives it, over a canvas of another colour;
  // what the context keeps is left as it was.
  std::vector<COLORREF> Fresh(UINT entry, UINT state) {
    UiWorkArea *ui = UiWork(context_);
    void *kept = ui->drawnCells;
    ui->drawnCells = nullptr;
    MemoryCanvas canvas(kW, kH);
    SelectObject(canvas.dc(), GetCurrentObject(canvas_->dc(), OBJ_FONT));
    RECT all{0, 0, kW, kH};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Draw(entry, state, canvas.dc());
    DrawnCellsFree(context_);
    ui->drawnCells = kept;
    return Pixels(canvas.dc());
  }

  std::unique_ptr<OpenTabs> tabs_;
  std::unique_ptr<MemoryCanvas> canvas_;
  PageRecord *page_ = nullptr;
  ItemControl *list_ = nullptr;
  std::u16string file_;
};

TEST_F(PresetCellsKeptTest, ACellDrawnAgainIsCopiedAndEveryChangeDrawsItAnew) {
  const WORD landscape = OptionIdNamed("IDC_ORIENTATION_RADIO_LANDSCAPE");
  Settle();
  Draw(0, 0);
  ASSERT_EQ(DrawnCellCount(context_), 1u);
  HFONT bold = CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 1, 0, 0, 0, 0, u"Arial");
  // {what, the change, cell, state, drawn anew, shows otherwise}; each
  // case starts where the one before left.
  struct Case {
    const char *what;
    std::function<void()> change;
    UINT entry, state;
    bool anew, otherwise;
  };
  const Case cases[] = {
      {"the same cell", [] {}, 0, 0, false, false},
      {"selected", [] {}, 0, ODS_SELECTED, true, true},
      {"the orientation", [&] { ItemSetByOptionId(context_, kOrientation, landscape); }, 0, 0, true, true},
      {"the same again", [] {}, 0, 0, false, false},
      // The preset brings its own stamp: the settings it loads are the same.
      {"the stamp in force", [&] { ItemSetString(context_, ItemFindDescriptor(context_, kStampText), u"XY"); }, 0,
       0, false, false},
      {"no stamp in force", [&] { ItemSetByOptionId(context_, kWatermarkOn, 0); }, 0, 0, false, false},
      {"the page's font", [&] { SendMessageW(static_cast<HWND>(page_->PageWindow), WM_SETFONT, WPARAM(bold), 0); },
       0, 0, true, true},
      {"another preset", [] {}, 1, 0, true, true},
      {"the first again", [] {}, 0, 0, false, true},
      {"the second again", [] {}, 1, 0, false, true},
      // Files: what their drawing read was just written.
      {"the preset renamed", [&] { Rename(0, u"Renamed"); }, 0, 0, true, true},
      {"the preset's file written again",
       [&] {
         ASSERT_EQ(RstSaveSettingsFile(printer_, file_.c_str(), LIST_CLASS_PRESET, context_), 1);
         SavedSlots(context_, nullptr, SAVED_SLOTS_FREE);
       },
       0, 0, true, false},
  };
  std::vector<COLORREF> before = Pixels();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    PictureDrawCallsReset();
    Draw(c.entry, c.state);
    EXPECT_EQ(!PictureDrawCalls().empty(), c.anew);
    const std::vector<COLORREF> shown = Pixels();
    EXPECT_EQ(shown != before, c.otherwise);
    EXPECT_TRUE(shown == Fresh(c.entry, c.state)) << "every pixel as a first drawing gives it";
    before = shown;
  }
  SendMessageW(static_cast<HWND>(page_->PageWindow), WM_SETFONT, 0, 0);
  DeleteObject(bold);
}

TEST_F(PresetCellsKeptTest, NothingIsKeptThatTheDcCannotGiveBackOrTheDrawingLeftUntouched) {
  Settle();
  const struct {
    const char *what;
    std::function<void(HDC)> setUp;
  } cases[] = {
      {"a clip that cuts into the cell", [](HDC dc) { IntersectClipRect(dc, 0, 0, kW / 2, kH); }},
      {"no picture above the caption", [this](HDC) { list_->BuddyId = 0; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    DrawnCellsFree(context_);
    MemoryCanvas canvas(kW, kH);
    c.setUp(canvas.dc());
    for (int i = 0; i < 2; ++i) {
      PictureDrawCallsReset();
      Draw(0, 0, canvas.dc());
      EXPECT_EQ(DrawnCellCount(context_), 0u);
    }
    list_->BuddyId = kPreview;
  }
  // Read just after its name was written, a cell is drawn anew every time.
  Rename(0, u"Fresh");
  DrawnCellsFree(context_);
  for (int i = 0; i < 2; ++i) {
    PictureDrawCallsReset();
    Draw(0, 0);
    EXPECT_FALSE(PictureDrawCalls().empty()) << i;
  }
}

}  // namespace
}  // namespace vorntest
