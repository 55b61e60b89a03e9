// The TrueType substitution dialogs: the TrueType list's rows, pairing a
// printer font with the selected face, the table that makes, DEFAULT, and
// a table that cannot be taken leaving everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../memory_canvas.h"
#include "../page_fixture.h"
#include "model/hook_modules.h"
#include "plat/fonts.h"
#include "plat/memory.h"
#include "plat/propsheet.h"
#include "settings/driver_context_fonts.h"
#include "storage/item_persistence.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_services.h"
#include "ui/pages/font_subst.h"
#include "ui/pages/hook_module_table.h"
#include "ui/setup/device_settings.h"

namespace vorntest {
namespace {

constexpr WORD kItemFontTableNum = 10004, kItemFontTable = 10005;
constexpr WORD kItemDeviceFontNum = 10006, kItemDeviceFont = 10007, kItemOptionFontNum = 10008;
constexpr WORD kItemCallSrc = 726;  // qdmCallSrc
constexpr WORD kTrueTypeList = 2385, kPrinterFontList = 2384, kDefaultButton = 2386;

using Pair = std::pair<std::u16string, std::u16string>;

// 26 letters and 5 more characters make 31, which with the terminator is exactly the 32-character
// field.
const std::u16string kFace31 = u"Abcdefghijklmnopqrstuvwxyz Sans";  // fills a face name

// "<face padded to 31> > <printer font>"
std::u16string Row(const std::u16string &face, const std::u16string &font) {
  // Arial has 5 characters and gets 26 spaces; with the 3 characters of the separator the printer
  // font starts at index 34. The test on the size keeps the unsigned subtraction from wrapping for
  // a longer face.
  return face + std::u16string(face.size() < 31 ? 31 - face.size() : 0, u' ') + u" > " + font;
}

// The stand-in sheet around the page notes every PSM_CHANGED.
std::vector<HWND> *g_changed = nullptr;
INT_PTR SheetProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  // The page's window travels in wParam, which lets MarkedChanged tell who sent the notice.
  if (message == PSM_CHANGED && g_changed) g_changed->push_back(reinterpret_cast<HWND>(wParam));
  return message == WM_INITDIALOG;
}

class FontSubstTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // TrueType faces with a vertical face and a raster face among them.
    ASSERT_TRUE(plat::MachineFontsSave({{u"Arial", TRUETYPE_FONTTYPE, 0, 0x22},
                                        {u"@Arial", TRUETYPE_FONTTYPE, 0, 0x22},
                                        {kFace31, TRUETYPE_FONTTYPE, 0, 0x22},
                                        {u"System", RASTER_FONTTYPE, 0, 0x22},
                                        {u"Times New Roman", TRUETYPE_FONTTYPE, 0, 0x12}}));
    // Courier, the first printer font, is the default one.
    SetDeviceFonts({u"Courier", u"Helvetica", u"@Mincho", u"Times", u"Univers", u"Optima", u"Garamond"});
    ItemSetValue(context_, kItemOptionFontNum, 0);
    // Two of the three listed faces are paired; the 31-character one has no pair and so shows the
    // default font, Courier.
    SetTable({{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Optima"}});
    ItemSetValue(context_, kItemCallSrc, 1);
    // A copy in the fixture, because the context keeps a pointer to it for as long as the test
    // runs.
    row_ = UiHookModuleTable()[HOOK_ROW_TRUETYPE];
    context_->work->hookModules = &row_;
    context_->work->hookModuleCount = 1;
    g_changed = &changed_;
  }
  void TearDown() override {
    g_changed = nullptr;
    PageFixture::TearDown();
  }

  void SetDeviceFonts(const std::vector<std::u16string> &faces) {
    // Records of 68 bytes with the face at byte 4. GPTR memory is zeroed, so the copies need no
    // terminator of their own.
    auto *list = static_cast<BYTE *>(GlobalAlloc(GPTR, faces.size() * 68));
    for (size_t i = 0; i < faces.size(); ++i) std::memcpy(list + i * 68 + 4, faces[i].c_str(), faces[i].size() * 2);
    // The item holds the reference that the context gives for the block, not a pointer to it.
    ItemSetValue(context_, kItemDeviceFont, ContextFontListAdd(context_, list));
    ItemSetValue(context_, kItemDeviceFontNum, faces.size());
  }
  static BYTE *PairBytes(const std::vector<Pair> &pairs) {
    // 128 bytes a pair: face at 0, printer font at 64, 32 characters each. The extra byte keeps
    // the size above zero when there are no pairs.
    auto *table = static_cast<BYTE *>(GlobalAlloc(GPTR, pairs.size() * 128 + 1));
    for (size_t i = 0; i < pairs.size(); ++i) {
      std::memcpy(table + i * 128, pairs[i].first.c_str(), pairs[i].first.size() * 2);
      std::memcpy(table + i * 128 + 64, pairs[i].second.c_str(), pairs[i].second.size() * 2);
    }
    return table;
  }
  void SetTable(const std::vector<Pair> &pairs) {
    ASSERT_TRUE(FontSubstSetTable(context_, DWORD(pairs.size()), PairBytes(pairs)));
  }
  // The table held now, byte for byte: 32 characters of face, then 32 of
  // printer font, each terminated inside its field.
  std::vector<Pair> Table() {
    const auto *rows = static_cast<const BYTE *>(ContextFontListGet(context_, DWORD(ItemGetValue(context_, kItemFontTable))));
    std::vector<Pair> pairs;
    for (DWORD i = 0; rows && i < ItemGetValue(context_, kItemFontTableNum); ++i) {
      char16_t face[32], font[32];
      std::memcpy(face, rows + i * 128, 64);
      std::memcpy(font, rows + i * 128 + 64, 64);
      // Checked before the arrays become strings, which read up to the terminator.
      EXPECT_EQ(face[31], 0) << i;
      EXPECT_EQ(font[31], 0) << i;
      pairs.emplace_back(face, font);
    }
    return pairs;
  }

  // The dialog inside a stand-in sheet, run by the page procedure.
  void Open(WORD pageId) {
    // Destroying the sheet takes the page, its child, with it, so Open can be called again in a
    // loop.
    if (sheet_) DestroyWindow(sheet_);
    plat::DialogTemplate sheet;
    sheet.style = WS_POPUP | WS_VISIBLE;
    sheet.cx = 520;
    sheet.cy = 360;
    sheet_ = plat::ui::DialogCreateIndirect(sheet, nullptr, nullptr, SheetProc, 0);
    const WORD face = pageId == 1009 ? 2383 : 2291;
    plat::DialogTemplate t = Template({{u"LISTBOX", kTrueTypeList, kDrawnList, 10, 114, 470, 110, 47},
                                       {u"STATIC", face, 0, 132, 234, 240, 16, 1},
                                       {u"LISTBOX", kPrinterFontList, kDrawnList, 132, 256, 200, 40, 47},
                                       {u"BUTTON", kDefaultButton, BS_PUSHBUTTON, 350, 256, 110, 22, 21}});
    t.style = WS_CHILD | WS_VISIBLE;
    // Set before the page exists, since the page procedure gets nothing but the context to tell
    // which dialog it runs.
    context_->activePageId = pageId;
    page_ = plat::ui::DialogCreateIndirect(t, nullptr, sheet_, PageDialogProc, reinterpret_cast<LPARAM>(context_));
    ASSERT_NE(page_, nullptr);
    plat::ui::ScriptPump();
    // Notices from opening are dropped, so what is recorded afterwards comes from the test's own
    // steps.
    changed_.clear();
  }
  HWND Item(WORD id) { return GetDlgItem(page_, id); }
  std::vector<std::u16string> Rows(WORD id) {
    std::vector<std::u16string> rows;
    const LRESULT n = SendMessageW(Item(id), LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char16_t text[1025] = {};
      SendMessageW(Item(id), LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      rows.emplace_back(text);
    }
    return rows;
  }
  // The sheet was told, by the page, that it changed (the page's own notice
  // and the framework's for the changed items).
  bool MarkedChanged() const {
    // A notice from another window spoils the result, and so does having none at all.
    for (HWND w : changed_)
      if (w != page_) return false;
    return !changed_.empty();
  }
  LRESULT Selected(WORD id) { return SendMessageW(Item(id), LB_GETCURSEL, 0, 0); }
  std::u16string Text(WORD id) {
    char16_t text[64] = {};
    GetWindowTextW(Item(id), text, 64);
    return text;
  }
  // A row picked as the user does: the list selects it and tells the page.
  void Pick(WORD id, LRESULT row) {
    // LB_SETCURSEL sends no notification, so the LBN_SELCHANGE that a real click causes has to
    // follow by hand.
    SendMessageW(Item(id), LB_SETCURSEL, WPARAM(row), 0);
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }

  // LBS_HASSTRINGS makes the owner-drawn lists keep their text; without it LB_GETTEXT would give
  // back item data and Rows could not read them.
  static constexpr DWORD kDrawnList = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL;
  HookModule row_{};
  HWND sheet_ = nullptr, page_ = nullptr;
  std::vector<HWND> changed_;
};

TEST_F(FontSubstTest, TheListsShowTrueTypeFacesWithTheirFontsAndEveryPrinterFont) {
  Open(1009);

  // No vertical face, no raster face; a 31-character face gets no padding
  // and its printer font still starts at character 34.
  EXPECT_EQ(Rows(kTrueTypeList), (std::vector<std::u16string>{Row(u"Arial", u"Helvetica"), Row(kFace31, u"Courier"),
                                                               Row(u"Times New Roman", u"Optima")}));
  EXPECT_EQ(Rows(kTrueTypeList)[1].substr(31), u" > Courier");
  // @Mincho is left out, so a list row is not an index into the printer's fonts: Times is row 2
  // here but entry 3 there.
  EXPECT_EQ(Rows(kPrinterFontList),
            (std::vector<std::u16string>{u"Courier", u"Helvetica", u"Times", u"Univers", u"Optima", u"Garamond"}));
  // Opening selects the first face but leaves its printer font unselected until a face is picked.
  EXPECT_EQ(Selected(kTrueTypeList), 0);
  EXPECT_EQ(Selected(kPrinterFontList), LB_ERR);
  EXPECT_EQ(Text(2383), u"Arial");
  EXPECT_TRUE(changed_.empty());
}

TEST_F(FontSubstTest, PickingAFaceShowsItAndSelectsItsFontBroughtIntoViewWhenTheListIsDisabled) {
  // {page, call source, face row, face shown, font row selected, top row of
  // the printer fonts}: the list is disabled for call source 0 and in the
  // user dialog; two of its six rows are in view.
  const struct {
    WORD page;
    ULONG_PTR callSrc;
    LRESULT row;
    const char16_t *face;
    // Optima is row 4 of 0 to 5. A disabled list scrolls until that row is its top, showing rows 4
    // and 5; an enabled one selects it and stays at top 0.
    LRESULT font, top;
  } cases[] = {
      {1009, 1, 2, u"Times New Roman", 4, 0},
      {1009, 0, 2, u"Times New Roman", 4, 4},
      {4004, 1, 2, u"Times New Roman", 4, 4},
      {4004, 1, 1, kFace31.c_str(), 0, 0},
      {1009, 1, 0, u"Arial", 1, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " " << c.callSrc << " " << c.row);
    ItemSetValue(context_, kItemCallSrc, c.callSrc);
    Open(c.page);
    Pick(kTrueTypeList, c.row);
    EXPECT_EQ(Text(c.page == 1009 ? 2383 : 2291), c.face);
    EXPECT_EQ(Selected(kPrinterFontList), c.font);
    EXPECT_EQ(SendMessageW(Item(kPrinterFontList), LB_GETTOPINDEX, 0, 0), c.top);
    EXPECT_TRUE(changed_.empty());
  }
}

TEST_F(FontSubstTest, PickingAPrinterFontPairsItWithTheSelectedFaceInTheTable) {
  const std::vector<Pair> before = {{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Optima"}};
  // {face row (-1: none), printer font row, table after, row text after}
  const struct {
    const char *name;
    LRESULT face, font;
    // The new table keeps the order of the face rows: the pair for row 1 lands between those for
    // rows 0 and 2. Choosing Courier, the default, removes the pair instead of storing it, which
    // leaves one.
    std::vector<Pair> table;
    std::u16string row;
  } cases[] = {
      {"another font", 2, 2, {{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Times"}}, Row(u"Times New Roman", u"Times")},
      {"the default font drops the pair", 0, 0, {{u"Times New Roman", u"Optima"}}, Row(u"Arial", u"Courier")},
      {"a face that fills its field", 1, 3, {{u"Arial", u"Helvetica"}, {kFace31, u"Univers"}, {u"Times New Roman", u"Optima"}},
       Row(kFace31, u"Univers")},
      {"no face selected", -1, 2, before, u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the table that the previous case changed, before Open fills the rows from it.
    SetTable(before);
    Open(1009);
    const std::vector<std::u16string> rows = Rows(kTrueTypeList);
    // No notification here, so only the printer font's pick is handled. An index of -1 clears the
    // selection.
    SendMessageW(Item(kTrueTypeList), LB_SETCURSEL, WPARAM(c.face), 0);
    Pick(kPrinterFontList, c.font);
    EXPECT_EQ(Table(), c.table);
    // Without a face there is nothing to pair: rows and table stay, and no notice is sent.
    if (c.face < 0) {
      EXPECT_EQ(Rows(kTrueTypeList), rows);
      EXPECT_TRUE(changed_.empty());
      continue;
    }
    EXPECT_EQ(Rows(kTrueTypeList)[size_t(c.face)], c.row);
    EXPECT_EQ(Rows(kTrueTypeList).size(), rows.size());
    EXPECT_EQ(Selected(kTrueTypeList), c.face);
    EXPECT_TRUE(MarkedChanged());
    // Only the dropped pair leaves a table of one; Arial then resolves to the default Courier.
    EXPECT_EQ(std::u16string(FontSubstLookup(context_, u"Arial")), c.table.size() == 1 ? u"Courier" : u"Helvetica");
  }
}

TEST_F(FontSubstTest, APrinterFontChosenByTheUsersClickPairsToo) {
  Open(1009);
  Pick(kTrueTypeList, 2);
  std::string error;
  // The script goes through the list's own click handling rather than the messages that Pick
  // sends.
  ASSERT_TRUE(plat::ui::ScriptLoad("choose #2384 \"Garamond\"\n", &error)) << error;
  ASSERT_TRUE(plat::ui::ScriptRun());
  EXPECT_EQ(Table(), (std::vector<Pair>{{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Garamond"}}));
  EXPECT_TRUE(MarkedChanged());
}

TEST_F(FontSubstTest, DefaultPutsBackThePrintersTableAndShowsIt) {
  BYTE *defaults = PairBytes({{u"Times New Roman", u"Times"}});
  ASSERT_EQ(UiFontsWriteTableEntries(printer_, defaults, 1, FONTS_DEFAULT_SET), 1);
  // The block stays the test's own after the write, so it is freed here.
  GlobalFree(defaults);
  Open(1009);
  Pick(kTrueTypeList, 0);
  // Row 4 is Optima, so Arial moves away from Helvetica and the table differs from both the start
  // and the printer's default.
  Pick(kPrinterFontList, 4);
  ASSERT_EQ(Table(), (std::vector<Pair>{{u"Arial", u"Optima"}, {u"Times New Roman", u"Optima"}}));
  changed_.clear();
  SendMessageW(page_, WM_COMMAND, MAKEWPARAM(kDefaultButton, BN_CLICKED), reinterpret_cast<LPARAM>(Item(kDefaultButton)));
  EXPECT_EQ(Table(), (std::vector<Pair>{{u"Times New Roman", u"Times"}}));
  EXPECT_EQ(Rows(kTrueTypeList), (std::vector<std::u16string>{Row(u"Arial", u"Courier"), Row(kFace31, u"Courier"),
                                                               Row(u"Times New Roman", u"Times")}));
  EXPECT_EQ(Selected(kTrueTypeList), 0);
  EXPECT_TRUE(MarkedChanged());
}

TEST_F(FontSubstTest, ATableThatCannotBeTakenLeavesTheRowTheTableAndTheSheetAsTheyWere) {
  Open(1009);
  // Every list slot of the context taken: no new table fits.
  std::vector<DWORD> fillers;
  // Adds one-byte blocks until the context answers 0. A refused block still belongs to the caller
  // and is freed here; an accepted one is kept by the context.
  for (;;) {
    void *block = GlobalAlloc(GPTR, 1);
    const DWORD ref = ContextFontListAdd(context_, block);
    if (!ref) {
      GlobalFree(block);
      break;
    }
    fillers.push_back(ref);
  }
  ASSERT_FALSE(fillers.empty());
  const std::vector<std::u16string> rows = Rows(kTrueTypeList);
  const ULONG_PTR table = ItemGetValue(context_, kItemFontTable);
  Pick(kTrueTypeList, 2);
  // The new table would need a slot of its own beside the one still held, so the change fails
  // before the old table is given up.
  Pick(kPrinterFontList, 2);
  EXPECT_EQ(Rows(kTrueTypeList), rows);
  EXPECT_EQ(Selected(kTrueTypeList), 2);
  EXPECT_EQ(ItemGetValue(context_, kItemFontTable), table);
  EXPECT_EQ(Table(), (std::vector<Pair>{{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Optima"}}));
  EXPECT_TRUE(changed_.empty());
  // With room again the same choice holds.
  ContextFontListFree(context_, fillers.back());
  Pick(kPrinterFontList, 2);
  EXPECT_EQ(Table(), (std::vector<Pair>{{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Times"}}));
  EXPECT_TRUE(MarkedChanged());
}

TEST_F(FontSubstTest, NoMemoryForTheNewPairsLeavesTheRowTheTableAndTheSheetAsTheyWere) {
  Open(1009);
  PageRecord *page = GroupFind(context_, 1009);
  auto *fonts = const_cast<ItemControl *>(GroupFindOptionByKey(context_, page, kPrinterFontList));
  ASSERT_NE(fonts, nullptr);
  const std::vector<std::u16string> rows = Rows(kTrueTypeList);
  const ULONG_PTR table = ItemGetValue(context_, kItemFontTable);
  SendMessageW(Item(kTrueTypeList), LB_SETCURSEL, 2, 0);
  SendMessageW(Item(kPrinterFontList), LB_SETCURSEL, 2, 0);
  // The pairs are the one allocation of the choice.
  plat::GlobalAllocFailAfter(0, 1);
  // Called directly rather than through the page, so the failing allocation is the one for the
  // pairs and not some other on the way.
  const LONG_PTR answer = FontSubstControls(context_, page, fonts, WM_COMMAND,
                                            MAKEWPARAM(kPrinterFontList, LBN_SELCHANGE), 0);
  plat::GlobalAllocFailAfter(-1, 0);
  // The message counts as handled even though nothing was changed.
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(Rows(kTrueTypeList), rows);
  EXPECT_EQ(ItemGetValue(context_, kItemFontTable), table);
  EXPECT_EQ(Table(), (std::vector<Pair>{{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Optima"}}));
  EXPECT_TRUE(changed_.empty());
}

TEST_F(FontSubstTest, RowSixAnswersOnlyForTheTrueTypePagesAndTheControlACommandNames) {
  LONG count = 0;
  const HookModule &library = HookGetModuleTable(&count)[HOOK_ROW_TRUETYPE];
  // The row takes its message function from the UI and its event and command from the library's
  // table.
  EXPECT_EQ(row_.message, &FontSubstModuleMessage);
  EXPECT_EQ(row_.event, library.event);  // the library's: it disables the printer-font list
  EXPECT_EQ(row_.command, library.command);
  Open(1009);
  PageRecord *page = GroupFind(context_, 1009);
  auto *list = const_cast<ItemControl *>(GroupFindOptionByKey(context_, page, kTrueTypeList));
  const WPARAM picked = MAKEWPARAM(kTrueTypeList, LBN_SELCHANGE);
  // {page, control, message, wParam, answer}
  const struct {
    PageRecord *page;
    ItemControl *control;
    UINT message;
    WPARAM wParam;
    // An answer of 1 needs a TrueType page, the control that the low word of wParam names, and a
    // selection change in the high word. The other rows break one of these conditions or send
    // another message.
    LONG_PTR answer;
  } cases[] = {
      {page, list, WM_COMMAND, picked, 1},
      {GroupFind(context_, 1002), list, WM_COMMAND, picked, 0},
      {nullptr, list, WM_COMMAND, picked, 0},
      {page, list, WM_COMMAND, MAKEWPARAM(kPrinterFontList, LBN_SELCHANGE), 0},
      {page, list, WM_COMMAND, MAKEWPARAM(kTrueTypeList, LBN_DBLCLK), 0},
      {page, nullptr, WM_COMMAND, picked, 0},
      {page, list, WM_PAINT, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.page ? c.page->PageId : 0) << " " << c.message << " " << c.wParam);
    EXPECT_EQ(FontSubstModuleMessage(context_, c.page, c.control, c.message, c.wParam, 0, nullptr), c.answer);
  }
}

TEST_F(FontSubstTest, AComboTargetGetsTheTrueTypeFaceNamesWithTheirIndexes) {
  Open(1009);
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, page_,
                               reinterpret_cast<HMENU>(2037), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  FontEnumRecord record{context_, combo, {}};
  HDC dc = GetDC(GetDesktopWindow());
  // EnumFontFamilies returns the callback's last answer, so 1 means the enumeration ran to its
  // end.
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, FontSubstEnumProc, reinterpret_cast<LONG_PTR>(&record)), 1);
  ReleaseDC(GetDesktopWindow(), dc);
  const std::vector<std::u16string> faces = {u"Arial", kFace31, u"Times New Roman"};
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), LRESULT(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) {
    char16_t text[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(text, faces[i]);
    // The index runs over the accepted faces only; the skipped vertical and raster faces leave no
    // gap.
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, i, 0), LRESULT(i));
  }
  // A missing font or record is passed over and the enumeration goes on.
  EXPECT_EQ(FontSubstEnumProc(nullptr, nullptr, TRUETYPE_FONTTYPE, reinterpret_cast<LONG_PTR>(&record)), 1);
  LOGFONTW font{};
  EXPECT_EQ(FontSubstEnumProc(&font, nullptr, TRUETYPE_FONTTYPE, 0), 1);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), LRESULT(faces.size()));
}

TEST_F(FontSubstTest, RowsAreDrawnInTheColoursOfTheirStateTheTrueTypeRowsInTwoHalves) {
  Open(1009);
  PageRecord *page = GroupFind(context_, 1009);
  // {list, entry state, list disabled, fill, a line between the halves}
  const struct {
    WORD list;
    UINT state;
    bool disabled;
    int fill;
    bool halves;
  } cases[] = {
      {kTrueTypeList, ODS_SELECTED, false, COLOR_HIGHLIGHT, true},
      {kTrueTypeList, 0, false, COLOR_WINDOW, true},
      {kTrueTypeList, ODS_SELECTED, true, COLOR_BTNFACE, true},
      {kPrinterFontList, ODS_SELECTED, false, COLOR_HIGHLIGHT, false},
      {kPrinterFontList, 0, true, COLOR_BTNFACE, false},
  };
  constexpr int kWidth = 200, kHeight = 16;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << " " << c.state << " " << c.disabled);
    auto *control = const_cast<ItemControl *>(GroupFindOptionByKey(context_, page, c.list));
    ASSERT_NE(control, nullptr);
    const WORD state = control->CtlState;
    // Bit 0x4 marks the control as disabled; even a selected row then takes the button colour.
    if (c.disabled) control->CtlState = WORD(state | 0x4);
    MemoryCanvas canvas(kWidth, kHeight + 4);
    DRAWITEMSTRUCT item{ODT_LISTBOX, c.list, 2, ODA_DRAWENTIRE, c.state, Item(c.list), canvas.dc(),
                        RECT{0, 0, kWidth, kHeight}, 0};
    EXPECT_EQ(FontSubstControls(context_, page, control, WM_DRAWITEM, c.list, reinterpret_cast<LPARAM>(&item)), 1);
    const COLORREF fill = GetSysColor(c.fill);
    // Of the 200 by 16 row these points read x 198 and 97 for the fill, then x 99 for the line
    // between the halves and y 15 for the line below. The two lines are expected in the TrueType
    // list only.
    EXPECT_EQ(GetPixel(canvas.dc(), kWidth - 2, 1), fill);  // past the text's end
    EXPECT_EQ(GetPixel(canvas.dc(), kWidth / 2 - 3, 1), fill);
    EXPECT_EQ(GetPixel(canvas.dc(), kWidth / 2 - 1, 1) != fill, c.halves);
    EXPECT_EQ(GetPixel(canvas.dc(), kWidth - 2, kHeight - 1) != fill, c.halves);
    // The focus alone is left to the list's own type.
    item.itemAction = ODA_FOCUS;
    EXPECT_EQ(FontSubstControls(context_, page, control, WM_DRAWITEM, c.list, reinterpret_cast<LPARAM>(&item)), 0);
    // Later cases look up the same control of the page again, so the disabled bit must not stay on
    // it.
    control->CtlState = state;
  }
}

}  // namespace
}  // namespace vorntest
