// The file dialogs' hook: its messages and the small commands, and the
// services its name checks share.
#include "ui/framework/settings_file_hook.h"

#include "data/model_tables.h"
#include "plat/commdlg.h"
#include "plat/dialog.h"
#include "plat/controls.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/settings_history.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/settings_files.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/file_dialog_kinds.h"
#include "ui/framework/message_box.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/settings_file_names.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kPageSpoolFolder = 4015;
constexpr int kCtlTempFolder = 2887;
constexpr int kCtlSpoolFolderAll = 2897;

// Null until WM_INITDIALOG has stored the context, and afterwards too when the dialog came without
// custom data.
DriverContext *ContextOf(HWND dialog) { return reinterpret_cast<DriverContext *>(GetWindowLongPtrW(dialog, DWLP_USER)); }

UINT_PTR OnInit(HWND dialog, const OPENFILENAMEW *ofn) {
  DriverContext *context = FileHookInitDialog(dialog, ofn);
  if (!context) return TRUE;
  // The check box is filled from its item on this page alone; a click on it writes the item back
  // in OnCommand.
  if (context->activePageId == kPageSpoolFolder)
    CheckDlgButton(dialog, kCtlSpoolFolderAll, ItemGetValue(context, kItemSpoolFolderAll) == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// The Windows temp folder, or the Windows folder when it does not exist.
void TempFolder(LPWSTR folder, DWORD capacity) {
  JoinWindowsDirPath(folder, capacity, u"temp");
  if (!folder[0] || GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) GetWindowsDirectoryW(folder, capacity);
}

// FALSE leaves the command to the dialog's own handling, TRUE swallows it. Several cases press OK
// themselves, which re-enters this function with IDOK before they return.
UINT_PTR OnCommand(const FileHookCall &call, WPARAM wParam, LPARAM lParam) {
  WorkArea &work = *call.context->work;
  const WORD command = LOWORD(wParam);
  switch (command) {
    case IDCANCEL:
      SubDialogEndReset(call.context, WM_COMMAND, wParam, lParam, 0);
      work.dialogAccepted = 0;
      return FALSE;
    case IDC_FILE_TYPES:
      // The list sends other notifications under the same id; only a changed selection goes on.
      if (HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
      // A file pattern in the name field followed by OK makes the common dialog list the matching
      // files instead of closing.
      SetDlgItemTextW(call.dialog, IDC_FILE_NAME, FileFilterOf(call.page));
      FileHookPressOk(call);
      return TRUE;
    case kCtlTempFolder: {
      WCHAR folder[kFileDialogTextChars] = {};
      TempFolder(folder, kFileDialogTextChars);
      // Cleared before the nested OK, so that whatever the OK handling sets there is what remains.
      work.dialogAccepted = 0;
      SetDlgItemTextW(call.dialog, IDC_FILE_NAME, folder);
      FileHookPressOk(call);
      return TRUE;
    }
    case kCtlSpoolFolderAll:
      // The item is written at the click, without waiting for OK.
      ItemSetValue(call.context, kItemSpoolFolderAll, IsDlgButtonChecked(call.dialog, kCtlSpoolFolderAll) ? 1 : 0);
      return FALSE;
    case IDOK:
      SubDialogEndReset(call.context, WM_COMMAND, wParam, lParam, 0);
      return FileHookOnOk(call);
    case kFileDialogSave:
    case kFileDialogLoad:
    case kFileDialogDelete: return FileHookOnButton(call, command);
  }
  return FALSE;
}

}  // namespace

DriverContext *FileHookInitDialog(HWND dialog, const OPENFILENAMEW *ofn) {
  auto *context = ofn ? reinterpret_cast<DriverContext *>(ofn->lCustData) : nullptr;
  // Stored even when null: the hook then finds no context at later commands and leaves them to the
  // dialog.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (OsIsNt6OrLater())
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
  if (context) RestoreChildWindowProcs(context, dialog);
  return context;
}

// Skips the two characters "*." of the filter, so "*.rst" gives "rst". The result points into the
// filter text, which must therefore have at least two characters.
LPCWSTR FileHookExtension(const PageRecord *page) { return FileFilterOf(page) + 2; }

void FileHookWarn(const FileHookCall &call, WORD messageId) { UiWarnBox(call.context, call.dialog, messageId); }

bool FileHookAsk(const FileHookCall &call, WORD messageId) {
  // Any answer but OK, such as Cancel, counts as a refusal.
  return UiWarnBoxOkCancel(call.context, call.dialog, messageId) == IDOK;
}

// SendMessageW returns only after the hook and the dialog have handled the OK, so the name field
// and the dialog result must be set before this call.
void FileHookPressOk(const FileHookCall &call) { SendMessageW(call.dialog, WM_COMMAND, IDOK, 0); }

// The text lives in the context's shared buffer: the next read overwrites it, so copy it if it
// must last longer.
LPWSTR FileHookReadName(const FileHookCall &call) {
  LPWSTR text = call.context->work->textBuffer;
  constexpr int kChars = sizeof call.context->work->textBuffer / sizeof(WCHAR);
  // An unreadable field thus gives an empty name, not text left from earlier use.
  text[0] = 0;
  GetDlgItemTextW(call.dialog, IDC_FILE_NAME, text, kChars);
  text[kChars - 1] = 0;
  return text;
}

bool FileHookFullPath(const FileHookCall &call, LPCWSTR name, LPWSTR out, DWORD capacity) {
  WCHAR folder[kFileDialogTextChars];
  if (!FileDialogFolderPath(call.dialog, folder, kFileDialogTextChars)) return false;
  // The second test matters when the caller's buffer is larger than the limit; the join alone
  // checks only the capacity.
  return FileNameJoin(folder, name, out, capacity) && DWORD(lstrlenW(out)) < kFileNamePathLimit;
}

// The file is loaded into the live context between a push and a pop of the history. A write-back
// has to happen before the pop, while the context still holds the values just loaded.
DWORD FileHookTryLoad(const FileHookCall &call, LPCWSTR path, DWORD flags, bool writeBack) {
  DriverContext *context = call.context;
  HistoryPush(context);
  // Cleared first, so that an error of an earlier import is not taken for this file's.
  LastImportStatusSet(context, 0);
  RstLoadSettingsFile(context->printer, path, flags, context);
  // A file of another printer's name is taken over for this one.
  if (writeBack && lstrcmpiW(GetPrinterNameCached(context), context->work->driverName) != 0 &&
      LastImportStatus(context) == 0)
    RstSaveSettingsFile(context->printer, path, flags, context);
  // Taken before the pop, so the answer is the status as the load and any write-back left it.
  const DWORD status = LastImportStatus(context);
  HistoryPop(context, TRUE);
  return status;
}

UINT_PTR SettingsFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the context is looked up, since this message is what stores it.
  if (message == WM_INITDIALOG) return OnInit(dialog, reinterpret_cast<const OPENFILENAMEW *>(lParam));
  if (message == WM_HELP || message == WM_CONTEXTMENU) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  DriverContext *context = ContextOf(dialog);
  // Checked here once, because the command handlers use the work areas without testing them again.
  if (!context || !context->work || !UiWork(context)) return FALSE;
  // Looked up anew at each command from the current page id, so the page is not kept between
  // messages.
  PageRecord *page = GroupFind(context, WORD(context->activePageId));
  if (!page) return FALSE;
  return OnCommand(FileHookCall{dialog, context, page}, wParam, lParam);
}
