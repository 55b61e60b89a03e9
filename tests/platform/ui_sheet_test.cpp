#include <gtest/gtest.h>

#include "plat/modules.h"
#include "plat/propsheet.h"
#include "plat/ui_modules.h"
#include "ui_fixture.h"

namespace {

using vorntest::MessageTrace;
using vorntest::UiTest;

// Dialog templates as text, with tabs between the fields. The dialog numbers 1002 and 1003 also
// serve as the pages' lParam, so the trace names a page by its template.
constexpr char kPages[] =
    "[dialog 1002]\n"
    "caption\tBasic\n"
    "size\t300 200\n"
    "control\tEDIT\t30\t0x50810080\t10 10 100 22\n"
    "[dialog 1003]\n"
    "caption\tFinish\n"
    "size\t320 180\n"
    "control\tBUTTON\t31\t0x50010003\t10 10 100 20\tStaple\n";

MessageTrace *g_trace = nullptr;
// What page 1003 answers to its next apply. The page sets it back after use, so a refusal happens
// once and the second OK can succeed.
LONG_PTR g_applyAnswer = PSNRET_NOERROR;

// Traces creation and the four notifications of interest. The page's number comes with
// WM_INITDIALOG and is kept in DWLP_USER, because later messages do not carry it.
INT_PTR PageProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    auto *page = reinterpret_cast<PROPSHEETPAGEW *>(lp);
    g_trace->Add("init " + std::to_string(page->lParam));
    SetWindowLongPtrW(d, DWLP_USER, page->lParam);
    return TRUE;
  }
  if (m == WM_NOTIFY) {
    auto *h = reinterpret_cast<NMHDR *>(lp);
    LONG_PTR id = GetWindowLongPtrW(d, DWLP_USER);
    const char *name = h->code == PSN_SETACTIVE ? "setactive" : h->code == PSN_APPLY ? "apply"
                     : h->code == PSN_RESET ? "reset" : h->code == PSN_KILLACTIVE ? "killactive" : nullptr;
    if (!name) return FALSE;
    g_trace->Add(std::string(name) + " " + std::to_string(id));
    // A dialog procedure returns only whether it handled the message; the real answer goes into
    // DWLP_MSGRESULT. Zero lets the page be left and accepts an apply.
    SetWindowLongPtrW(d, DWLP_MSGRESULT, 0);
    if (h->code == PSN_APPLY && id == 1003) {
      SetWindowLongPtrW(d, DWLP_MSGRESULT, g_applyAnswer);
      g_applyAnswer = PSNRET_NOERROR;  // refuse once
    }
    return TRUE;
  }
  // Control 31 is the "Staple" button of the second page. A click on it tells the sheet that the
  // page has changed.
  if (m == WM_COMMAND && LOWORD(wp) == 31) {
    SendMessageW(GetParent(d), PSM_CHANGED, reinterpret_cast<WPARAM>(d), 0);
    return TRUE;
  }
  return FALSE;
}

struct SheetCall {
  HMODULE lib;
  std::vector<LONG_PTR> results;  // SET_RESULT values seen as reason 3
  std::vector<WORD> reasons;
  // Makes the sheet function give up before it adds a page.
  bool failInit = false;
  // Lets a test replace the second page's template by a number that does not exist.
  int secondTemplate = 1003;
};
SheetCall *g_call = nullptr;

