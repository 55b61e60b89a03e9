// The font-name combos: the machine's TrueType families, the fallback
// from a missing font to the default font and then to the first family,
// the DEFAULT buttons under the administrator's locks, and the
// header/footer dialog's collapsed rows.
#include <gtest/gtest.h>

#include <cstring>

#include "../sub_dialog_fixture.h"
#include "plat/controls.h"
#include "plat/fonts.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/stamp_module.h"

namespace {

using vorntest::FixtureControl;

constexpr WORD kItemHeaderFooterFontName = 115;
constexpr WORD kItemHeaderFooterChoice = 1008;
constexpr WORD kLockDefault = 10418;
constexpr WORD kLockHeaderFooter = 10427;

class FontCombosTest : public vorntest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    PagePropertyList(context_, GroupFind(context_, 1024));
  }
  // A dialog's font combo, its DEFAULT button and the font-name item.
  struct Dialog {
    WORD page, combo, button, nameItem;
  };
  static constexpr Dialog kMargin{1024, 2647, 2357, kItemHeaderFooterFontName};
  static constexpr Dialog kCopyProtect{4017, 2948, 2973, 525};
  static constexpr Dialog kCharStamp{1022, 2314, 2330, 965};
  void Open(const Dialog &d) {
    combo_ = d.combo;
    MakePage(d.page, {{u"ComboBox", d.combo, CBS_DROPDOWNLIST, 10, 10, 150, 100, 0},
                      {u"Button", d.button, 0, 10, 120, 60, 20, 0}});
    // The combo bound to its item as the model binds it.
    const ItemControl *model = GroupFindOptionByKey(context_, GroupFind(context_, d.page), d.combo);
    ASSERT_NE(model, nullptr);
    Ctl(d.combo).Item = model->Item;
    Ctl(d.combo).Type = model->Type;
  }
  void OpenMargin() { Open(kMargin); }
  WORD combo_ = 2647;
  void SetName(WORD item, const char16_t *name) { ItemSetString(context_, ItemFindDescriptor(context_, item), name); }
  std::u16string Name(WORD item) {
    WCHAR text[64] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, item), text, 64);
    return text;
  }
  std::u16string Selected() {
    HWND combo = Win(combo_);
    const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR text[64] = {};
    if (i >= 0) SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  LONG_PTR Init() { return StampModuleMessage(context_, &page_, &Ctl(combo_), 272, 0, 0, nullptr); }
  void SetLockedName(WORD item, const char *ansi) {
    BYTE *bytes = ItemLockedAddress(context_, ItemFindDescriptor(context_, item));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0, 32);
    std::memcpy(bytes, ansi, std::strlen(ansi));
  }
};

// Only TrueType faces, none of the vertical ones.
TEST_F(FontCombosTest, ListsTheTrueTypeFamiliesOnly) {
  OpenMargin();
  EXPECT_EQ(Init(), 1);
  HWND combo = Win(2647);
  std::vector<std::u16string> names;
  for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
    WCHAR text[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    names.push_back(text);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0), i);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Arial", u"Courier New", u"Times New Roman", u"Symbol"}));
  // Filled again from empty, not appended to.
  Init();
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
}

// The item's font when installed; else the default font; else the first
// family, whose name the item then takes.
TEST_F(FontCombosTest, MissingFontFallsBackToDefaultThenFirstEntry) {
  struct Case {
    std::vector<plat::MachineFontFamily> machine;
    const char16_t *stored;
    const char16_t *chosen;
    int index;
  };
  const Case cases[] = {
      {{}, u"Times New Roman", u"Times New Roman", 2},
      {{}, u"No Such Face", u"Arial", 0},
      {{{u"Georgia"}, {u"Verdana"}}, u"No Such Face", u"Georgia", 0},
      {{{u"Georgia"}, {u"Verdana"}}, u"Verdana", u"Verdana", 1},
      {{{u"Georgia"}, {u"Arial"}}, u"times new roman", u"Arial", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.stored, c.stored + std::char_traits<char16_t>::length(c.stored)));
    if (!c.machine.empty()) {
      ASSERT_TRUE(plat::MachineFontsSave(c.machine));
    }
    OpenMargin();
    SetName(kItemHeaderFooterFontName, c.stored);
    Init();
    EXPECT_EQ(Selected(), c.chosen);
    EXPECT_EQ(ItemGetValue(context_, kItemHeaderFooterChoice), ULONG_PTR(c.index));
    const bool kept = std::u16string(c.stored) == c.chosen;
    EXPECT_EQ(Name(kItemHeaderFooterFontName), kept ? c.stored : c.chosen);
    DestroyWindow(window_);
  }
}

// Choosing an entry stores its index and its name.
TEST_F(FontCombosTest, SelectionIsStored) {
  OpenMargin();
  Init();
  SendMessageW(Win(2647), CB_SETCURSEL, 1, 0);
  EXPECT_EQ(StampModuleMessage(context_, &page_, &Ctl(2647), WM_COMMAND, MAKEWPARAM(2647, CBN_SELCHANGE), 0, nullptr), 1);
  EXPECT_EQ(Name(kItemHeaderFooterFontName), u"Courier New");
  EXPECT_EQ(ItemGetValue(context_, kItemHeaderFooterChoice), 1u);
  // A command of another control does not reach this combo's handler.
  EXPECT_EQ(StampModuleMessage(context_, &page_, &Ctl(2647), WM_COMMAND, MAKEWPARAM(2357, 0), 0, nullptr), 0);
}

