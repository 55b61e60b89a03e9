// The name rules of the file dialogs, bounded by the caller's buffer.
#include "ui/framework/settings_file_names.h"

#include "plat/commdlg.h"
#include "plat/controls.h"
#include "plat/wstr.h"

namespace {

// Null counts as an empty text.
DWORD Length(LPCWSTR s) { return s ? DWORD(lstrlenW(s)) : 0; }

// The start of the last path part.
DWORD LastPartStart(LPCWSTR name) {
  // Stays 0 without a backslash; "C:\a\b.rst" gives 5, the index of "b".
  DWORD start = 0;
  for (DWORD i = 0; name[i]; ++i)
    if (name[i] == u'\\') start = i + 1;
  return start;
}

// Writes text at `at` of out; false (out unchanged beyond `at`) when the
// whole and its terminator do not fit.
bool PutAt(LPWSTR out, DWORD capacity, DWORD at, LPCWSTR text) {
  const DWORD n = Length(text);
  // Subtracting after the first test keeps the unsigned sum from wrapping. With capacity 10 and
  // `at` 5, up to 4 characters fit beside the terminator.
  if (at >= capacity || n >= capacity - at) return false;
  for (DWORD i = 0; i < n; ++i) out[at + i] = text[i];
  out[at + n] = 0;
  return true;
}

}  // namespace

bool FileNameIsPattern(LPCWSTR name) {
  for (; name && *name; ++name)
    if (*name == u'*' || *name == u'?') return true;
  return false;
}

// Only the colon in second place counts; the first character may be anything.
bool FileNameHasDrive(LPCWSTR name) { return name && name[0] && name[1] == u':'; }

bool FileNameIsAbsolute(LPCWSTR name) { return name && (name[0] == u'\\' || FileNameHasDrive(name)); }

// Looks at the last dot or backslash only. "job", "job.rst" and ".rst" pass; "dir\job" fails
// because a backslash comes last, and "dir\.rst" because nothing stands before the dot.
bool FileNameIsWellFormed(LPCWSTR name) {
  if (!name || !name[0]) return false;
  DWORD last = 0;
  bool found = false;
  for (DWORD i = 0; name[i]; ++i)
    if (name[i] == u'.' || name[i] == u'\\') {
      last = i;
      found = true;
    }
  if (!found) return true;
  return name[last] == u'.' && (last == 0 || name[last - 1] != u'\\');
}

// Any dot in the last part counts as an extension and leaves the name alone; dots in folder names
// do not.
bool FileNameAddExtension(LPWSTR name, DWORD capacity, LPCWSTR extension) {
  if (!name || !extension) return false;
  const DWORD start = LastPartStart(name);
  for (DWORD i = start; name[i]; ++i)
    if (name[i] == u'.') return true;
  const DWORD n = Length(name), e = Length(extension);
  // Room for the dot, the extension and the terminator: 5 characters plus "rst" need a capacity of
  // 10. Tested before the dot is written, so a failure leaves the name unchanged.
  if (n >= capacity || e + 1 >= capacity - n) return false;
  name[n] = u'.';
  PutAt(name, capacity, n + 1, extension);
  return true;
}

// Only the text after the last dot changes: "a.b.bmp" becomes "a.b.rst".
bool FileNameReplaceExtension(LPWSTR name, DWORD capacity, LPCWSTR extension) {
  if (!name || !extension) return false;
  const DWORD start = LastPartStart(name);
  DWORD dot = 0;
  bool found = false;
  for (DWORD i = start; name[i]; ++i)
    if (name[i] == u'.') {
      dot = i;
      found = true;
    }
  if (!found) return FileNameAddExtension(name, capacity, extension);
  return PutAt(name, capacity, dot + 1, extension);
}

// No separator is put between the two, so the folder must end in a backslash, as
// FileDialogFolderPath leaves it.
bool FileNameJoin(LPCWSTR folder, LPCWSTR name, LPWSTR out, DWORD capacity) {
  if (!name || !out || capacity == 0) return false;
  const DWORD f = FileNameIsAbsolute(name) ? 0 : Length(folder);
  const DWORD n = Length(name);
  if (f >= capacity || n >= capacity - f) return false;
  for (DWORD i = 0; i < f; ++i) out[i] = folder[i];
  PutAt(out, capacity, f, name);
  return true;
}

bool FileDialogFolderPath(HWND dialog, LPWSTR out, DWORD capacity, bool firstOnly) {
  if (!out || capacity == 0) return false;
  HWND list = GetDlgItem(dialog, IDC_FOLDER_LIST);
  const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
  LRESULT selected = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : 0;
  // No selection (a negative answer) is treated as the first entry.
  if (selected < 0 || firstOnly) selected = 0;
  DWORD at = 0;
  // The entries down to the selected one are the path's parts: "C:" and "jobs" give "C:\jobs\". An
  // empty list gives an empty path and still succeeds.
  for (LRESULT i = 0; i < count && i <= selected; ++i) {
    const LRESULT chars = SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0);
    // The entry, its backslash and the terminator must fit.
    if (chars < 0 || DWORD(chars) + 2 > capacity - at) {
      out[0] = 0;
      return false;
    }
    SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(out + at));
    at += DWORD(chars);
    out[at++] = u'\\';
  }
  // The last backslash overwrote the terminator that came with the entry's text.
  out[at] = 0;
  return true;
}

bool FileDialogTypedPath(HWND dialog, LPCWSTR typed, LPWSTR out, DWORD capacity) {
  if (!typed || !out || capacity == 0) return false;
  if (FileNameHasDrive(typed)) return PutAt(out, capacity, 0, typed);
  const bool onDrive = typed[0] == u'\\';
  if (!FileDialogFolderPath(dialog, out, capacity, onDrive)) return false;
  // The drive's entry without its backslash: the name brings its own.
  DWORD at = Length(out);
  // "C:\" is cut to "C:", so typing "\jobs" gives "C:\jobs".
  if (onDrive && at) out[--at] = 0;
  return PutAt(out, capacity, at, typed);
}