// The function the host calls for each stage of the sheet, told apart by the reason. It records
// every reason first, even those it then refuses.
LONG SheetFunction(PROPSHEETUI_INFO *info, LPARAM param) {
  g_call->reasons.push_back(info->Reason);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      EXPECT_EQ(info->lParamInit, param);
      if (g_call->failInit) return -1;
      // Adds the pages in order, 1002 and then 1003 or the number the test chose. The host's
      // answer must not be zero, or the page was not taken.
      for (int id : {1002, g_call->secondTemplate}) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.dwFlags = PSP_HASHELP;
        p.hInstance = g_call->lib;
        p.pszTemplate = MAKEINTRESOURCEW(UINT(id));
        p.pfnDlgProc = PageProc;
        p.lParam = id;
        HPROPSHEETPAGE h = CreatePropertySheetPageW(&p);
        EXPECT_NE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(h), 0), 0);
      }
      // Marks the initialisation as complete. The value must survive until the destroy stage,
      // which checks it.
      info->UserData = 99;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto *h = reinterpret_cast<PROPSHEETUI_INFO_HEADER *>(param);
      h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      // Together with PSUIHDRF_PROPTITLE this gives the window title "Office Properties", which
      // the script uses to find the sheet.
      h->pTitle = const_cast<LPWSTR>(u"Office");
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      if (info->UserData != 99) return -1;  // initialisation never finished
      // A param other than zero means that the sheet was applied. Setting the result calls this
      // same function again with the reason SET_RESULT, so the 3 is recorded after the 2. A
      // cancelled sheet just leaves 0.
      if (param) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
      else info->Result = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      g_call->results.push_back(reinterpret_cast<SETRESULT_INFO *>(param)->Result);
      info->Result = ULONG_PTR(reinterpret_cast<SETRESULT_INFO *>(param)->Result);
      return 1;
  }
  return 1;
}

class SheetTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    call_.lib = LoadResources("sheettest.dll", kPages);
    g_trace = &trace_;
    g_call = &call_;
  }
  // The base class cleans up first, because the procedures use both pointers without a null check
  // and could still be called while windows go away.
  void TearDown() override {
    UiTest::TearDown();
    g_trace = nullptr;
    g_call = nullptr;
  }
  // Looks the host up by name as a driver would, and returns the function's own answer while the
  // sheet's result goes to the parameter. -2 is used only when the host cannot be loaded, so it
  // cannot be taken for the -1 of a failed sheet.
  LONG RunHost(DWORD *result) {
    HMODULE host = LoadLibraryW(u"compstui.dll");
    EXPECT_NE(host, nullptr);
    if (!host) return -2;
    auto run = reinterpret_cast<PFNCOMMONPROPSHEETUI>(GetProcAddress(host, "CommonPropertySheetUIW"));
    LONG r = run(nullptr, SheetFunction, 1234, result);
    FreeLibrary(host);
    return r;
  }
  MessageTrace trace_;
  SheetCall call_;
};

// The first OK reaches both pages, but 1003 refuses, so the sheet stays open and the script can go
// back to page 0. The second OK leaves 1002 and applies both pages again. Page 1003 is created
// only when it is first shown, and just once.
TEST_F(SheetTest, TwoPagesUnderTheHostAppliedWithOk) {
  g_applyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
  Script("page 1\n"
         "in \"Office Properties\" click \"Staple\"\n"
         "ok\n"  // the second page refuses once: the sheet stays
         "page 0\n"
         "ok");
  DWORD result = 0;
  EXPECT_EQ(RunHost(&result), 1);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(trace_.Joined(),
            "init 1002, setactive 1002, "           // only the start page exists at first
            "killactive 1002, init 1003, setactive 1003, "
            "killactive 1003, apply 1002, apply 1003, "  // refused by 1003: still open
            "killactive 1003, setactive 1002, "
            "killactive 1002, apply 1002, apply 1003");
  EXPECT_EQ(call_.reasons, (std::vector<WORD>{0, 1, 2, 3}));
  EXPECT_EQ(call_.results, (std::vector<LONG_PTR>{1}));
}

TEST_F(SheetTest, CancelResetsTheCreatedPagesAndAnswersZero) {
  Script("cancel");
  // Starts with a value that is not expected, so the 0 checked below must have been written by the
  // host.
  DWORD result = 7;
  EXPECT_EQ(RunHost(&result), 0);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(trace_.Joined(), "init 1002, setactive 1002, reset 1002");  // page 1003 was never made
}

TEST_F(SheetTest, AFailedInitialisationAnswersMinusOne) {
  call_.failInit = true;
  DWORD result = 0;
  EXPECT_EQ(RunHost(&result), -1);
  EXPECT_EQ(result, DWORD(-1));
  // Even after a failed start the function is called once more to clean up. There it finds no 99
  // in UserData, and the header stage is left out.
  EXPECT_EQ(call_.reasons, (std::vector<WORD>{0, 2}));
}

