/*
 * Builds modeless and modal dialogs from one text template and checks their message order, control
 * geometry, result rules and scripted endings. TracingProc writes what it receives into the trace
 * that the fixture publishes through g_trace, so a test compares one joined string. Modal calls do
 * not return until something ends them, so their script lines must be queued before the call. The
 * later tests feed message boxes and popup menus from the same script and read recorded boxes and
 * help calls back from logs.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using vorntest::MessageTrace;
using vorntest::UiTest;

// Each control line holds class, id, style, then x, y, width and height, then an optional text,
// separated by tabs. The tests depend on these numbers: Paper at 10 10 100 16 must come back as
// the rectangle 10, 10, 110, 26.
constexpr char kTemplates[] =
    "[dialog 100]\n"
    "caption\tSettings\n"
    "size\t300 200\n"
    "control\tSTATIC\t10\t0x50000000\t10 10 100 16\tPaper\n"
    "control\tCOMBOBOX\t11\t0x50210013\t10 30 150 120\n"
    "control\tEDIT\t12\t0x50810080\t10 60 150 22\tabc\n"
    "control\tBUTTON\t1\t0x50010001\t130 170 75 23\tOK\n"
    "control\tBUTTON\t2\t0x50010000\t215 170 75 23\tCancel\n";

// TracingProc uses this pointer without a null check, so a dialog with that procedure may exist
// only between SetUp and TearDown.
MessageTrace *g_trace = nullptr;
// While this is null the WM_CTLCOLORSTATIC answer is 0, which counts as not handled.
HBRUSH g_brush = nullptr;

INT_PTR TracingProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_SETFONT: g_trace->Add("setfont"); return FALSE;
    // The combo's edit field is asked for as item -1. itemID is unsigned, so without the cast to
    // int the trace would show 4294967295 instead of -1.
    case WM_MEASUREITEM: {
      auto *mi = reinterpret_cast<MEASUREITEMSTRUCT *>(lp);
      g_trace->Add("measure " + std::to_string(mi->CtlID) + "/" + std::to_string(int(mi->itemID)));
      mi->itemHeight = 20;
      return TRUE;
    }
    // lp is the last argument of the create call. The second number is 1 when edit 12 already
    // exists, which proves that the controls are made before this message: creation with 42 gives
    // "init 42 1".
    case WM_INITDIALOG:
      g_trace->Add("init " + std::to_string(lp) + " " + std::to_string(GetDlgItem(d, 12) != nullptr));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        g_trace->Add("end " + std::to_string(LOWORD(wp)));
        // The button id becomes the return value of DialogBoxParamW.
        EndDialog(d, LOWORD(wp));
        return TRUE;
      }
      return FALSE;
    // The return value of a dialog procedure only says whether the message was handled, so the
    // sender's result has to travel through DWLP_MSGRESULT.
    case WM_NOTIFY:
      SetWindowLongPtrW(d, DWLP_MSGRESULT, 77);
      return TRUE;
    // Colour messages are an exception to the rule above: their return value is taken directly as
    // the brush.
    case WM_CTLCOLORSTATIC: return reinterpret_cast<INT_PTR>(g_brush);
  }
  return FALSE;
}

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    lib_ = LoadResources("dlgtest.dll", kTemplates);
    g_trace = &trace_;
  }
  // The base class goes first because it destroys the windows still open, and their procedure may
  // still write to the trace while that happens.
  void TearDown() override {
    UiTest::TearDown();
    g_trace = nullptr;
  }
  HMODULE lib_ = nullptr;
  MessageTrace trace_;
};

TEST_F(DialogTest, ATemplateDialogHasItsControlsFontAndInitialisation) {
  HWND d = CreateDialogParamW(lib_, MAKEINTRESOURCEW(100), nullptr, TracingProc, 42);
  ASSERT_NE(d, nullptr);
  // Owner-drawn controls are measured while they are created, before WM_INITDIALOG.
  EXPECT_EQ(trace_.Joined(), "setfont, measure 11/-1, measure 11/0, init 42 1");
  char16_t buf[32];
  GetWindowTextW(d, buf, 32);
  EXPECT_EQ(WStringView(buf), u"Settings");
  RECT client;
  GetClientRect(d, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  struct Item {
    int id;
    const char16_t *cls;
    const char16_t *text;
    RECT rect;  // in the dialog's client area
  };
  // Right and bottom are position plus size, so the edit at 10 60 150 22 ends at 160, 82. The
  // combo is missing here because its height comes from measuring; it is checked after the loop.
  const Item items[] = {{10, u"STATIC", u"Paper", {10, 10, 110, 26}},
                        {12, u"EDIT", u"abc", {10, 60, 160, 82}},
                        {1, u"BUTTON", u"OK", {130, 170, 205, 193}}};
  for (const Item &it : items) {
    HWND c = GetDlgItem(d, it.id);
    ASSERT_NE(c, nullptr) << it.id;
    GetClassNameW(c, buf, 32);
    EXPECT_EQ(WStringView(buf), it.cls);
    GetWindowTextW(c, buf, 32);
    EXPECT_EQ(WStringView(buf), it.text);
    RECT r;
    GetWindowRect(c, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    // GetWindowRect answers in screen coordinates, while the template positions are relative to
    // the client area.
    ScreenToClient(d, &tl);
    ScreenToClient(d, &br);
    EXPECT_EQ((RECT{tl.x, tl.y, br.x, br.y}.left), it.rect.left);
    EXPECT_EQ(tl.y, it.rect.top);
    EXPECT_EQ(br.x, it.rect.right);
    EXPECT_EQ(br.y, it.rect.bottom);
    EXPECT_NE(SendMessageW(c, WM_GETFONT, 0, 0), 0);
  }
  // The owner-drawn combo is as high as its measured field; its dropped
  // rectangle keeps the template's height.
  RECT dropped;
  SendDlgItemMessageW(d, 11, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 120);
}

TEST_F(DialogTest, ProcedureResultsFollowTheDialogRules) {
  g_brush = GetSysColorBrush(COLOR_INFOBK);
  HWND d = CreateDialogParamW(lib_, MAKEINTRESOURCEW(100), nullptr, TracingProc, 0);
  NMHDR h{GetDlgItem(d, 11), 11, 5};
  EXPECT_EQ(SendMessageW(d, WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&h)), 77);  // through DWLP_MSGRESULT
  EXPECT_EQ(SendMessageW(d, WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(g_brush));  // the brush itself
  // TracingProc has no case for this message and returns FALSE, so the default brush comes back.
  EXPECT_EQ(SendMessageW(d, WM_CTLCOLORBTN, 0, 0), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
  // A modeless dialog needs no procedure.
  HWND plain = CreateDialogParamW(lib_, MAKEINTRESOURCEW(100), nullptr, nullptr, 0);
  ASSERT_NE(plain, nullptr);
  // Without a procedure nothing calls EndDialog, so IDOK is answered with 0 and the window stays.
  EXPECT_EQ(SendMessageW(plain, WM_COMMAND, IDOK, 0), 0);
  EXPECT_TRUE(IsWindow(plain));
  // The library holds only template 100, so 101 must fail with a null handle and a specific error.
  EXPECT_EQ(CreateDialogParamW(lib_, MAKEINTRESOURCEW(101), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(DialogTest, AModalDialogEndsByTheScript) {
  struct Case {
    const char *script;
    INT_PTR result;
  };
  // The same template is ended by a named button, by a cancel addressed to the caption, and by the
  // Escape and Enter keys.
  const Case cases[] = {{"click \"OK\"", IDOK}, {"in \"Settings\" cancel", IDCANCEL}, {"key escape", IDCANCEL},
                        {"key enter", IDOK}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(DialogBoxParamW(lib_, MAKEINTRESOURCEW(100), nullptr, TracingProc, 0), c.result);
    // Each case must use up its script, or the leftover line would act on the next dialog.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
  EXPECT_EQ(FindWindowW(nullptr, u"Settings"), nullptr);
}

// The wait does not close the dialog, so the script runs out while the modal loop is still
// waiting. The call then gives -1 and the dialog is destroyed. expectFailures_ must be set first,
// or the fixture's handler would fail the test.
TEST_F(DialogTest, AModalDialogWithoutScriptFailsNamingItAndTheLastAction) {
  expectFailures_ = true;
  Script("wait 10");
  EXPECT_EQ(DialogBoxParamW(lib_, MAKEINTRESOURCEW(100), nullptr, TracingProc, 0), -1);
  ASSERT_EQ(failures_.size(), 1u);
  // #32770 is the window class of standard Windows dialogs.
  EXPECT_NE(failures_[0].find("#32770 \"Settings\""), std::string::npos) << failures_[0];
  EXPECT_NE(failures_[0].find("last action: wait 10"), std::string::npos) << failures_[0];
  EXPECT_EQ(FindWindowW(nullptr, u"Settings"), nullptr);
}

TEST_F(DialogTest, MessageBoxesAreRecordedAndAnswered) {
  Script("answer no");
  EXPECT_EQ(MessageBoxW(nullptr, u"Overwrite?", u"Printer", MB_YESNO | MB_ICONWARNING), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Done", u"Printer", MB_OKCANCEL), IDOK);  // no answer: the first button
  const auto &boxes = plat::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Overwrite?");
  EXPECT_EQ(boxes[0].caption, u"Printer");
  EXPECT_EQ(boxes[0].style, UINT(MB_YESNO | MB_ICONWARNING));
  EXPECT_EQ(boxes[1].answer, IDOK);
  bool logged = false;
  // A find result of 0 means the log line starts with this text, so extra detail after it is
  // allowed.
  for (const std::string &l : plat::ui::ScriptLog()) logged = logged || l.find("box: \"Printer\" \"Overwrite?\"") == 0;
  EXPECT_TRUE(logged);
  // An answer the box does not offer is a script fault.
  expectFailures_ = true;
  Script("answer retry");
  // The box still returns its only button, and the unusable answer is reported once.
  EXPECT_EQ(MessageBoxW(nullptr, u"Oops", nullptr, MB_OK), IDOK);
  EXPECT_EQ(failures_.size(), 1u);
}

TEST_F(DialogTest, PopupMenusAreAnsweredByTheScript) {
  HWND d = CreateDialogParamW(lib_, MAKEINTRESOURCEW(100), nullptr, nullptr, 0);
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 40, u"&Help");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 41, u"Gone");
  // Each TrackPopupMenu call takes one line. With TPM_RETURNCMD the result is the chosen id, or 0
  // when nothing is chosen.
  Script("menu 40\nmenu none\nmenu 41");
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, d, nullptr), 40);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, d, nullptr), 0);
  expectFailures_ = true;
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, d, nullptr), 0);  // a grayed entry cannot be chosen
  EXPECT_EQ(failures_.size(), 1u);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, d, nullptr), 0);  // and none left
  EXPECT_EQ(failures_.size(), 2u);
  DestroyMenu(menu);
}

TEST_F(DialogTest, HelpCallsAreRecorded) {
  WinHelpW(nullptr, u"C:\\help.hlp", HELP_CONTEXT, 20101);
  ASSERT_EQ(plat::ui::HelpCalls().size(), 1u);
  EXPECT_EQ(plat::ui::HelpCalls()[0].kind, "WinHelp");
  EXPECT_EQ(plat::ui::HelpCalls()[0].file, u"C:\\help.hlp");
  EXPECT_EQ(plat::ui::HelpCalls()[0].data, 20101u);
}

}  // namespace
