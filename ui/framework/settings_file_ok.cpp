// OK in a file dialog: the typed name checked by the page's kind before
// the dialog may take it. TRUE keeps the dialog open; FALSE lets it apply
// the name (a pattern refilters, a file is taken).
#include "data/model_tables.h"
#include "plat/commdlg.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/wstr.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "settings/driver_context.h"
#include "storage/saved_lists.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/page_services.h"
#include "ui/framework/settings_file_hook.h"
#include "ui/framework/settings_file_names.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kPageOpenSeveral = 4001;
constexpr WORD kPageSpoolFolder = 4015;
constexpr int kPresetCapacity = 16;
constexpr DWORD kTryFlagsSeveral = 0x4;
constexpr DWORD kTryFlagsOne = 0x20004;

UINT_PTR Accept(const FileHookCall &call) {
  call.context->work->dialogAccepted = 1;
  return FALSE;
}

UINT_PTR Refuse(const FileHookCall &call, WORD messageId) {
  FileHookWarn(call, messageId);
  return TRUE;
}

bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The last four characters of a name (the whole of a shorter one).
LPCWSTR LastFour(LPCWSTR name) {
  // For "scan.bmp" n is 8 and the result points at ".bmp", so a three-letter extension keeps its
  // dot. The result points into the caller's string.
  const int n = lstrlenW(name);
  return name + (n > 4 ? n - 4 : 0);
}

bool Matches(const FileHookCall &call, LPCWSTR name) { return FileMatchesFilter(call.page, LastFour(name)) != 0; }

void ShowName(const FileHookCall &call, LPCWSTR name) { SetDlgItemTextW(call.dialog, IDC_FILE_NAME, name); }

// Several names separated by single blanks. Each must be a file of its
// own: a name with a blank in it would be split into others, so any part
// that is empty, quoted or no file refuses the whole choice.
UINT_PTR OnSeveral(const FileHookCall &call, LPCWSTR text) {
  // A copy, because the blanks are overwritten below while text must keep its full length.
  WCHAR names[kFileDialogTextChars];
  lstrcpynW(names, text, int(kFileDialogTextChars));
  int count = 1;
  for (LPCWSTR p = names; *p; ++p)
    if (*p == u' ') ++count;
  // With 14 presets stored, three more names make 17 and are refused. The limit on count also
  // keeps taken inside paths.
  if (count > kPresetCapacity || PresetGetCount(call.context) + count > kPresetCapacity)
    return Refuse(call, kMsgTooManyPresets);
  for (LPWSTR p = names; *p; ++p)
    if (*p == u' ') *p = 0;
  // names now ends at its first cut, so the length comes from text. For "a b" end is names + 3 and
  // the parts start at 0 and 2; a blank at the very end leaves an empty part exactly at end, which
  // <= still visits.
  const LPCWSTR end = names + lstrlenW(text);
  // One pattern among the names hands the whole text back to the dialog as a filter, before a file
  // is looked up.
  for (LPCWSTR name = names; name <= end; name += lstrlenW(name) + 1)
    if (FileNameIsPattern(name)) return FALSE;

  WCHAR shown[kFileDialogTextChars] = {};
  WCHAR paths[kPresetCapacity][kFileNamePathLimit];
  int at = 0, taken = 0;
  // Every part is checked before the first load, so one bad name refuses the choice with nothing
  // loaded.
  for (LPCWSTR part = names; part <= end; part += lstrlenW(part) + 1) {
    WCHAR name[kFileDialogTextChars];
    lstrcpynW(name, part, int(kFileDialogTextChars));
    bool quoted = false;
    for (LPCWSTR c = name; *c; ++c) quoted = quoted || *c == u'"';
    // The extension goes on first, since the full path and the existence test must see the
    // completed name.
    if (!name[0] || quoted || !FileNameAddExtension(name, kFileDialogTextChars, FileHookExtension(call.page)) ||
        !FileHookFullPath(call, name, paths[taken], kFileNamePathLimit) || !Exists(paths[taken]))
      return Refuse(call, kMsgNameUnusable);
    const int n = lstrlenW(name);
    // Leaves room for a joining blank, the n characters and the terminator.
    if (at + n + 1 >= int(kFileDialogTextChars)) return Refuse(call, kMsgNameUnusable);
    if (at) shown[at++] = u' ';
    lstrcpynW(shown + at, name, n + 1);
    at += n;
    ++taken;
  }
  ShowName(call, shown);
  // The first load that answers nonzero keeps the dialog open; later names are not tried, and the
  // choice is not marked accepted.
  for (int i = 0; i < taken; ++i)
    if (FileHookTryLoad(call, paths[i], kTryFlagsSeveral, false) != 0) return TRUE;
  return Accept(call);
}

UINT_PTR OnPicture(const FileHookCall &call, LPCWSTR path) {
  HANDLE file = INVALID_HANDLE_VALUE;
  if (!FileIsBmp(path, &file)) return Refuse(call, kMsgNotAPicture);
  // Just the format check was wanted, so a handle that FileIsBmp passes back is closed here.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return Accept(call);
}

