/*
 * Drives the open and save dialogs with scripted typing and checks the returned path, the file
 * offset, the error code and the order in which a hook sees messages. Ofn fills a request that
 * points at the fixture's buffer and template, and each test changes the flags or fields it is
 * about. The script is queued before the call because the dialog runs modally. Hooks record into
 * the fixture's trace through g_trace and are steered by global switches that a test sets
 * beforehand. The last test renders a dialog to an image and reads it back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "plat/commdlg.h"
#include "plat/files.h"
#include "plat/ui_snapshot.h"
#include "plat/ui_surface.h"
#include "ui_fixture.h"

namespace {

using vorntest::MessageTrace;
using vorntest::UiTest;

MessageTrace *g_trace = nullptr;
// Number of coming OK presses that Hook swallows; it counts down to 0, after which OK goes
// through.
int g_keepOk = 0;

UINT_PTR Hook(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    // For this hook message lp points at the caller's OPENFILENAMEW, so the custom data can be
    // read from it. Ofn sets 77, which gives "init 77".
    g_trace->Add("init " + std::to_string(reinterpret_cast<OPENFILENAMEW *>(lp)->lCustData));
    return TRUE;
  }
  if (m == WM_COMMAND && LOWORD(wp) == IDOK) {
    g_trace->Add("ok");
    if (g_keepOk > 0) {
      --g_keepOk;
      // A nonzero answer from the hook stops the default handling of OK.
      return TRUE;  // the dialog stays
    }
  }
  return FALSE;
}

class FileDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_trace = &trace_;
    for (const char16_t *dir : {u"C:\\Data", u"C:\\Data\\Sub"}) CreateDirectoryW(dir, nullptr);
    for (const char16_t *f : {u"C:\\Data\\a.rst", u"C:\\Data\\b.rst", u"C:\\Data\\c.txt"}) {
      std::string host;
      // The file stream works on the host's file system, so the Windows path has to be translated
      // first.
      plat::ToHostPath(f, host);
      std::ofstream(host) << "x";
    }
    lib_ = LoadResources("filedlg.dll",
                         "[dialog 4001]\ncaption\tOpen settings\nsize\t300 200\n"
                         "control\tEDIT\t1152\t0x50810080\t10 10 150 22\n"
                         "control\tLISTBOX\t1121\t0x50A10001\t10 40 150 100\n"
                         "control\tCOMBOBOX\t1136\t0x50210003\t10 150 150 100\n"
                         "control\tBUTTON\t1\t0x50010001\t200 10 75 23\tOK\n"
                         "control\tBUTTON\t2\t0x50010000\t200 40 75 23\tCancel\n");
  }
  void TearDown() override {
    UiTest::TearDown();
    g_trace = nullptr;
  }
  // The name buffer is shared by all calls in a test and is not cleared here, so a second call
  // starts with the earlier result. The scripts therefore select everything with ctrl+a before
  // typing. The hook and template fields are filled in each time but count only when the matching
  // OFN_ENABLE flag is passed.
  OPENFILENAMEW Ofn(DWORD flags) {
    OPENFILENAMEW o{};
    o.lStructSize = sizeof o;
    o.hInstance = lib_;
    // The filter is a list of pairs, shown name then pattern, ended by an extra null character.
    o.lpstrFilter = u"Settings\0*.rst\0\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file_;
    // Counted in characters; it must not exceed the length of file_.
    o.nMaxFile = 1025;
    o.lpstrInitialDir = u"C:\\Data";
    o.lpstrDefExt = u"rst";
    o.lCustData = 77;
    o.lpfnHook = Hook;
    o.lpTemplateName = MAKEINTRESOURCEW(4001);
    o.Flags = flags;
    return o;
  }
  HMODULE lib_ = nullptr;
  char16_t file_[1025] = {};
  MessageTrace trace_;
};

TEST_F(FileDialogTest, TheHookSeesInitialisationAndCanKeepOk) {
  g_keepOk = 1;
  OPENFILENAMEW o = Ofn(OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
  // The first ok is traced and swallowed, taking g_keepOk from 1 to 0; the second is traced and
  // closes the dialog.
  Script("click #1152\nkey ctrl+a\ntype \"a\"\nok\nok");
  ASSERT_TRUE(GetOpenFileNameW(&o));
  EXPECT_EQ(trace_.Joined(), "init 77, ok, ok");
  EXPECT_EQ(WStringView(file_), u"C:\\Data\\a.rst");  // the default extension added
  // The offset is the index of the file name: "C:\Data\" has 8 characters.
  EXPECT_EQ(o.nFileOffset, 8);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, PatternsFoldersAndSeveralFiles) {
  OPENFILENAMEW o = Ofn(OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT);
  // A pattern refilters and keeps the dialog; a folder is entered; several
  // names return with their folder.
  Script("click #1152\nkey ctrl+a\ntype \"*.txt\"\nok\n"
         "key ctrl+a\ntype \"Sub\"\nok\n"
         "key ctrl+a\ntype \"x y\"\nok");
  ASSERT_TRUE(GetOpenFileNameW(&o));
  EXPECT_EQ(WStringView(file_), u"C:\\Data\\Sub x.rst y.rst");
  // "C:\Data\Sub" has 11 characters and the blank sits at index 11, so the first name starts at
  // 12. Neither name exists on disk, and the flags do not demand that it does.
  EXPECT_EQ(o.nFileOffset, 12);
}

// A hook that presses OK itself from another button: sent or posted, the
// OK runs the default handling, which closes the dialog with the name.
// With g_okMeansSave the first OK is taken for the Save button, which
// presses OK again (the settings-file dialog's way).
bool g_postOk = false, g_okMeansSave = false, g_saving = false;
// With OK pressed first, the hook traces "ok", sends 5001, traces "save" and sends OK again. By
// then g_saving is true, so the second OK is traced and falls through to the default handling,
// giving "ok, save, ok". Without the g_saving test the two commands would call each other
// endlessly.
UINT_PTR PressOkHook(HWND d, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_COMMAND && LOWORD(wp) == 5001) {
    g_trace->Add("save");
    g_saving = true;
    // A posted OK is handled later by the message loop, after this command has returned; a sent
    // one runs nested inside it.
    if (g_postOk) PostMessageW(d, WM_COMMAND, IDOK, 0);
    else SendMessageW(d, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  if (m == WM_COMMAND && LOWORD(wp) == IDOK) {
    g_trace->Add("ok");
    if (g_okMeansSave && !g_saving) {
      SendMessageW(d, WM_COMMAND, 5001, 0);
      return TRUE;
    }
  }
  return FALSE;
}

TEST_F(FileDialogTest, AHookThatSendsOkPressesOk) {
  HMODULE lib = LoadResources("filedlg2.dll",
                              "[dialog 4002]\ncaption\tSettings file\nsize\t300 200\n"
                              "control\tEDIT\t1152\t0x50810080\t10 10 150 22\n"
                              "control\tLISTBOX\t1121\t0x50A10001\t10 40 150 100\n"
                              "control\tBUTTON\t5001\t0x50010000\t200 70 75 23\tSave\n"
                              "control\tBUTTON\t1\t0x50010001\t200 10 75 23\tOK\n"
                              "control\tBUTTON\t2\t0x50010000\t200 40 75 23\tCancel\n");
  // {posted, OK pressed first, script, trace}
  const struct {
    bool post, okFirst;
    const char *press, *trace;
  } cases[] = {
      {false, false, "click #5001", "save, ok"},
      {true, false, "click #5001", "save, ok"},
      {false, true, "ok", "ok, save, ok"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.trace);
    g_postOk = c.post;
    g_okMeansSave = c.okFirst;
    // The previous case leaves this true, which would make the hook skip the Save step when OK
    // comes first.
    g_saving = false;
    trace_.lines.clear();
    OPENFILENAMEW o = Ofn(OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST);
    // The request from Ofn names the fixture's own library, template and hook, so all three are
    // replaced together.
    o.hInstance = lib;
    o.lpTemplateName = MAKEINTRESOURCEW(4002);
    o.lpfnHook = PressOkHook;
    Script(std::string("click #1152\nkey ctrl+a\ntype \"b\"\n") + c.press);
    ASSERT_TRUE(GetSaveFileNameW(&o));
    EXPECT_EQ(trace_.Joined(), c.trace);
    EXPECT_EQ(WStringView(file_), u"C:\\Data\\b.rst");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
  }
}

TEST_F(FileDialogTest, ShortNamesComeBackSeparatedByOneBlank) {
  // {typed, returned}: the folder, then each name with the default
  // extension, one blank apart however many were typed.
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"a  b", u"C:\\Data a.rst b.rst"},
      {u"  a b.rst   c.txt ", u"C:\\Data a.rst b.rst c.txt"},
  };
  for (const auto &[typed, returned] : cases) {
    // The default extension is added only to names without one: a becomes a.rst, while b.rst and
    // c.txt stay as typed.
    OPENFILENAMEW o = Ofn(OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT | OFN_NOLONGNAMES | OFN_HIDEREADONLY);
    Script("click #1152\nkey ctrl+a\ntype \"" + plat::WideToUtf8(typed) + "\"\nok");
    ASSERT_TRUE(GetOpenFileNameW(&o));
    EXPECT_EQ(WStringView(file_), returned);
    EXPECT_EQ(o.nFileOffset, 8);
  }
}

// All three outcomes return zero, and only CommDlgExtendedError tells a cancel, with error 0, from
// a failure. No script is queued for the two failing calls because they must fail before a dialog
// opens.
TEST_F(FileDialogTest, CancelAndFailuresAnswerZero) {
  OPENFILENAMEW o = Ofn(OFN_ENABLETEMPLATE);
  Script("cancel");
  EXPECT_FALSE(GetOpenFileNameW(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The fixture's library holds only template 4001.
  o.lpTemplateName = MAKEINTRESOURCEW(4002);
  EXPECT_FALSE(GetSaveFileNameW(&o));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
  // The missing template is still set, so getting the size error shows that the structure size is
  // checked first.
  o.lStructSize = 76;
  EXPECT_FALSE(GetOpenFileNameW(&o));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(FileDialogTest, TheDefaultDialogStartsInTheDocumentsFolder) {
  // No flags means neither hook nor custom template, so the built-in dialog appears. The script
  // types without clicking, so the name field must have the focus from the start.
  OPENFILENAMEW o = Ofn(0);
  o.lpstrInitialDir = nullptr;
  Script("key ctrl+a\ntype \"new.rst\"\nok");
  ASSERT_TRUE(GetSaveFileNameW(&o));
  EXPECT_EQ(WStringView(file_), u"C:\\Users\\user\\Documents\\new.rst");
}

TEST_F(FileDialogTest, ASnapshotReadsBackAtTheWindowsSize) {
  HWND d = CreateDialogParamW(lib_, MAKEINTRESOURCEW(4001), nullptr, nullptr, 0);
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOW);
  SendDlgItemMessageW(d, 1121, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Entry"));
  std::string path = Root() + "/snap.png";
  ASSERT_TRUE(plat::ui::Snapshot(d, path));
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ui::ReadPng(path.c_str(), &pixels, &w, &h));
  RECT r;
  GetWindowRect(d, &r);
  EXPECT_EQ(w, r.right - r.left);
  EXPECT_EQ(h, r.bottom - r.top);
  // The OK button's face is painted inside the client area, not left black.
  POINT ok{237, 21};
  ClientToScreen(d, &ok);
  // The image covers the whole window with its frame, so the point is taken relative to the
  // window's corner, and rows are w pixels long.
  EXPECT_NE(pixels[size_t((ok.y - r.top) * w + (ok.x - r.left))], 0u);
}

}  // namespace
