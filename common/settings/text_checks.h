// Checks of ANSI texts that applications and batch files hand in: names,
// file names and paths. Double-byte characters of the code page are passed
// over whole, so that a trail byte is never taken for a separator.
#pragma once

#include "plat/base.h"

// Every character an ASCII digit or letter (an empty text passes).
BOOL StrIsAsciiAlnum(LPCSTR text);
// No character of / : ; , * ? " < > | (nor \ unless allowed); 0 for null.
BOOL StrIsFileName(LPCSTR text, BOOL backslashAllowed);
// A file name with backslashes after an optional leading drive "X:".
BOOL StrIsPath(LPCSTR text);
// The part after the last backslash (the whole text when there is none).
LPCSTR StrFileNamePart(LPCSTR text);
// The part after the last "." of the file-name part, with its length, when
// the text has a directory part; else the whole text with length 0.
LPCSTR StrExtensionPart(LPCSTR text, DWORD *length);
// A path with a directory part to a file name with the extension "qpo" (in
// any case).
BOOL StrIsQpoPath(LPCSTR text);
// The character occurs outside double-byte characters.
BOOL StrHasChar(LPCSTR text, char ch);
