// A printer of the model, its pages bound to their items, and the window
// system under a script: a file-dialog page opens as the sub-dialog code
// opens it (the block filled, then the page's start), and a script failure
// fails the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/ui_modules.h"
#include "plat/ui_script.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "ui/framework/export_services.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/sub_dialog.h"
#include "scripted_printer_fixture.h"
#include "ui_printer_fixture.h"

namespace vorntest {

// What the dialog showed when it started.
struct FileDialogSeen {
  std::u16string caption, name;
};
inline FileDialogSeen g_fileDialogSeen;

// The hook of the tests: notes the start and leaves every message to the
// dialog.
inline UINT_PTR FileDialogTestHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  WCHAR text[1025] = {};
  GetWindowTextW(dialog, text, 1025);
  g_fileDialogSeen.caption = text;
  GetDlgItemTextW(dialog, 1152, text, 1025);
  g_fileDialogSeen.name = text;
  return TRUE;
}

class FileDialogTest : public ScriptedPrinterTest {
 protected:
  static constexpr const char16_t *kDocuments = u"C:\\Users\\user\\Documents";
  static constexpr const char16_t *kKeys[] = {u"OpenFilePath", u"SaveFilePath", u"RefFilePath", u"QporefPath",
                                              u"RstSavePath"};

  void SetUp() override {
    ScriptedPrinterTest::SetUp();
    g_fileDialogSeen = {};
    for (const char16_t *file : {u"C:\\Data\\a.rst", u"C:\\Pics\\a.bmp", u"C:\\Forms\\y.qpo", u"C:\\b.bmp"})
      WriteFile(file, "x");
    BindPageControls(context_);
  }

  // The block as the sub-dialog code fills it, then the page's start.
  void Open(WORD pageId) {
    page_ = GroupFind(context_, pageId);
    ASSERT_NE(page_, nullptr) << pageId;
    block_ = std::make_unique<FileDialogBlock>();
    FileDialogBlockFill(block_.get(), context_, page_, nullptr, ResLoadDll(context_), FileDialogTestHook);
  }
  BOOL Run(const std::string &script) {
    std::string error;
    EXPECT_TRUE(plat::ui::ScriptLoad(script, &error)) << error;
    return FileDialogRun(context_, page_, &block_->ofn, block_->file);
  }
  // Types a name into the name field and presses OK.
  static std::string Choose(const std::string &name) {
    return "click #1152\nkey ctrl+a\ntype \"" + name + "\"\nok";
  }

  std::u16string Remembered(LPCWSTR key) {
    WCHAR folder[kFileDialogFolderChars] = {};
    IniGetString(GetPrinterNameCached(context_), key, u"", folder, kFileDialogFolderChars, GetDriverIniPath(context_));
    return folder;
  }
  void Remember(LPCWSTR key, LPCWSTR folder) {
    ASSERT_TRUE(IniWriteString(GetPrinterNameCached(context_), key, folder, GetDriverIniPath(context_)));
  }
  std::vector<std::u16string> AllRemembered() {
    std::vector<std::u16string> out;
    for (LPCWSTR key : kKeys) out.push_back(Remembered(key));
    return out;
  }
  void RemoveFolder(LPCWSTR winPath) {
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(winPath, host));
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
  }

  PageRecord *page_ = nullptr;
  std::unique_ptr<FileDialogBlock> block_;
};

}  // namespace vorntest
