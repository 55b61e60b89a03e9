// What a file dialog starts with: its flags, title, filter, file name and
// folder, by the kind of its page.
#include "data/model_tables.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "plat/shell_folders.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/resource_strings.h"
#include "settings/spooler_query.h"
#include "storage/printer_data.h"
#include "storage/registry_access.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/file_dialog_kinds.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_services.h"

namespace {

constexpr WORD kPageOpenSeveral = 4001;
constexpr DWORD kFlagsOpenSeveral =
    OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT | OFN_NOLONGNAMES;
constexpr DWORD kFlagsSettingsFile = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
constexpr DWORD kFlagsOther = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
static_assert(kFlagsOpenSeveral == 0x40264 && kFlagsSettingsFile == 0x864 && kFlagsOther == 0x64);

constexpr DWORD kTextBytes = kFileDialogTextChars * sizeof(WCHAR);

// The block's texts, which the record names as constant for the dialog.
LPWSTR Writable(LPCWSTR text) { return const_cast<LPWSTR>(text); }

void Clear(LPWSTR text, DWORD chars) {
  for (DWORD i = 0; i < chars; ++i) text[i] = 0;
}

bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// One description, a zero, its pattern and a zero at `at`; a second zero
// after it ends the list. Where the filter ends now.
DWORD AppendFilter(DriverContext *context, WORD stringId, LPCWSTR pattern, LPWSTR filter, DWORD at) {
  const DWORD patternChars = DWORD(lstrlenW(pattern)) + 1;
  if (at + patternChars + 2 >= kFileDialogTextChars) return at;
  const int n = ResGetString(context, stringId, filter + at, kFileDialogTextChars - at - patternChars - 1, TRUE);
  lstrcpynW(filter + at + n + 1, pattern, int(patternChars));
  at += DWORD(n) + 1 + patternChars;
  filter[at] = 0;
  return at;
}

// The kind's description and pattern, then "*.*" when the kind offers every
// file too; empty without a pattern.
void BuildFilter(DriverContext *context, const FileDialogKind &kind, LPWSTR filter) {
  Clear(filter, 2);
  if (!kind.pattern) return;
  const DWORD at = AppendFilter(context, kind.filterStringId, kind.pattern, filter, 0);
  if (kind.allFilesStringId) AppendFilter(context, kind.allFilesStringId, u"*.*", filter, at);
}

// Where a dialog without a folder of its own starts: the user's documents
// from Windows Vista on, else the system folder.
void DefaultFolder(LPWSTR folder) {
  folder[0] = 0;
  if (OsIsNt6OrLater()) {
    WCHAR documents[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents) == S_OK)
      lstrcpynW(folder, documents, int(kFileDialogTextChars));
  } else {
    GetSystemDirectoryW(folder, kFileDialogTextChars);
  }
}

// The folder for intermediate files: the driver's registry value when set
// (then for every printer), else the printer's own, else the Windows temp
// folder. Each value is made, empty, when missing.
void SpoolFolderSetup(DriverContext *context, OPENFILENAMEW *ofn) {
  LPWSTR folder = Writable(ofn->lpstrInitialDir);
  ItemSetValue(context, kItemSpoolFolderAll, 0);
  Clear(folder, kFileDialogTextChars);
  if (!RegGetDriverValue(kSpoolFolderValue, folder, kTextBytes)) {
    folder[0] = 0;
    EnvWriteDriverKey(kSpoolFolderValue, u"", sizeof(WCHAR));
  }
  folder[kFileDialogTextChars - 1] = 0;
  if (folder[0]) {
    ItemSetValue(context, kItemSpoolFolderAll, 1);
  } else {
    Clear(folder, kFileDialogTextChars);
    if (!PrnDataGet(context->printer, folder, kTextBytes, kSpoolFolderValue)) {
      folder[0] = 0;
      PrnDataSetTyped(context->printer, u"", sizeof(WCHAR), REG_SZ, kSpoolFolderValue);
    }
    folder[kFileDialogTextChars - 1] = 0;
  }
  if (!folder[0]) {
    JoinWindowsDirPath(folder, kFileDialogTextChars, u"temp");
    if (!folder[0] || !Exists(folder)) GetWindowsDirectoryW(folder, kFileDialogTextChars);
  }
  ofn->lpstrFile[0] = 0;
  ofn->lpstrDefExt = nullptr;
  ofn->lpstrCustomFilter = nullptr;
  ofn->nFilterIndex = 0;
}

}  // namespace

void FileDialogInitialDir(DriverContext *context, const PageRecord *page, OPENFILENAMEW *ofn) {
  if (!context || !page || !ofn || !ofn->lpstrFile || !ofn->lpstrInitialDir || !ofn->lpstrTitle || !ofn->lpstrFilter)
    return;
  LPWSTR file = ofn->lpstrFile;
  LPWSTR folder = Writable(ofn->lpstrInitialDir);
  LPWSTR title = Writable(ofn->lpstrTitle);
  const DWORD fileChars = ofn->nMaxFile && ofn->nMaxFile < kFileDialogTextChars ? ofn->nMaxFile : kFileDialogTextChars;

  if (page->PageId == kPageOpenSeveral) ofn->Flags = kFlagsOpenSeveral;
  else if (page->PageFlags & kPageSettingsSaveLoadDelete) ofn->Flags = kFlagsSettingsFile;
  else ofn->Flags = kFlagsOther;
  title[0] = 0;
  const FileDialogKind *kind = FileDialogKindOf(page);
  if (kind && kind->flag == kPageFolder) {
    Clear(Writable(ofn->lpstrFilter), 2);
    SpoolFolderSetup(context, ofn);
    return;
  }

  file[0] = 0;
  if (kind && kind->flag == kPagePictureFile) {
    ItemGetTextByControlId(context, kCtlPictureFile, file, fileChars);
  } else if (kind && kind->flag == kPageOptionFileSave) {
    ItemGetString(context, ItemFindDescriptor(context, kItemOptionFileSave), file, fileChars);
  } else if (kind && kind->flag == kPageOptionFile) {
    ItemGetTextByControlId(context, kCtlOptionFile, file, fileChars);
  }
  const bool given = file[0] != 0;
  if (!given && kind) lstrcpynW(file, kind->pattern, int(fileChars));
  if (kind) {
    BuildFilter(context, *kind, Writable(ofn->lpstrFilter));
    ResGetString(context, kind->titleStringId, title, kFileDialogTextChars, TRUE);
  }

  folder[0] = 0;
  if (!given) {
    if (!FileDialogLoadDir(context, page, folder) || !folder[0]) DefaultFolder(folder);
  } else if (kind->flag == kPageOptionFileSave || UiFileExists(file)) {
    FilePathFolder(file, folder, kFileDialogTextChars);
  } else {
    DefaultFolder(folder);
  }
}
