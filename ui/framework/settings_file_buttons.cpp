// The Save, Load and Delete buttons of the settings-file dialog: the typed
// name checked for the button, then the button stands as the dialog's
// result and OK closes the dialog (SubDialogOpen carries the action out).
#include "data/model_tables.h"
#include "plat/commdlg.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/settings_file_hook.h"
#include "ui/framework/settings_file_names.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/file_dialog_services.h"

namespace {

bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

LPCWSTR LastFour(LPCWSTR name) {
  const int n = lstrlenW(name);
  return name + (n > 4 ? n - 4 : 0);
}

// Asks 10025 when the extension is not the page's and then replaces it;
// false when the user kept the dialog.
bool ExtensionAgreed(const FileHookCall &call, LPWSTR path) {
  if (FileMatchesFilter(call.page, LastFour(path))) return true;
  if (!FileHookAsk(call, kMsgExtensionDiffers)) return false;
  return FileNameReplaceExtension(path, kFileNamePathLimit, FileHookExtension(call.page));
}

}  // namespace

UINT_PTR FileHookOnButton(const FileHookCall &call, WORD command) {
  UiWorkArea *ui = UiWork(call.context);
  // The result stands only once this button's checks have passed; a
  // refused Save must not leave OK to save unchecked.
  ui->fileDialogResult = 0;
  LPWSTR text = FileHookReadName(call);
  if (FileNameIsPattern(text)) {
    FileHookPressOk(call);
    return FALSE;
  }
  const bool save = command == kFileDialogSave, load = command == kFileDialogLoad;
  if (!FileNameIsWellFormed(text)) {
    if (save) FileHookWarn(call, kMsgNameUnusable);
    return TRUE;
  }
  WCHAR path[kFileNamePathLimit];
  if (!FileHookFullPath(call, text, path, kFileNamePathLimit) ||
      !FileNameAddExtension(path, kFileNamePathLimit, FileHookExtension(call.page))) {
    FileHookWarn(call, kMsgNameUnusable);
    return TRUE;
  }
  const bool optionSave = (call.page->PageFlags & kPageOptionFileSave) != 0;
  if (!Exists(path)) {
    if (!save) {
      FileHookWarn(call, load ? kMsgFileToLoadMissing : kMsgFileToDeleteMissing);
      return TRUE;
    }
    if (!ExtensionAgreed(call, path)) return TRUE;
  } else {
    if (!ExtensionAgreed(call, path)) return TRUE;
    if (!optionSave) {
      if (!RstIsWritable(call.context, path)) {
        FileHookWarn(call, kMsgFileReadOnly);
        return TRUE;
      }
      if (save && !FileHookAsk(call, kMsgFileExists)) return TRUE;
      if (command == kFileDialogDelete && SettingsFileInUse(call.context, path)) {
        FileHookWarn(call, kMsgFileInUse);
        return TRUE;
      }
    }
  }
  if (command == kFileDialogDelete) {
    if (!FileHookAsk(call, kMsgConfirmDelete)) return TRUE;
    if (optionSave) {
      DeleteFileW(path);
      SetDlgItemTextW(call.dialog, IDC_FILE_NAME, FileFilterOf(call.page));
      FileHookPressOk(call);
      return TRUE;
    }
  }
  SetDlgItemTextW(call.dialog, IDC_FILE_NAME, path);
  ui->fileDialogResult = command;
  FileHookPressOk(call);
  return TRUE;
}