// DEFAULT: the default font, unless a lock says the administrator's font
// stays: the default lock keeps the header/footer and copy-protect fonts,
// the header/footer lock only the header/footer font.
TEST_F(FontCombosTest, DefaultButtonHonoursTheLocks) {
  struct Case {
    Dialog dialog;
    ULONG_PTR lockDefault, lockHeaderFooter;
    const char16_t *want;
  };
  const Case cases[] = {
      {kMargin, 0, 0, u"Arial"},        {kMargin, 1, 0, u"Courier New"},  {kMargin, 0, 1, u"Courier New"},
      {kMargin, 1, 1, u"Courier New"},  {kCopyProtect, 0, 0, u"Arial"},   {kCopyProtect, 1, 0, u"Symbol"},
      {kCopyProtect, 0, 1, u"Arial"},   {kCharStamp, 1, 0, u"Arial"},     {kCharStamp, 0, 1, u"Arial"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dialog.page);
    Open(c.dialog);
    SetLockedName(kItemHeaderFooterFontName, "Courier New");
    SetLockedName(525, "Symbol");
    ItemSetValue(context_, kLockDefault, c.lockDefault);
    ItemSetValue(context_, kLockHeaderFooter, c.lockHeaderFooter);
    SetName(c.dialog.nameItem, u"Times New Roman");
    Init();
    const WORD button = c.dialog.button;
    EXPECT_EQ(StampModuleMessage(context_, &page_, &Ctl(button), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0, nullptr),
              1);
    EXPECT_EQ(Name(c.dialog.nameItem), c.want) << c.lockDefault << c.lockHeaderFooter;
    EXPECT_EQ(Selected(), c.want);
    DestroyWindow(window_);
  }
}

// The rows between the marker and the buttons collapse: their controls
// shrink onto the marker, the buttons move up to it and the dialog loses
// that height.
TEST_F(FontCombosTest, MarginDialogCollapsesOntoTheMarker) {
  MakePage(1024, {{u"Static", 3199, 0, 10, 100, 200, 10, 0},
                  {u"Button", 3181, 0, 10, 120, 80, 20, 0},
                  {u"Button", 3209, 0, 100, 150, 80, 20, 0},
                  {u"Button", IDOK, 0, 200, 250, 60, 20, 0},
                  {u"Button", 2357, 0, 300, 250, 60, 20, 0},
                  {u"Static", 2664, 0, 10, 40, 30, 10, 0},
                  {u"Button", 2505, 0, 300, 80, 60, 20, 0}});
  auto client = [&](int id) {
    RECT r{};
    GetWindowRect(Win(id), &r);
    UiRectScreenToClient(window_, &r);
    return r;
  };
  RECT before{};
  GetWindowRect(window_, &before);
  const RECT okBefore = client(IDOK);
  EXPECT_EQ(StampModuleMessage(context_, &page_, nullptr, 272, 0, 0, nullptr), 0);
  const RECT marker = client(3199);
  for (int id : {3181, 3209}) {
    const RECT r = client(id);
    EXPECT_EQ(r.left, marker.left) << id;
    EXPECT_EQ(r.top, marker.top) << id;
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
  }
  const RECT ok = client(IDOK), def = client(2357);
  EXPECT_EQ(ok.top, marker.top);
  EXPECT_EQ(def.top, marker.top);
  EXPECT_EQ(ok.left, okBefore.left);  // horizontal place and size kept
  EXPECT_EQ(ok.right - ok.left, okBefore.right - okBefore.left);
  EXPECT_EQ(ok.bottom - ok.top, okBefore.bottom - okBefore.top);
  EXPECT_EQ(client(2505).top, client(2664).top);
  RECT after{};
  GetWindowRect(window_, &after);
  EXPECT_EQ((before.bottom - before.top) - (after.bottom - after.top), okBefore.top - marker.top);
}

// The model's header/footer dialog opened for real: with the stamps row
// answering, its font combo is filled and its buttons and size stay, since
// it has no rows to collapse.
class MarginDialogTest : public vorntest::SubDialogFixture {};

TEST_F(MarginDialogTest, TheModelsDialogKeepsItsButtonsAndGetsItsFonts) {
  HookModule row{0, nullptr, nullptr, StampModuleMessage, StampModuleEvent};
  context_->work->hookModules = &row;
  context_->work->hookModuleCount = 1;
  PagePropertyList(context_, GroupFind(context_, 1024));
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                               nullptr);
  RECT ok{}, frame{};
  LRESULT fonts = 0;
  Later(owner, 1, [&] {
    HWND dialog = GetActiveWindow();
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    UiRectScreenToClient(dialog, &ok);
    GetWindowRect(dialog, &frame);
    fonts = SendMessageW(GetDlgItem(dialog, 2647), CB_GETCOUNT, 0, 0);
  });
  Script("wait 20\ncancel");
  EXPECT_EQ(SubDialogOpen(context_, 4, 1024, owner), IDCANCEL);
  EXPECT_EQ(fonts, 4);
  // OK where the template puts it, and the template's size.
  RECT want{};
  HWND probe = CreateDialogParamW(ResLoadDll(context_), MAKEINTRESOURCEW(1024), owner, nullptr, 0);
  ASSERT_NE(probe, nullptr);
  GetWindowRect(GetDlgItem(probe, IDOK), &want);
  UiRectScreenToClient(probe, &want);
  RECT probeFrame{};
  GetWindowRect(probe, &probeFrame);
  DestroyWindow(probe);
  EXPECT_EQ(ok.top, want.top);
  EXPECT_EQ(ok.left, want.left);
  EXPECT_EQ(frame.bottom - frame.top, probeFrame.bottom - probeFrame.top);
  DestroyWindow(owner);
}

}  // namespace
