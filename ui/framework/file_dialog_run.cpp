// Running a file-dialog page: the open or save dialog by its kind, the
// chosen file into the item it belongs to and into the last-file path, and
// its folder remembered.
#include "data/model_tables.h"
#include "plat/wstr.h"
#include "settings/item_store.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/file_dialog_kinds.h"
#include "ui/framework/item_controls.h"
#include "ui/pages/file_dialog_services.h"

namespace {

// Several files come back as the folder, a blank and the names: the
// folder is remembered as it stands (cut at its last backslash it would be
// its parent). A folder followed by a backslash cuts back to itself.
void RememberFolder(DriverContext *context, const PageRecord *page, LPCWSTR path, WORD nameOffset) {
  if (nameOffset == 0 || path[nameOffset - 1] != u' ') {
    FileDialogSaveDir(context, page, path);
    return;
  }
  WCHAR folder[kFileDialogTextChars + 1];
  if (nameOffset >= kFileDialogTextChars) return;
  lstrcpynW(folder, path, nameOffset);
  folder[nameOffset - 1] = u'\\';
  folder[nameOffset] = 0;
  FileDialogSaveDir(context, page, folder);
}

}  // namespace

BOOL FileDialogRun(DriverContext *context, const PageRecord *page, OPENFILENAMEW *ofn, LPWSTR fileName) {
  if (!ofn) return FALSE;
  const FileDialogKind *kind = FileDialogKindOf(page);
  const DWORD flag = kind ? kind->flag : 0;
  const BOOL chosen = kind && kind->save ? GetSaveFileNameW(ofn) : GetOpenFileNameW(ofn);
  const DWORD error = CommDlgExtendedError();
  // The folder dialog's hook stores the folder itself.
  if (flag == kPageFolder) return chosen;

  if (chosen && fileName) {
    // Only a chosen file replaces the one in the settings: after Cancel the
    // name field may still hold the pattern.
    if (flag == kPageColorProfile) {
      ItemSetTextByControlId(context, kCtlProfileFile, fileName);
    } else if (flag == kPagePictureFile) {
      ItemSetTextByControlId(context, kCtlPictureFile, fileName);
    } else if (flag == kPageOptionFileSave) {
      ItemSetString(context, ItemFindDescriptor(context, kItemOptionFileSave), fileName);
    } else if (flag == kPageOptionFile) {
      ItemSetTextByControlId(context, kCtlOptionFile, fileName);
    }
    RememberFolder(context, page, fileName, ofn->nFileOffset);
    if (LPWSTR last = UiLastFilePath(context)) lstrcpynW(last, fileName, int(kUiLastFilePathChars));
    UiSetFileNameOffset(ofn->nFileOffset);
  }
  if (!chosen && error != 0) SubDialogEndReset(context, 0, 0, 0, 1);
  return chosen;
}
