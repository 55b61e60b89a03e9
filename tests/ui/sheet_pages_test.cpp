// The pages a sheet hands to the host, the starts that fail, the
// preset-edit sheet's save buttons and the first use with the device's
// default trays.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "plat/com.h"
#include "plat/files.h"
#include "plat/printer_ui.h"
#include "plat/propsheet.h"
#include "settings/change_masks.h"
#include "settings/devmode_layout.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "sheet_fixture.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_state.h"

namespace vorntest {
namespace {

// The host's add-page callback: takes every page, or none.
struct Host {
  // While set, the callback answers 0 for the page on offer and does not record it, so the
  // destructor destroys only pages this host accepted.
  bool refuse = false;
  std::vector<HPROPSHEETPAGE> pages;
  static LONG_PTR Callback(HANDLE handle, UINT function, LONG_PTR page, LONG_PTR) {
    auto *host = static_cast<Host *>(handle);
    if (function != CPSFUNC_ADD_HPROPSHEETPAGE || host->refuse) return 0;
    host->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(page));
    return page;
  }
  ~Host() {
    for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
  }
};

class SheetPagesTest : public PageFixture {
 protected:
  // Lends the host to the context's sheet state for a single PageCreateSheets call and returns the
  // number of pages made.
  LONG Create(Host &host, DWORD mask) {
    UiSheetState &s = *UiSheet(context_);
    s.comPropSheetProc = &Host::Callback;
    s.comPropSheetHandle = &host;
    const LONG count = PageCreateSheets(context_, mask);
    // The state still points at the caller's local Host here. Resetting it keeps that pointer from
    // outliving the host, and it is also what leaves the last check of the test below without a
    // callback.
    s = UiSheetState{};
    return count;
  }
};

TEST_F(SheetPagesTest, EachSheetOffersItsPagesThatTheModelShows) {
  struct Case {
    const char *name;
    DWORD mask;
    DWORD finisher;  // qdmOutputOptionType15: the finisher page shows with it
    bool refuse;
    LONG count;
  };
  // The first two rows differ only in the finisher value, so the step from 8 to 9 is the finisher
  // page alone.
  const Case cases[] = {
      {"document sheet", kSheetDocument, 0, false, 8},
      {"document sheet with a finisher", kSheetDocument, 1, false, 9},
      {"device sheet", kSheetDevice, 0, false, 4},
      {"a host that takes no page", kSheetDocument, 0, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Written in every row, also when it is 0, because the context is shared: otherwise the 1 of
    // the second row would still hold for the device sheet.
    ItemSetValue(context_, 10061, c.finisher);
    Host host;
    host.refuse = c.refuse;
    EXPECT_EQ(Create(host, c.mask), c.count);
    // The returned count must match the pages that really arrived, so a refused page may not be
    // counted.
    EXPECT_EQ(LONG(host.pages.size()), c.count);
  }
  // Without the host's callback nothing is made.
  EXPECT_EQ(PageCreateSheets(context_, kSheetDocument), 0);
}

TEST_F(SheetPagesTest, BothPresetBitsGiveTwoSaveButtonsBesideCancel) {
  plat::DialogTemplate sheet;
  sheet.style = WS_POPUP | WS_VISIBLE;
  sheet.cx = 500;
  sheet.cy = 400;
  // OK spans 250 to 325 and Cancel starts at 331, which leaves a gap of 6. The positions checked
  // further down all follow from these numbers.
  sheet.items.push_back({u"BUTTON", u"OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 250, 360, 75, 23});
  sheet.items.push_back({u"BUTTON", u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE, 0, 331, 360, 75, 23});
  HWND frame = plat::ui::DialogCreateIndirect(sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(frame, nullptr);
  // The preset-edit sheet opens from a sheet whose pages were set up.
  PagePropertyList(context_, nullptr);
  // Both top bits, 0x80000000 and 0x40000000, must be set before the page dialog is created, since
  // creating it is what rebuilds the frame's buttons.
  ChangeMaskSet(context_, 0xC0000000);
  plat::DialogTemplate page;
  page.style = WS_CHILD | WS_VISIBLE;
  page.cx = 480;
  page.cy = 340;
  // Stands in for the record a property sheet passes with WM_INITDIALOG. The page finds its
  // context through lParam, so the record has to live until the create call has returned.
  PROPSHEETPAGEW record{};
  record.dwSize = sizeof record;
  record.pszTemplate = MAKEINTRESOURCEW(1002);
  record.lParam = reinterpret_cast<LPARAM>(context_);
  ASSERT_NE(plat::ui::DialogCreateIndirect(page, nullptr, frame, PageDialogEntry, reinterpret_cast<LPARAM>(&record)),
            nullptr);
  // The buttons are looked up in the frame, not in the page: the page changes the sheet that holds
  // it.
  HWND save = GetDlgItem(frame, kCmdSavePreset), saveNew = GetDlgItem(frame, kCmdSaveNewPreset);
  ASSERT_NE(save, nullptr);
  ASSERT_NE(saveNew, nullptr) << "OK became the save-as-new button";
  EXPECT_EQ(GetDlgItem(frame, IDOK), nullptr);
  // Only the top left corner is converted from screen to client coordinates; the width and height
  // are added back to it, so the result can be compared with the template's numbers.
  auto rect = [&](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT tl{r.left, r.top};
    ScreenToClient(frame, &tl);
    return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
  };
  const RECT ok = rect(saveNew), left = rect(save);
  EXPECT_EQ(ok.right, 325) << "OK keeps its right edge";
  // 75 * 4 / 3 = 100, and with the right edge fixed at 325 the left edge moves from 250 to 225.
  EXPECT_EQ(ok.right - ok.left, 100) << "widened to 4/3";
  EXPECT_EQ(ok.top, 360);
  EXPECT_EQ(left.right - left.left, 100);
  EXPECT_EQ(left.bottom - left.top, 23);
  // The new button sits as far left of OK as Cancel sits right of it: 225 - (331 - 225) = 119. It
  // ends at 219, so the gap of 6 is kept.
  EXPECT_EQ(left.left, ok.left - (331 - ok.left));
  EXPECT_EQ(left.top, 360);
  // The sheet keeps a single default button, so the added one must not carry the style.
  EXPECT_EQ(GetWindowLongPtrW(save, GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
  WCHAR expected[256] = {}, text[256] = {};
  for (auto [button, id] : {std::pair<HWND, UINT>{save, 372}, {saveNew, 373}}) {
    ResGetString(context_, id, expected, 256, FALSE);
    GetWindowTextW(button, text, 256);
    EXPECT_EQ(std::u16string(text), std::u16string(expected)) << id;
  }
  // Three bits are looked at: the two request bits must be gone and 0x800000 must have been set.
  EXPECT_EQ(ChangeMaskGet(context_) & 0xC0800000, 0x800000u) << "a save is pending; the request bits are spent";
}

TEST_F(SheetPagesTest, TheComponentLibraryIsStoppedOnlyWhenItWasStarted) {
  plat::ComSetFailure(E_OUTOFMEMORY);
  EXPECT_EQ(PageComInit(context_), E_OUTOFMEMORY);
  EXPECT_EQ(Ui().comInitialized, 0u);
  // The failed start left the flag at 0, so this call must do nothing. An unconditional stop would
  // take the count of starts below zero.
  PageComUninit(context_);
  EXPECT_EQ(plat::ComThreadStarts(), 0);
  plat::ComSetFailure(std::nullopt);
  // Any non-negative HRESULT is a success, S_FALSE for a library already started included.
  EXPECT_GE(PageComInit(context_), 0);
  EXPECT_EQ(Ui().comInitialized, 1u);
  EXPECT_EQ(plat::ComThreadStarts(), 1);
  PageComUninit(context_);
  // The second stop finds the flag cleared by the first, so one start is matched by exactly one
  // stop.
  PageComUninit(context_);
  EXPECT_EQ(Ui().comInitialized, 0u);
  EXPECT_EQ(plat::ComThreadStarts(), 0);
}

class FirstUseTest : public SheetTest {};

TEST_F(FirstUseTest, CancellingTheFirstOpenWithDefaultTraysStillWritesTheSettings) {
  struct Case {
    const char *name;
    // The value of BidiExFlag before the sheet opens; 0 marks a queue whose defaults were not
    // applied yet.
    int exFlag;
    LONG answer;
    bool written;
    bool flagSet;
  };
  // Both rows run the same cancel script. The first use answers 1 (IDOK) all the same, the later
  // one 2 (IDCANCEL) with the output left alone.
  const Case cases[] = {{"first use", 0, 1, true, true}, {"defaults applied before", 1, 2, false, false}};
  DWORD on = 1;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"), REG_DWORD, reinterpret_cast<BYTE *>(&on), 4),
            DWORD(ERROR_SUCCESS));
  // Where the tray defaults leave their mark: the chapter tray's key.
  DriverContext *context = Open();
  // This context serves only to work out the key, INI path and section, and is released before a
  // sheet opens.
  ASSERT_NE(context, nullptr);
  const WString key = ItemGetKeyName(context, 1023), ini = GetDriverIniPath(context),
                section = GetIniSectionName(context);
  ContextRelease(context);
  ASSERT_TRUE(plat::CreateDirectories(ini.substr(0, ini.rfind(u'\\')).c_str()));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DWORD exFlag = DWORD(c.exFlag);
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"), REG_BINARY,
                              reinterpret_cast<BYTE *>(&exFlag), 4),
              DWORD(ERROR_SUCCESS));
    // A null value removes the key. Without this the mark left by the first row would still be
    // found in the second, which expects none.
    IniWriteString(section.c_str(), key.c_str(), nullptr, ini.c_str());
    std::vector<BYTE> in = DefaultDevmode();
    Dm(in)->dmCopies = 4;
    Dm(in)->dmFields |= DM_COPIES;
    // Zero-filled, so an untouched buffer does not pass for the driver's own devmode.
    std::vector<BYTE> out(DmTotalSize(), 0);
    Script("cancel\n");
    EXPECT_EQ(UiDocumentProperties(nullptr, printer_, name_.data(), Dm(out), Dm(in),
                                   DOCPROP_PROMPT | DOCPROP_COPY | DOCPROP_INPUT),
              c.answer);
    EXPECT_EQ(DmIsOwnDevmode(out.data(), DmTotalSize()) != 0, c.written);
    if (c.written) {
      EXPECT_EQ(Dm(out)->dmCopies, 4);
    }
    DWORD stored = 0, type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"), &type, reinterpret_cast<BYTE *>(&stored),
                              4, &needed),
              DWORD(ERROR_SUCCESS));
    // Both rows end with 1: the first because the open sets the flag, the second because it was 1
    // already.
    EXPECT_EQ(stored, c.flagSet || c.exFlag ? 1u : 0u);
    // The default of -1 comes back only when the key is missing, so any other value shows that the
    // tray defaults were written.
    EXPECT_EQ(IniGetInt(section.c_str(), key.c_str(), -1, ini.c_str()) != UINT(-1), c.exFlag == 0);
  }
}

TEST_F(FirstUseTest, AFailedStartLeavesNoContextForTheDestroy) {
  std::vector<BYTE> out(DmTotalSize(), 0);
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer_, name_.data(), nullptr, Dm(out), 0,
                                DOCPROP_PROMPT | DOCPROP_COPY};
  Host host;
  // With no page accepted the start fails after the host was reached, and UserData must stay 0 for
  // the destroy call that follows.
  host.refuse = true;
  PROPSHEETUI_INFO info{sizeof info, 0x100, 0, PROPSHEETUI_REASON_INIT, &host, &Host::Callback,
                        reinterpret_cast<LPARAM>(&header), 0, 0};
  EXPECT_EQ(UiDocumentPropertySheets(&info, 0), -1);
  EXPECT_EQ(info.UserData, 0u);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(UiDocumentPropertySheets(&info, 0), -1);
  // The same info record is used again, which shows that a failed start does not spoil a later
  // one.
  info.Reason = PROPSHEETUI_REASON_INIT;
  host.refuse = false;
  ASSERT_EQ(UiDocumentPropertySheets(&info, 0), 1);
  ASSERT_NE(info.UserData, 0u);
  PROPSHEETUI_INFO_HEADER title{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(UiDocumentPropertySheets(&info, reinterpret_cast<LONG_PTR>(&title)), 1);
  EXPECT_EQ(title.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  // Compares pointers, not texts: the title is the caller's own name buffer, which must therefore
  // outlive the sheet.
  EXPECT_EQ(title.pTitle, name_.data());
  EXPECT_EQ(title.IconID, 64082u);
  info.Reason = PROPSHEETUI_REASON_GET_ICON;
  EXPECT_EQ(UiDocumentPropertySheets(&info, 0), -1);
  // Unlike the destroy after the failed start, this one has a context to release, so it answers 1
  // and clears UserData.
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(UiDocumentPropertySheets(&info, 0), 1);
  EXPECT_EQ(info.Result, 0u) << "closed without OK";
  EXPECT_EQ(info.UserData, 0u);
}

}  // namespace
}  // namespace vorntest
