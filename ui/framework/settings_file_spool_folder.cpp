// OK in the dialog of the folder for intermediate files: a typed name
// moves the dialog; without one the folder shown is stored, for every
// printer (driver key) or for this one (printer data), and the dialog
// closes without a file. A refused write is shown and the dialog stays.
#include "data/model_tables.h"
#include "plat/base.h"
#include "plat/commdlg.h"
#include "plat/dialog.h"
#include "plat/registry.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/spooler_query.h"
#include "storage/printer_data.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/file_dialog_kinds.h"
#include "ui/framework/message_box.h"
#include "ui/framework/settings_file_hook.h"
#include "ui/framework/settings_file_names.h"

UINT_PTR FileHookStoreSpoolFolder(const FileHookCall &call) {
  LPWSTR text = FileHookReadName(call);
  if (lstrcmpW(text, u"*.*") == 0) text[0] = 0;
  if (text[0]) return FALSE;

  WCHAR folder[kFileDialogTextChars];
  if (!FileDialogFolderPath(call.dialog, folder, kFileDialogTextChars)) {
    FileHookWarn(call, kMsgNameUnusable);
    return TRUE;
  }
  // Without its last backslash, but a drive root keeps it.
  const int n = lstrlenW(folder);
  if (n > 3 && folder[n - 1] == u'\\') folder[n - 1] = 0;
  WCHAR standard[kFileDialogTextChars] = {};
  JoinWindowsDirPath(standard, kFileDialogTextChars, u"temp");
  LPCWSTR value = lstrcmpiW(folder, standard) == 0 ? u"" : folder;
  const DWORD bytes = DWORD(lstrlenW(value) + 1) * sizeof(WCHAR);

  SetLastError(0);
  const bool stored = ItemGetValue(call.context, kItemSpoolFolderAll) == 1
                          ? EnvWriteDriverKey(kSpoolFolderValue, value, bytes) != 0
                          : PrnDataSetTyped(call.context->printer, value, bytes, REG_SZ, kSpoolFolderValue) != 0;
  if (!stored) {
    const DWORD error = GetLastError();
    UiErrorBox(call.context, error ? error : ERROR_ACCESS_DENIED, call.dialog);
    return TRUE;
  }
  SendMessageW(call.dialog, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}
