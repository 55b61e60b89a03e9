// A file-dialog page as a sub-dialog: the dialog block, the dialog run
// under the settings-file hook, then the button the user chose carried
// out on the chosen file.
#include "data/model_tables.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "storage/settings_files.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/message_box.h"
#include "ui/framework/settings_file_hook.h"
#include "ui/framework/sub_dialog.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/pages/quality_module.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kPageSaveSettings = 4009;

void Save(DriverContext *context, const PageRecord *page, LPCWSTR path, HWND parent) {
  WCHAR backup[kScenarioPathChars] = {};
  // The backup call has to come before the save, while the path still holds whatever was there
  // earlier.
  ScenarioSaveBackup(context->printer, path, backup, context);
  const int saved = RstSaveSettingsFile(context->printer, path, 0, context);
  ItemChangeMarksClear(context);
  // Only 1 counts as saved. The file is then read back, and the marks are cleared a second time so
  // that the reading leaves none behind. On any other result page 4009 shows an error box, while
  // other pages end without a message.
  if (saved == 1) {
    RstReadDeviceFile(context->printer, path, 0, context);
    ItemChangeMarksClear(context);
  } else if (page->PageId == kPageSaveSettings) {
    UiErrorBox(context, LastImportStatus(context), parent);
  }
}

void Load(DriverContext *context, LPCWSTR path) {
  RstLoadSettingsFile(context->printer, path, 0, context);
  // The refreshes follow the load so that they work from the values it brought in.
  StampChoiceReset(context);
  LayoutChoicesRefresh(context);
  TrayChoicesRefresh(context);
  PresetChoicesRefresh(context);
  OutputChoicesRefresh(context);
  PaperChoicesRefresh(context);
}

}  // namespace

void FileDialogBlockFill(FileDialogBlock *block, DriverContext *context, const PageRecord *page, HWND owner,
                         HINSTANCE library, LPOFNHOOKPROC hook) {
  // The record points into the block itself, so the block must stay allocated until the dialog has
  // closed and its file text has been used.
  OPENFILENAMEW &ofn = block->ofn;
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = library;
  ofn.lpstrFilter = block->filter;
  ofn.lpstrFile = block->file;
  ofn.nMaxFile = kFileDialogTextChars;
  ofn.lpstrInitialDir = block->folder;
  ofn.lpstrTitle = block->title;
  ofn.nFilterIndex = 1;
  // Skips two characters: a pattern such as "*.abc" leaves "abc", since the common dialog takes
  // its default extension without the dot.
  ofn.lpstrDefExt = FileFilterOf(page) + 2;
  ofn.lCustData = reinterpret_cast<LPARAM>(context);
  ofn.lpfnHook = hook;
  ofn.lpTemplateName = MAKEINTRESOURCEW(page->PageId);
  FileDialogInitialDir(context, page, &ofn);
}

INT_PTR SubDialogRunFile(DriverContext *context, PageRecord *page, HWND parent, HINSTANCE library) {
  auto *block = static_cast<FileDialogBlock *>(GlobalAlloc(GPTR, sizeof(FileDialogBlock)));
  if (!block) return 0;
  const LPOFNHOOKPROC hook = page->PageFlags & kPageColorProfile ? ProfileFileDialogHook : SettingsFileDialogHook;
  FileDialogBlockFill(block, context, page, parent, library, hook);
  UiWorkArea *ui = UiWork(context);
  // Cleared before the run so that a choice left from an earlier dialog is not carried out; if it
  // is still 0 afterwards, none of the three actions is meant.
  ui->fileDialogResult = 0;
  const BOOL chosen = FileDialogRun(context, page, &block->ofn, block->file);
  if (chosen) {
    switch (ui->fileDialogResult) {
      case kFileDialogSave: Save(context, page, block->file, parent); break;
      case kFileDialogLoad: Load(context, block->file); break;
      case kFileDialogDelete:
        // The scenario export goes only once the file itself is really deleted; after a failed
        // delete both stay.
        if (DeleteFileW(block->file)) ScenarioRemoveExport(block->file, context);
        break;
    }
  }
  GlobalFree(block);
  // Tells only whether a file was chosen: a save, load or delete that failed does not change it.
  return chosen;
}
