// The pages that are common file dialogs rather than dialogs of their own:
// which pages they are, the filter, title, flags and first folder of each,
// running the dialog, and the last folder of each kind kept in the
// settings INI.
#pragma once

#include "plat/base.h"
#include "plat/commdlg.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;

// Each of the four texts of a file-dialog block, in characters.
constexpr DWORD kFileDialogTextChars = 1025;
// A remembered folder, in characters.
constexpr DWORD kFileDialogFolderChars = 260;

// One zeroed allocation: the dialog's record, then its file name, initial
// folder, title and filter, to which the record's text fields point.
struct FileDialogBlock {
  OPENFILENAMEW ofn;
  WCHAR file[kFileDialogTextChars];
  WCHAR folder[kFileDialogTextChars];
  WCHAR title[kFileDialogTextChars];
  WCHAR filter[kFileDialogTextChars];
};

// True when the page is one of the seven file-dialog pages.
BOOL FilePageIsDialog(const PageRecord *page);
BOOL FilePageIsNotDialog(const PageRecord *page);
// The page's pattern ("*.bmp", "*.qpo" or "*.rst").
LPCWSTR FileFilterOf(const PageRecord *page);
// True when the last four characters of a name (read no further than the
// first that differs) fit the page's pattern, case aside.
BOOL FileMatchesFilter(const PageRecord *page, LPCWSTR lastFour);
// The value name of the page's remembered folder; null when it has none.
LPCWSTR FileDialogPathKey(const PageRecord *page);

// Fills the flags, title, filter, file name and initial folder of the
// dialog; the texts are the block's, kFileDialogTextChars each.
void FileDialogInitialDir(DriverContext *context, const PageRecord *page, OPENFILENAMEW *ofn);
// Runs the page's dialog; non-zero when a file was chosen, which then goes
// to the item it belongs to and to the last-file path, and its folder is
// remembered.
BOOL FileDialogRun(DriverContext *context, const PageRecord *page, OPENFILENAMEW *ofn, LPWSTR fileName);
// Remembers the folder of the chosen path for the page's kind.
void FileDialogSaveDir(DriverContext *context, const PageRecord *page, LPCWSTR path);
// The remembered folder into a buffer of kFileDialogFolderChars; the
// characters read (0 and an empty buffer when none).
DWORD FileDialogLoadDir(DriverContext *context, const PageRecord *page, LPWSTR buffer);

// The folder of a path, into a buffer of `capacity` characters: the path
// cut before its last backslash, a drive root keeping its backslash; a
// path without one stays whole. Empty when it does not fit.
void FilePathFolder(LPCWSTR path, LPWSTR folder, DWORD capacity);

// Ends the guard of a keyword's action dialog (the sub-dialogs' service).
void SubDialogEndReset(DriverContext *context, UINT message, WPARAM wParam, LPARAM lParam, int force);
