// The rules of the names typed into the file dialogs: patterns, absolute
// names, extensions, the folder of the folder list and the joined path.
// Every result stays inside the buffer it is written to; a result that
// would not fit leaves the buffer as it was and answers false.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

// A path of this many characters or more cannot be used.
constexpr DWORD kFileNamePathLimit = 259;

// "*" or "?" makes a pattern, which the dialog applies as a filter.
bool FileNameIsPattern(LPCWSTR name);
// Starts with "\" or has ":" as its second character.
bool FileNameIsAbsolute(LPCWSTR name);
// True when the name has a drive (":" as its second character).
bool FileNameHasDrive(LPCWSTR name);
// Not empty, and either without any "." or "\", or its last "." or "\"
// is a "." that does not follow a "\".
bool FileNameIsWellFormed(LPCWSTR name);
// Appends "." and the extension when the last path part has no ".".
bool FileNameAddExtension(LPWSTR name, DWORD capacity, LPCWSTR extension);
// The text after the last "." of the last path part becomes the
// extension; without one the extension is appended.
bool FileNameReplaceExtension(LPWSTR name, DWORD capacity, LPCWSTR extension);
// The name when it is absolute, else the folder followed by the name.
bool FileNameJoin(LPCWSTR folder, LPCWSTR name, LPWSTR out, DWORD capacity);
// The folder the folder list 1121 shows: its first entry and every entry
// up to the selected one, each followed by "\". With `firstOnly` only the
// first entry (a name starting with "\" is on that drive). Empty and
// false when it does not fit.
bool FileDialogFolderPath(HWND dialog, LPWSTR out, DWORD capacity, bool firstOnly = false);
// A name typed into the dialog made a whole path: as it stands with a
// drive; after the drive's entry of the folder list when it starts with
// "\"; else after the folder the list shows.
bool FileDialogTypedPath(HWND dialog, LPCWSTR typed, LPWSTR out, DWORD capacity);
