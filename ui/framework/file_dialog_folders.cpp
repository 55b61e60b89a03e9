// The last folder of each kind of file dialog, kept per printer in the
// settings INI, and the folder of a chosen path.
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "ui/framework/file_dialog.h"

void FilePathFolder(LPCWSTR path, LPWSTR folder, DWORD capacity) {
  if (!folder || capacity == 0) return;
  folder[0] = 0;
  if (!path) return;
  const int length = lstrlenW(path);
  int cut = length;
  for (int i = length - 1; i >= 0; --i) {
    if (path[i] == u'\\') {
      cut = i == 2 ? 3 : i;  // a drive root keeps its backslash
      break;
    }
  }
  if (DWORD(cut) >= capacity) return;
  for (int i = 0; i < cut; ++i) folder[i] = path[i];
  folder[cut] = 0;
}

void FileDialogSaveDir(DriverContext *context, const PageRecord *page, LPCWSTR path) {
  LPCWSTR key = FileDialogPathKey(page);
  if (!context || !key || !path) return;
  WCHAR folder[kFileDialogTextChars];
  FilePathFolder(path, folder, kFileDialogTextChars);
  IniWriteString(GetPrinterNameCached(context), key, folder, GetDriverIniPath(context));
}

DWORD FileDialogLoadDir(DriverContext *context, const PageRecord *page, LPWSTR buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  // A kind without a key remembers nothing: asked without a key, the INI
  // would answer with the names of every key of the section.
  LPCWSTR key = FileDialogPathKey(page);
  if (!context || !key) return 0;
  return IniGetString(GetPrinterNameCached(context), key, u"", buffer, kFileDialogFolderChars,
                      GetDriverIniPath(context));
}
