// The old-style open and save dialogs: the hook sees WM_INITDIALOG and
// every message first; the default applies the typed name (a pattern
// refilters, a folder is entered, files return with their folder).
#include <algorithm>

#include "plat/commdlg.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/shell_folders.h"
#include "plat/ui_script.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Runs the open and save dialogs on top of DialogCreateIndirect and ModalLoop. Run checks the
// caller's record, puts a FileDialog on its stack and passes its address to FileDlgProc, which
// hangs it on the window as a property. Commands change its folder and pattern and call Refill, or
// go to OnOk, which checks the typed name, writes it to the caller's buffers through Store and
// calls Finish. Finish sets `done`, which ends the loop in Run. Failures leave a code in t_error,
// one per thread, for CommDlgExtendedError to read after the call.
thread_local DWORD t_error = 0;
constexpr char16_t kProp[] = u"VornFileDialog";

// Lives on the stack of Run, which destroys the window before returning, so the property on the
// window doesn't outlast it.
struct FileDialog {
  OPENFILENAMEW *ofn = nullptr;
  bool save = false;
  WString folder;   // without a trailing backslash, except a drive root
  WString pattern = u"*.*";
  bool done = false;
  BOOL result = FALSE;
};

// The folder must not be empty, as its last character is read. With folder C:\Data, "x.txt" gives
// C:\Data\x.txt, "\x.txt" gives C:\x.txt from the drive alone, and "D:\x.txt" is taken as it
// stands.
WString Join(const WString &folder, WStringView name) {
  if (name.size() > 1 && name[1] == u':') return WString(name);
  if (!name.empty() && name[0] == u'\\') return folder.substr(0, 2) + WString(name);
  return folder + (folder.back() == u'\\' ? u"" : u"\\") + WString(name);
}

bool IsFolder(const WString &path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // The failure value has all bits set, the directory bit too, so it must be ruled out first.
  return a != 0xFFFFFFFF && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const WString &path) { return GetFileAttributesW(path.c_str()) != 0xFFFFFFFF; }

std::vector<WString> Components(const WString &folder) {
  std::vector<WString> out;
  size_t start = 0;
  while (start <= folder.size()) {
    size_t end = folder.find(u'\\', start);
    WString part = folder.substr(start, end == WString::npos ? WString::npos : end - start);
    if (!part.empty()) out.push_back(part);
    if (end == WString::npos) break;
    start = end + 1;
  }
  return out;
}

// Names without their folder, sorted without regard to case. For folders the pattern is ignored
// and everything is searched, so a filter such as *.txt doesn't hide them. A failed search gives
// an empty list.
std::vector<WString> List(const WString &folder, const WString &pattern, bool folders) {
  std::vector<WString> out;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Join(folder, folders ? u"*" : pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    WString name = data.cFileName;
    bool dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (name != u"." && name != u".." && dir == folders) out.push_back(name);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  std::sort(out.begin(), out.end(), [](const WString &a, const WString &b) { return CompareNoCase(a, b) < 0; });
  return out;
}

// Either list may be missing, since a caller's own template need not have it. The folder list
// holds the parts of the current path first and its subfolders after them; the double-click code
// tells the two apart by row number, so this order must be kept.
void Refill(HWND d, FileDialog &fd) {
  if (HWND folders = GetDlgItem(d, IDC_FOLDER_LIST)) {
    SendMessageW(folders, LB_RESETCONTENT, 0, 0);
    std::vector<WString> parts = Components(fd.folder);
    for (const WString &p : parts) SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
    for (const WString &p : List(fd.folder, u"", true))
      SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
    // Selects the last path part, which is the current folder.
    SendMessageW(folders, LB_SETCURSEL, parts.empty() ? 0 : parts.size() - 1, 0);
  }
  if (HWND files = GetDlgItem(d, IDC_FILE_LIST)) {
    SendMessageW(files, LB_RESETCONTENT, 0, 0);
    for (const WString &p : List(fd.folder, fd.pattern, false))
      SendMessageW(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
  }
}

// The patterns of the filter ("Text\0*.txt\0...\0\0"), by index from 1.
WString FilterPattern(const OPENFILENAMEW &ofn, DWORD index) {
  if (!ofn.lpstrFilter) return u"*.*";
  const char16_t *p = ofn.lpstrFilter;
  // Each step skips a description and its pattern. With "Text\0*.txt\0All\0*.*\0\0", index 2 gives
  // *.*; index 0 takes the first pattern, and an index past the end falls through to the default
  // below.
  for (DWORD i = 1; *p; ++i) {
    const char16_t *pattern = p + lstrlenW(p) + 1;
    if (i == index || index == 0) return pattern;
    p = pattern + lstrlenW(pattern) + 1;
  }
  return u"*.*";
}

// Writes the answer into the caller's buffers. `nameOffset` is where the file name starts in
// `value`. On false nothing but the needed size has been written, and t_error is set.
bool Store(FileDialog &fd, const WString &value, size_t nameOffset) {
  OPENFILENAMEW &ofn = *fd.ofn;
  // Two places are kept for the double terminator, so a value of 20 characters needs nMaxFile of
  // at least 22.
  if (!ofn.lpstrFile || value.size() + 2 > ofn.nMaxFile) {
    t_error = FNERR_BUFFERTOOSMALL;
    if (ofn.lpstrFile && ofn.nMaxFile >= 2) ofn.lpstrFile[0] = char16_t(value.size() + 2);  // the size needed
    return false;
  }
  std::copy(value.begin(), value.end(), ofn.lpstrFile);
  ofn.lpstrFile[value.size()] = 0;
  ofn.lpstrFile[value.size() + 1] = 0;
  ofn.nFileOffset = WORD(nameOffset);
  size_t dot = value.find_last_of(u'.');
  // The dot counts only after the start of the name. For C:\Data\x.txt the name starts at 8 and
  // the extension at 10; for C:\a.b\file the dot belongs to the folder and the result is 0.
  ofn.nFileExtension = WORD(dot != WString::npos && dot > nameOffset ? dot + 1 : 0);
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle) lstrcpynW(ofn.lpstrFileTitle, value.c_str() + nameOffset, int(ofn.nMaxFileTitle));
  return true;
}

// Adds the default extension when the last path part has no dot; a dot in a folder name does not
// count.
WString WithExtension(const FileDialog &fd, WString name) {
  size_t slash = name.find_last_of(u'\\');
  if (fd.ofn->lpstrDefExt && *fd.ofn->lpstrDefExt &&
      name.find(u'.', slash == WString::npos ? 0 : slash + 1) == WString::npos)
    name += u"." + WString(fd.ofn->lpstrDefExt);
  return name;
}

// The dialog stays open: the name field takes the keys again, all selected.
void BackToName(HWND d) {
  if (HWND edit = GetDlgItem(d, IDC_FILE_NAME)) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
  }
}

