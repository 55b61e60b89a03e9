// Choosing a colour-profile file: only files whose header names the
// colour-management module, device class, colour space, signature and
// device maker this driver works with are taken.
#include "data/model_tables.h"
#include "plat/commdlg.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/message_box.h"
#include "ui/framework/settings_file_hook.h"
#include "ui/framework/settings_file_names.h"
#include "ui/pages/quality_module.h"

namespace {

constexpr WORD kMsgNotAProfile = 10077;
constexpr UINT kComboSelectionChanged = 1;

struct HeaderField {
  DWORD offset;
  char expected[5];
};
// Compared in this order; the first difference refuses the file.
constexpr HeaderField kHeaderFields[] = {
    {4, "KTMS"},   // preferred colour-management module
    {12, "prtr"},  // device class: output device
    {20, "RGB "},  // colour space
    {36, "acsp"},  // profile file signature
    {48, "TAVN"},  // device maker
};
constexpr DWORD kHeaderBytes = 52;

DriverContext *ContextOf(HWND dialog) { return reinterpret_cast<DriverContext *>(GetWindowLongPtrW(dialog, DWLP_USER)); }

UINT_PTR OnOk(HWND dialog, DriverContext *context) {
  WCHAR typed[kFileDialogTextChars] = {};
  GetDlgItemTextW(dialog, IDC_FILE_NAME, typed, int(kFileDialogTextChars));
  // A pattern is the dialog's to apply as its filter.
  if (FileNameIsPattern(typed)) return FALSE;
  WCHAR path[kFileDialogTextChars] = {};
  if (!FileDialogTypedPath(dialog, typed, path, kFileDialogTextChars) || !ProfileHeaderCheck(path)) {
    UiWarnBox(context, dialog, kMsgNotAProfile);
    return TRUE;
  }
  context->work->dialogAccepted = 1;
  return FALSE;
}

}  // namespace

int ProfileHeaderCheck(LPCWSTR path) {
  if (!path || !path[0]) return 0;
  // Opened by the whole wide path: an ANSI copy could name another file.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BYTE header[kHeaderBytes] = {};  // bytes a short file lacks read as 0
  DWORD read = 0;
  const BOOL ok = ReadFile(file, header, kHeaderBytes, &read, nullptr);
  CloseHandle(file);
  if (!ok) return 0;
  for (const HeaderField &field : kHeaderFields)
    for (DWORD i = 0; i < 4; ++i)
      if (header[field.offset + i] != BYTE(field.expected[i])) return 0;
  return 1;
}

UINT_PTR ProfileFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    FileHookInitDialog(dialog, reinterpret_cast<const OPENFILENAMEW *>(lParam));
    return TRUE;
  }
  if (message == WM_HELP || message == WM_CONTEXTMENU) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  DriverContext *context = ContextOf(dialog);
  if (!context || !context->work) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      SubDialogEndReset(context, WM_COMMAND, wParam, lParam, 0);
      return OnOk(dialog, context);
    case IDCANCEL:
      SubDialogEndReset(context, WM_COMMAND, wParam, lParam, 0);
      context->work->dialogAccepted = 0;
      return FALSE;
    case IDC_FILE_TYPES: {
      if (HIWORD(wParam) != kComboSelectionChanged) return FALSE;
      const PageRecord *page = GroupFind(context, WORD(context->activePageId));
      SetDlgItemTextW(dialog, IDC_FILE_NAME, FileFilterOf(page));
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    }
  }
  return FALSE;
}