UINT_PTR OnOptionSave(const FileHookCall &call, LPWSTR name, LPCWSTR path, bool typedEmpty) {
  // The caller noted this before adding the extension, since name is no longer empty by now.
  if (typedEmpty) return Refuse(call, kMsgNameUnusable);
  if (!Matches(call, name)) {
    if (!FileHookAsk(call, kMsgOptionExtensionDiffers)) return TRUE;
    if (!FileNameReplaceExtension(name, kFileDialogTextChars, FileHookExtension(call.page)))
      return Refuse(call, kMsgNameUnusable);
    ShowName(call, name);
    WCHAR replaced[kFileNamePathLimit];
    // The caller's path still has the old extension, so the changed name is resolved again and the
    // overwrite question is about that file.
    if (!FileHookFullPath(call, name, replaced, kFileNamePathLimit)) return Refuse(call, kMsgNameUnusable);
    if (Exists(replaced) && !FileHookAsk(call, kMsgFileExists)) return TRUE;
    return Accept(call);
  }
  if (Exists(path) && !FileHookAsk(call, kMsgFileExists)) return TRUE;
  return Accept(call);
}

UINT_PTR OnOptionFile(const FileHookCall &call, LPCWSTR name, LPCWSTR path) {
  if (!Exists(path)) return Refuse(call, kMsgNotAPicture);
  if (!Matches(call, name)) return Refuse(call, kMsgNameUnusable);
  return Accept(call);
}

// A settings file to write: the name completed to a whole path, which the
// dialog then takes; SubDialogOpen saves into it.
UINT_PTR OnSettingsSave(const FileHookCall &call, LPCWSTR typed) {
  WCHAR path[kFileDialogTextChars];
  if (!FileDialogTypedPath(call.dialog, typed, path, kFileDialogTextChars)) return Refuse(call, kMsgNameUnusable);
  // The buffer may hold more than a usable path: 258 characters pass, 259 are refused.
  if (!FileNameAddExtension(path, kFileDialogTextChars, FileHookExtension(call.page)) ||
      DWORD(lstrlenW(path)) >= kFileNamePathLimit)
    return Refuse(call, kMsgNameUnusable);
  // An existing file keeps its extension, whatever it is; the extension question is put for new
  // names.
  if (Exists(path)) {
    if (!FileHookAsk(call, kMsgFileExists)) return TRUE;
  } else if (!Matches(call, path)) {
    if (!FileHookAsk(call, kMsgExtensionDiffers)) return TRUE;
    // Bounded by the path limit instead of the buffer size, so a longer extension cannot push the
    // path past the limit checked above.
    if (!FileNameReplaceExtension(path, kFileNamePathLimit, FileHookExtension(call.page)))
      return Refuse(call, kMsgNameUnusable);
  }
  ShowName(call, path);
  // This branch reports through fileDialogResult and, unlike Accept, leaves dialogAccepted alone.
  UiWork(call.context)->fileDialogResult = kFileDialogSave;
  return FALSE;
}

}  // namespace

UINT_PTR FileHookOnOk(const FileHookCall &call) {
  LPWSTR text = FileHookReadName(call);
  const WORD pageId = call.page->PageId;
  // Must come before the pattern test: on this page "*.*" counts as no name typed, not as a
  // filter.
  if (pageId == kPageSpoolFolder) return FileHookStoreSpoolFolder(call);
  // One blank is enough to treat the text as several names; a single name goes on to the load at
  // the end.
  if (pageId == kPageOpenSeveral) {
    for (LPCWSTR p = text; *p; ++p)
      if (*p == u' ') return OnSeveral(call, text);
  }
  if (FileNameIsPattern(text)) return FALSE;
  const DWORD kind = call.page->PageFlags & 0xFFFF;
  if (kind & kPageSettingsSave) return OnSettingsSave(call, text);

  const bool typedEmpty = text[0] == 0;
  WCHAR name[kFileDialogTextChars];
  lstrcpynW(name, text, int(kFileDialogTextChars));
  if (!FileNameAddExtension(name, kFileDialogTextChars, FileHookExtension(call.page))) return Refuse(call, kMsgNameUnusable);
  ShowName(call, name);
  UiWorkArea *ui = UiWork(call.context);
  if (kind & kPageSettingsSaveLoadDelete) {
    // OK in the settings-file dialog means Save; the button's checks
    // passed once it stands at Save.
    if (ui->fileDialogResult == kFileDialogSave) return Accept(call);
    if (ui->fileDialogResult == 0) {
      // Set before the message, because SendMessageW runs the dialog's handler before it returns.
      // The dialog stays open on this pass.
      ui->fileDialogResult = kFileDialogSave;
      SendMessageW(call.dialog, WM_COMMAND, kFileDialogSave, 0);
      return TRUE;
    }
  }
  const DWORD checked = kPagePictureFile | kPageOptionFileSave | kPageOptionFile | kPageSettingsOpen |
                        kPageSettingsSaveLoadDelete;
  // Kinds without a check here are left to the dialog, and dialogAccepted is not set for them.
  if (!(kind & checked)) return FALSE;
  WCHAR path[kFileNamePathLimit];
  if (!FileHookFullPath(call, name, path, kFileNamePathLimit)) return Refuse(call, kMsgNameUnusable);
  if (kind & kPagePictureFile) return OnPicture(call, path);
  if (kind & kPageOptionFileSave) return OnOptionSave(call, name, path, typedEmpty);
  if (kind & kPageOptionFile) return OnOptionFile(call, name, path);
  // Reached by the settings kinds that open a file; a nonzero answer keeps the dialog open.
  if (FileHookTryLoad(call, path, kTryFlagsOne, pageId == kPageOpenSeveral) != 0) return TRUE;
  return Accept(call);
}