// Closes nothing itself: the loop in Run sees `done` and takes the dialog down.
void Finish(FileDialog &fd, BOOL result) {
  fd.done = true;
  fd.result = result;
}

// Tries the text as a pattern, then as a folder, then as a file or files. A return without Finish
// leaves the dialog open.
void OnOk(HWND d, FileDialog &fd) {
  char16_t buf[1025] = {};
  GetDlgItemTextW(d, IDC_FILE_NAME, buf, 1025);
  WString text = buf;
  while (!text.empty() && text.back() == u' ') text.pop_back();
  if (text.empty()) return;
  if (text.find_first_of(u"*?") != WString::npos) {  // a pattern refilters, maybe in another folder
    size_t slash = text.find_last_of(u'\\');
    if (slash != WString::npos) {
      // For "\*.txt" the slash is at 0, and one character is kept so that the part is "\", the
      // root of the current drive. If the folder does not exist, the old one stays and the pattern
      // still applies.
      WString dir = Join(fd.folder, text.substr(0, slash ? slash : 1));
      if (IsFolder(dir)) fd.folder = dir;
    }
    fd.pattern = slash == WString::npos ? text : text.substr(slash + 1);
    Refill(d, fd);
    BackToName(d);
    return;
  }
  std::vector<WString> names;
  // Blanks separate names only when the caller allows several files; otherwise "my file.txt" is
  // one name.
  if ((fd.ofn->Flags & OFN_ALLOWMULTISELECT) && text.find(u' ') != WString::npos) {
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find(u' ', start);
      if (end == WString::npos) end = text.size();
      // Runs of blanks yield empty pieces, which are skipped.
      if (end > start) names.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  } else {
    names.push_back(text);
  }
  if (names.size() == 1) {
    WString full = Join(fd.folder, names[0]);
    if (IsFolder(full)) {  // a folder is entered
      // A bare "D:" gets its backslash here, to keep the rule that a drive root ends in one.
      fd.folder = full.size() == 2 ? full + u"\\" : full;
      SetDlgItemTextW(d, IDC_FILE_NAME, fd.pattern.c_str());
      Refill(d, fd);
      BackToName(d);
      return;
    }
    // Done after the folder test, so that a typed folder name is entered and not turned into a
    // file name with an extension.
    full = WithExtension(fd, full);
    WString folder = full.substr(0, full.find_last_of(u'\\'));
    // For C:\x.txt the folder comes out as "C:", which needs its backslash back before it can be
    // tested as the root.
    if ((fd.ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder.size() == 2 ? folder + u"\\" : folder)) {
      MessageBoxW(d, (u"The folder of " + full + u" does not exist.").c_str(), nullptr, MB_OK | MB_ICONWARNING);
      return;
    }
    if ((fd.ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(full)) {
      MessageBoxW(d, (full + u"\nFile not found.").c_str(), nullptr, MB_OK | MB_ICONWARNING);
      return;
    }
    // Any answer but Yes returns to the open dialog with the typed name still in place.
    if (fd.save && (fd.ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(full) &&
        MessageBoxW(d, (full + u" already exists.\nReplace it?").c_str(), nullptr, MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
    // The run ends even when Store fails; the caller then gets FALSE with the error Store has set.
    Finish(fd, Store(fd, full, full.find_last_of(u'\\') + 1));
    return;
  }
  // Several files: the folder, then the names, separated by blanks.
  WString value = fd.folder;
  // For C:\Data with a.txt and b.txt this makes "C:\Data a.txt b.txt", with the first name at
  // offset 8.
  for (const WString &n : names) value += u" " + WithExtension(fd, n);
  Finish(fd, Store(fd, value, fd.folder.size() + 1));
}

INT_PTR FileDlgProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT; these take the early
  // return below.
  auto *fd = static_cast<FileDialog *>(GetPropW(d, kProp));
  if (m == WM_INITDIALOG) {
    fd = reinterpret_cast<FileDialog *>(lp);
    SetPropW(d, kProp, fd);
    if (HWND types = GetDlgItem(d, IDC_FILE_TYPES); types && fd->ofn->lpstrFilter) {
      // Two steps per round, over the description shown in the list and over its pattern.
      for (const char16_t *p = fd->ofn->lpstrFilter; *p; p += lstrlenW(p) + 1, p += lstrlenW(p) + 1)
        SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
      // nFilterIndex counts from 1 and the combo box from 0; an index of 0 selects the first entry
      // too.
      SendMessageW(types, CB_SETCURSEL, fd->ofn->nFilterIndex ? fd->ofn->nFilterIndex - 1 : 0, 0);
    }
    if (fd->ofn->lpstrFile && *fd->ofn->lpstrFile) SetDlgItemTextW(d, IDC_FILE_NAME, fd->ofn->lpstrFile);
    else SetDlgItemTextW(d, IDC_FILE_NAME, fd->pattern.c_str());
    if (fd->ofn->lpstrTitle) SetWindowTextW(d, fd->ofn->lpstrTitle);
    Refill(d, *fd);
    // The hook runs last here, when the controls are filled, so it can change them. It gets the
    // caller's record as lParam, and its answer decides whether the default focus is set.
    if (fd->ofn->Flags & OFN_ENABLEHOOK) return fd->ofn->lpfnHook(d, m, wp, reinterpret_cast<LPARAM>(fd->ofn));
    return TRUE;
  }
  if (!fd) return FALSE;
  if ((fd->ofn->Flags & OFN_ENABLEHOOK) && fd->ofn->lpfnHook(d, m, wp, lp)) return TRUE;  // the hook swallowed it
  if (m != WM_COMMAND) return FALSE;
  switch (LOWORD(wp)) {
    case IDOK: OnOk(d, *fd); return TRUE;
    case IDCANCEL: Finish(*fd, FALSE); return TRUE;
    case IDC_FILE_TYPES:
      if (HIWORD(wp) == CBN_SELCHANGE) {
        // With nothing selected CB_GETCURSEL gives -1, which becomes index 0 and so the first
        // pattern.
        DWORD index = DWORD(SendDlgItemMessageW(d, IDC_FILE_TYPES, CB_GETCURSEL, 0, 0)) + 1;
        fd->ofn->nFilterIndex = index;
        fd->pattern = FilterPattern(*fd->ofn, index);
        Refill(d, *fd);
      }
      return TRUE;
    case IDC_FILE_LIST:
      if (HIWORD(wp) == LBN_SELCHANGE || HIWORD(wp) == LBN_DBLCLK) {
        char16_t name[MAX_PATH] = {};
        LRESULT sel = SendDlgItemMessageW(d, IDC_FILE_LIST, LB_GETCURSEL, 0, 0);
        SendDlgItemMessageW(d, IDC_FILE_LIST, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(name));
        SetDlgItemTextW(d, IDC_FILE_NAME, name);
        // The name is already in the edit field at this point, which is where OnOk reads it from.
        if (HIWORD(wp) == LBN_DBLCLK) OnOk(d, *fd);
      }
      return TRUE;
    case IDC_FOLDER_LIST:
      if (HIWORD(wp) == LBN_DBLCLK) {
        LRESULT sel = SendDlgItemMessageW(d, IDC_FOLDER_LIST, LB_GETCURSEL, 0, 0);
        std::vector<WString> parts = Components(fd->folder);
        WString to;
        // Rows below the number of path parts are the current folder and those above it. The path
        // is rebuilt up to the chosen row: for C:, Data, Sub, row 2 gives C:\Data\Sub and row 0
        // gives C:\.
        if (sel >= 0 && size_t(sel) < parts.size()) {
          to = parts[0] + u"\\";
          for (LRESULT i = 1; i <= sel; ++i) to += (i > 1 ? u"\\" : u"") + parts[size_t(i)];
        } else if (sel >= 0) {
          char16_t name[MAX_PATH] = {};
          SendDlgItemMessageW(d, IDC_FOLDER_LIST, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(name));
          // Later rows are subfolders, named relative to the current folder.
          to = Join(fd->folder, name);
        }
        if (!to.empty() && IsFolder(to)) {
          fd->folder = to;
          Refill(d, *fd);
        }
      }
      return TRUE;
  }
  return FALSE;
}

// The layout used when the caller brings no template. The folder list has no LBS_SORT, because
// sorting would mix the path parts with the subfolders; the file list may sort freely.
DialogTemplate DefaultTemplate(bool save) {
  DialogTemplate t;
  t.caption = save ? u"Save As" : u"Open";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 420;
  t.cy = 260;
  t.items = {
      {u"STATIC", u"File &name:", 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 10, 8, 150, 16},
      {u"EDIT", u"", UINT(IDC_FILE_NAME), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 26, 180, 22},
      {u"LISTBOX", u"", UINT(IDC_FILE_LIST), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 0, 10, 54, 180, 150},
      {u"STATIC", u"&Folders:", 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 200, 8, 120, 16},
      {u"LISTBOX", u"", UINT(IDC_FOLDER_LIST), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 200, 26, 120, 178},
      {u"COMBOBOX", u"", UINT(IDC_FILE_TYPES), WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 10, 220, 180, 100},
      {u"BUTTON", u"OK", UINT(IDOK), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 335, 26, 75, 23},
      {u"BUTTON", u"Cancel", UINT(IDCANCEL), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 335, 56, 75, 23},
  };
  return t;
}

// Returns TRUE once a name has been stored. After a plain Cancel the result is FALSE and the error
// stays 0, which lets the caller tell it from a failure.
BOOL Run(OPENFILENAMEW *ofn, bool save) {
  t_error = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // FileDlgProc calls the hook on the strength of the flag alone, so a flag without a function is
  // refused here.
  if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
    t_error = CDERR_NOHOOK;
    return FALSE;
  }
  DialogTemplate t = DefaultTemplate(save);
  if (ofn->Flags & OFN_ENABLETEMPLATE) {
    const DialogTemplate *own = ResourceDialog(ofn->hInstance, ofn->lpTemplateName);
    if (!own) {
      t_error = CDERR_FINDRESFAILURE;
      return FALSE;
    }
    t = *own;
  }
  // A caller's template may be hidden or a child; a modal run needs a visible top-level window.
  t.style = (t.style | WS_VISIBLE) & ~WS_CHILD;
  FileDialog fd;
  fd.ofn = ofn;
  fd.save = save;
  fd.pattern = FilterPattern(*ofn, ofn->nFilterIndex);
  if (ofn->lpstrInitialDir && IsFolder(ofn->lpstrInitialDir)) {
    fd.folder = ofn->lpstrInitialDir;
  } else {
    char16_t docs[MAX_PATH];
    fd.folder = SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, docs) == S_OK ? docs : u"C:\\";
  }
  if (fd.folder.size() > 3 && fd.folder.back() == u'\\') fd.folder.pop_back();
  HWND owner = ofn->hwndOwner ? GetAncestor(ofn->hwndOwner, GA_ROOT) : nullptr;
  bool ownerEnabled = owner && IsWindowEnabled(owner);
  HWND d = DialogCreateIndirect(t, ofn->hInstance, owner, FileDlgProc, reinterpret_cast<LPARAM>(&fd));
  if (!d) {
    t_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  if (ownerEnabled) EnableWindow(owner, FALSE);
  // The second test ends the loop if the window is destroyed without Finish, for instance by the
  // hook; that case is reported as CDERR_DIALOGFAILURE.
  bool ok = ModalLoop(d, [&] { return fd.done || !IsWindow(d); });
  if (!ok || !fd.done) {
    t_error = CDERR_DIALOGFAILURE;
    fd.result = FALSE;
  }
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  // Must come before the return, because the window still holds a pointer to the local `fd`.
  if (IsWindow(d)) DestroyWindow(d);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return fd.result;
}

}  // namespace
}  // namespace plat::ui

extern "C" {
BOOL GetOpenFileNameW(OPENFILENAMEW *ofn) { return plat::ui::Run(ofn, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW *ofn) { return plat::ui::Run(ofn, true); }
DWORD CommDlgExtendedError() { return plat::ui::t_error; }
}