TEST_F(SheetTest, PropertySheetStartsOnTheRequestedPage) {
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].hInstance = call_.lib;
    pages[i].pszTemplate = MAKEINTRESOURCEW(UINT(1002 + i));
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = 1002 + i;
  }
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  h.pszCaption = u"Quality";
  h.nPages = 2;
  // The index counts from 0, so the sheet opens on 1003. Page 1002 is never shown and therefore
  // gets neither an init nor an apply.
  h.nStartPage = 1;
  h.ppsp = pages;
  Script("in \"Quality\" ok");
  EXPECT_EQ(PropertySheetW(&h), 1);
  EXPECT_EQ(trace_.Joined(), "init 1003, setactive 1003, killactive 1003, apply 1003");
}

// Tries the missing template on the start page and on the second page. In the second case page
// 1002 would be valid, yet it must not be created either, so the trace stays empty throughout.
TEST_F(SheetTest, AMissingPageTemplateFailsTheSheetBeforeAnyPageIsMade) {
  for (int missing : {0, 1}) {
    SCOPED_TRACE(missing);
    PROPSHEETPAGEW pages[2] = {};
    for (int i = 0; i < 2; ++i) {
      pages[i].dwSize = sizeof(PROPSHEETPAGEW);
      pages[i].hInstance = call_.lib;
      pages[i].pszTemplate = MAKEINTRESOURCEW(UINT(i == missing ? 1999 : 1002 + i));
      pages[i].pfnDlgProc = PageProc;
      pages[i].lParam = 1002 + i;
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.nPages = 2;
    h.ppsp = pages;
    EXPECT_EQ(PropertySheetW(&h), -1);
    EXPECT_EQ(trace_.Joined(), "");
    // Without a class or a title the search matches any top-level window, so null means that none
    // is left.
    EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr) << "no sheet left behind";
    EXPECT_EQ(plat::ui::ScriptLog().back(), "sheet: page " + std::to_string(missing) + " has no dialog template");
  }
  // Under the host the sheet function still hears the end (not applied) and
  // its result answers; the pages it added are freed.
  call_.secondTemplate = 1999;
  DWORD result = 7;
  EXPECT_EQ(RunHost(&result), 0);
  EXPECT_EQ(result, 0u);
  // There is no 3 because the destroy stage gets a param of 0 and stores the result directly.
  EXPECT_EQ(call_.reasons, (std::vector<WORD>{0, 1, 2}));
  EXPECT_EQ(trace_.Joined(), "");
}

// Presses OK while the page is still being told that it is active. The sheet must already know it
// as the current page by then, and must cope with being closed from inside the notification.
INT_PTR AskPageProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NOTIFY && reinterpret_cast<NMHDR *>(lp)->code == PSN_SETACTIVE) {
    HWND sheet = GetParent(d);
    g_trace->Add(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == reinterpret_cast<LRESULT>(d) ? "current" : "other");
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    return TRUE;
  }
  return FALSE;
}

// A sheet of one page (template 1002) run by the procedure.
INT_PTR RunOnePageSheet(HMODULE lib, DLGPROC proc) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.hInstance = lib;
  page.pszTemplate = MAKEINTRESOURCEW(1002);
  page.pfnDlgProc = proc;
  HPROPSHEETPAGE hp = CreatePropertySheetPageW(&page);
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.nPages = 1;
  // PSH_PROPSHEETPAGE is not set, so the sheet reads handles from phpage and not page structures
  // from ppsp, which shares its place in the header.
  h.phpage = &hp;
  return PropertySheetW(&h);
}

TEST_F(SheetTest, PagesPressTheSheetsButtons) {
  EXPECT_EQ(RunOnePageSheet(call_.lib, AskPageProc), 1);  // no script needed: the page pressed OK
  EXPECT_EQ(trace_.Joined(), "current");
}

