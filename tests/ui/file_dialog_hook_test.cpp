// The hook's name checks on each file-dialog page, its folder dialog for
// intermediate files (by box and by right), and its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/controls.h"
#include "plat/spooler.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "settings_file_dialog_fixture.h"
#include "storage/registry_access.h"
#include "ui/framework/settings_file_hook.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/file_dialog_services.h"

namespace vorntest {
namespace {

// Bare names typed on page 4007 are expected here, although the remembered folder is C:\Forms;
// page 4008 does resolve bare names there.
constexpr char16_t kDocumentsFolder[] = u"C:\\Users\\user\\Documents";

class FileDialogHookTest : public SettingsFileDialogTest {
 protected:
  void SetUp() override {
    SettingsFileDialogTest::SetUp();
    // These remembered folders are what bare names resolve against: "real" on page 4003 becomes
    // C:\Pics\real.bmp, and "y" on page 4008 becomes C:\Forms\y.qpo.
    Remember(u"RefFilePath", u"C:\\Pics");
    Remember(u"QporefPath", u"C:\\Forms");
    // A bitmap: its info header's size, 40, follows the 14-byte file header.
    WriteFile(u"C:\\Pics\\real.bmp", std::string(14, 'B') + std::string("\x28\0\0\0", 4) + std::string(40, '\0'));
    // This file has to exist, so that "a.txt" on page 4008 meets box 10024 for its kind and not
    // box 10043, which the absent "gone" gets.
    WriteFile(u"C:\\Forms\\a.txt", "x");
    CreateDirectoryW(kDocumentsFolder, nullptr);
  }
  std::u16string SpoolValueOfPrinter() {
    WCHAR value[300] = {};
    DWORD type = 0, needed = 0;
    std::u16string name = u"SpoolDirectory";
    // The size held back is one WCHAR, so the zeroed last element still ends the text if the data
    // fills the rest.
    if (GetPrinterDataW(printer_, name.data(), &type, reinterpret_cast<BYTE *>(value), sizeof value - 2, &needed) !=
        ERROR_SUCCESS)
      return u"<none>";
    return value;
  }
  static std::u16string SpoolValueOfDriver() {
    WCHAR value[300] = {};
    return RegGetDriverValue(u"SpoolDirectory", value, sizeof value - 2) ? value : u"<none>";
  }
};

TEST_F(FileDialogHookTest, EachPageChecksTheTypedNameByItsKind) {
  // The name alone is as long as MAX_PATH, 260, before a folder or extension is added.
  const std::string longName(260, 'n');
  // {page, typed, script after OK, boxes, result, the chosen path}
  const struct {
    WORD page;
    // Goes inside a quoted script string, so a backslash is escaped once for C++ and once for the
    // script: the row with "\\\\Data\\\\s2" types \Data\s2, which takes its drive from the current
    // folder and ends as C:\Data\s2.rst.
    std::string typed;
    const char *after;
    std::vector<WORD> boxes;
    // 1 when a file was chosen, 0 when the script had to cancel; chosen is then empty.
    INT_PTR result;
    std::u16string chosen;
  } cases[] = {
      {4003, "real", "", {}, 1, u"C:\\Pics\\real.bmp"},
      {4003, "a", "cancel", {10043}, 0, u""},
      {4003, "none", "cancel", {10043}, 0, u""},
      {4007, "n1", "", {}, 1, std::u16string(kDocumentsFolder) + u"\\n1.qpo"},
      {4007, "n2.txt", "answer ok", {10060}, 1, std::u16string(kDocumentsFolder) + u"\\n2.qpo"},
      {4007, "n3.txt", "answer cancel\ncancel", {10060}, 0, u""},
      {4007, "C:\\\\Forms\\\\y", "answer ok", {10026}, 1, u"C:\\Forms\\y.qpo"},
      {4008, "y", "", {}, 1, u"C:\\Forms\\y.qpo"},
      {4008, "gone", "cancel", {10043}, 0, u""},
      {4008, "a.txt", "cancel", {10024}, 0, u""},
      {4009, "s1", "", {}, 1, u"C:\\Data\\s1.rst"},
      {4009, "good", "answer ok", {10026}, 1, u"C:\\Data\\good.rst"},
      {4009, "\\\\Data\\\\s2", "", {}, 1, u"C:\\Data\\s2.rst"},
      {4009, "s3.txt", "answer ok", {10025}, 1, u"C:\\Data\\s3.rst"},
      {4009, longName, "cancel", {10024}, 0, u""},
      {4001, "good", "", {}, 1, u"C:\\Data\\good.rst"},
      {4001, "a", "cancel", {10023}, 0, u""},  // no settings file: said so, and the dialog stays
  };
  // Rows share one machine, so order matters: page 4009 saves over good.rst before page 4001 loads
  // it.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + c.typed.substr(0, 20));
    plat::ui::DialogLogsReset();
    // Without this, a cancelled row would still show the path chosen by an earlier row.
    UiLastFilePath(context_)[0] = 0;
    // The extra newline is added only when there is something after OK; "n2.txt" gives the lines
    // of Choose followed by "answer ok".
    EXPECT_EQ(OpenPage(c.page, Choose(c.typed) + (*c.after ? "\n" + std::string(c.after) : "")), c.result);
    EXPECT_EQ(Shown(), Texts(c.boxes));
    EXPECT_EQ(std::u16string(UiLastFilePath(context_)), c.chosen);
    if (c.page == 4009 && c.result) {
      EXPECT_TRUE(Exists(c.chosen)) << "saved";
    }
  }
}

TEST_F(FileDialogHookTest, TheFolderForIntermediateFilesGoesToThePrinterOrToEveryPrinter) {
  // Applied in order on one machine: {script, printer value, driver value}.
  const struct {
    const char *what, *script;
    // Expected values after the row's script. The third row writes the driver value and leaves the
    // printer's; the fourth doesn't touch box 2897 and empties the driver value alone, so it
    // relies on the third having run.
    std::u16string printer, driver;
  } cases[] = {
      {"the default folder", "ok", u"", u""},
      {"another folder", "click #1152\nkey ctrl+a\ntype \"C:\\\\Data\"\nok\nok", u"C:\\Data", u""},
      {"for every printer", "click #2897\nok", u"C:\\Data", u"C:\\Data"},
      {"the default again", "click #2887\nok", u"C:\\Data", u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    plat::ui::DialogLogsReset();
    EXPECT_EQ(OpenPage(4015, c.script), 0) << "no file is chosen";
    EXPECT_EQ(SpoolValueOfPrinter(), c.printer);
    EXPECT_EQ(SpoolValueOfDriver(), c.driver);
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(FileDialogHookTest, ARefusedFolderWriteIsShownAndTheDialogStays) {
  // The dialog makes both values, empty, when they are missing.
  EXPECT_EQ(OpenPage(4015, "cancel"), 0);
  // Each pass has its own way of being refused: the driver key by taking away administrator
  // rights, the printer data by a handle with too few rights.
  for (bool everyPrinter : {true, false}) {
    SCOPED_TRACE(everyPrinter ? "driver key" : "printer data");
    plat::ui::DialogLogsReset();
    HANDLE kept = context_->printer, user = nullptr;
    if (everyPrinter) {
      SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
    } else {
      std::u16string name = kUiTestPrinter;
      // PRINTER_ACCESS_USE lets the handle read printer data but not set it.
      PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ACCESS_USE};
      ASSERT_TRUE(OpenPrinterW(name.data(), &user, &rights));
      context_->printer = user;
    }
    // Taken after the refusal is in place and compared after the dialog closes, so a partial write
    // to either place would show.
    const std::u16string printerBefore = SpoolValueOfPrinter(), driverBefore = SpoolValueOfDriver();
    // The final cancel is needed because the refused OK leaves the dialog open; it also makes the
    // result 0.
    EXPECT_EQ(OpenPage(4015, std::string(everyPrinter ? "click #2897\n" : "") +
                                 "click #1152\nkey ctrl+a\ntype \"C:\\\\Data\"\nok\nok\ncancel"),
              0);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{u"Access is denied.\r\n"});
    EXPECT_EQ(SpoolValueOfPrinter(), printerBefore);
    EXPECT_EQ(SpoolValueOfDriver(), driverBefore);
    // The context gets its own handle back before the limited one is closed, so it never holds a
    // closed handle.
    context_->printer = kept;
    if (user) ClosePrinter(user);
    SetMachine([](plat::MachineProfile &p) { p.administrator = true; });
  }
}

TEST_F(FileDialogHookTest, TheHookSwallowsHelpTakesTheBoxAndTheTypeListAndCancelEndsTheGuard) {
  // A bare dialog with just the two controls lets the hook be called directly, one message at a
  // time, without a script. It has no type list 1136.
  plat::DialogTemplate t;
  t.style = WS_POPUP;
  t.items = {{u"EDIT", u"zz", 1152, WS_CHILD | WS_VISIBLE, 0, 0, 0, 100, 20},
             {u"BUTTON", u"", 2897, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 30, 100, 20}};
  HWND dialog = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  OPENFILENAMEW ofn{};
  // The hook receives the context through this field at WM_INITDIALOG and keeps it in DWLP_USER;
  // the later messages here carry no lParam.
  ofn.lCustData = reinterpret_cast<LPARAM>(context_);
  // The folder page ticks its box from the setting.
  context_->activePageId = 4015;
  ItemSetValue(context_, 1135, 1);
  EXPECT_EQ(SettingsFileDialogHook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn)), UINT_PTR(TRUE));
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), reinterpret_cast<LONG_PTR>(context_));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 2897), UINT(BST_CHECKED));
  // CheckDlgButton sends no notification, so the setting changes only with the WM_COMMAND that
  // follows, whose zero high word is BN_CLICKED.
  CheckDlgButton(dialog, 2897, BST_UNCHECKED);
  EXPECT_EQ(SettingsFileDialogHook(dialog, WM_COMMAND, 2897, 0), UINT_PTR(FALSE));
  EXPECT_EQ(ItemGetValue(context_, 1135), 0u);

  // Page 4003 chooses bitmaps, hence the "*.bmp" expected after the type list changes.
  context_->activePageId = 4003;
  // {message, wParam, answer, guard and acceptance end}
  const struct {
    UINT message;
    WPARAM wParam;
    UINT_PTR answer;
    bool ends;
  } cases[] = {{WM_HELP, 0, TRUE, false},
               {WM_CONTEXTMENU, 0, TRUE, false},
               {WM_COMMAND, IDCANCEL, FALSE, true},
               {WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), TRUE, false},
               {WM_PAINT, 0, FALSE, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam));
    // Both flags and the name are set again for each message, since IDCANCEL clears the flags and
    // the type list change overwrites the name.
    UiWork(context_)->actionDialogOpen = 1;
    context_->work->dialogAccepted = 1;
    SetDlgItemTextW(dialog, 1152, u"zz");
    EXPECT_EQ(SettingsFileDialogHook(dialog, c.message, c.wParam, 0), c.answer);
    EXPECT_EQ(UiWork(context_)->actionDialogOpen, c.ends ? 0u : 1u);
    EXPECT_EQ(context_->work->dialogAccepted, c.ends ? 0u : 1u);
    WCHAR name[40] = {};
    GetDlgItemTextW(dialog, 1152, name, 40);
    // The packed value, 1136 + 1 * 65536 = 66672, singles out the type list row; the other
    // messages must leave the name alone.
    EXPECT_EQ(std::u16string(name), c.wParam == MAKEWPARAM(1136, CBN_SELCHANGE) ? u"*.bmp" : u"zz");
  }
}

}  // namespace
}  // namespace vorntest