// A page puts a button of its own on the frame; the frame's command for it
// comes to the current page, the sheet's own buttons stay the sheet's.
INT_PTR FrameButtonPageProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NOTIFY && reinterpret_cast<NMHDR *>(lp)->code == PSN_SETACTIVE) {
    HWND sheet = GetParent(d);
    HWND button = CreateWindowExW(0, u"BUTTON", u"Save", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, sheet,
                                  reinterpret_cast<HMENU>(uintptr_t(777)), nullptr, nullptr);
    // Sends the frame the command a real click would cause, so no script is needed. It has to
    // happen before OK is pressed, while this page is still current.
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(777, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    return TRUE;
  }
  // Any command that arrives is traced. The test expects 777 alone, so the command of the sheet's
  // OK button must not turn up here.
  if (m == WM_COMMAND) g_trace->Add("command " + std::to_string(LOWORD(wp)));
  return FALSE;
}

TEST_F(SheetTest, TheFramesOtherCommandsGoToTheCurrentPage) {
  EXPECT_EQ(RunOnePageSheet(call_.lib, FrameButtonPageProc), 1);
  EXPECT_EQ(trace_.Joined(), "command 777");
}

TEST_F(SheetTest, StandInModulesAnswerAndCanBeRemoved) {
  HMODULE cc = LoadLibraryW(u"comctl32.dll");
  ASSERT_NE(cc, nullptr);
  // The layout DllGetVersion fills in. Its first field must hold the size, which is five values of
  // 4 bytes, or 20.
  struct {
    DWORD cbSize, major, minor, build, platform;
  } v{20};
  auto get = reinterpret_cast<LONG (*)(void *)>(GetProcAddress(cc, "DllGetVersion"));
  ASSERT_NE(get, nullptr);
  plat::ui::CommonControlsSetVersion(5, 82);
  EXPECT_EQ(get(&v), 0);
  // Combines both parts into one number: 5 * 100 + 82 = 582.
  EXPECT_EQ(v.major * 100 + v.minor, 582u);
  FreeLibrary(cc);

  HMODULE theme = LoadLibraryW(u"UxTheme.DLL");
  ASSERT_NE(theme, nullptr);
  auto active = reinterpret_cast<BOOL (*)()>(GetProcAddress(theme, "IsThemeActive"));
  EXPECT_TRUE(active());
  // Switches the setting while the module is loaded, so the function fetched earlier must ask for
  // the current state at each call.
  plat::ui::ThemeSetActive(false);
  EXPECT_FALSE(active());
  FreeLibrary(theme);

  HMODULE help = LoadLibraryW(u"hhctrl.ocx");
  ASSERT_NE(help, nullptr);
  // The function is fetched by its ordinal 15 and not by name, which GetProcAddress recognises by
  // the small number in place of a pointer.
  auto html = reinterpret_cast<HWND (*)(HWND, LPCWSTR, UINT, DWORD_PTR)>(
      GetProcAddress(help, reinterpret_cast<LPCSTR>(uintptr_t(15))));
  ASSERT_NE(html, nullptr);
  html(nullptr, u"C:\\drv\\help.chm", 0x0F, 22001);
  // The call opens nothing the test has to close; it is recorded, and its last argument appears as
  // the data. Stops here if the count is wrong, as the next lines read the first entry.
  ASSERT_EQ(plat::ui::HelpCalls().size(), 1u);
  EXPECT_EQ(plat::ui::HelpCalls()[0].kind, "HtmlHelp");
  EXPECT_EQ(plat::ui::HelpCalls()[0].data, 22001u);
  FreeLibrary(help);

  // Runs after the tests of the modules because they cannot be loaded once removed. A later load
  // must fail just like that of a DLL which does not exist.
  for (const char16_t *name : {u"compstui.dll", u"UxTheme.DLL", u"comctl32.dll", u"hhctrl.ocx"}) {
    plat::ModuleUnregisterInProcess(name);
    EXPECT_EQ(LoadLibraryW(name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
}

}  // namespace
