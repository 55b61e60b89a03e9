// The text of a TrueType list row, shared by the list's handlers.
#pragma once

#include "plat/base.h"

constexpr DWORD kFontSubstFaceChars = 32;  // the face part of a row
constexpr DWORD kFontSubstFontAt = 34;     // where the printer font starts

// The face of a row (its first 32 characters less trailing spaces) into a
// buffer of 33 characters; answers its length.
DWORD FontSubstRowFace(LPCWSTR row, WCHAR *face);
// The printer font of a row; "" when the row is too short to hold one.
LPCWSTR FontSubstRowFont(LPCWSTR row);
// "<face padded to 31> > <printer font>" into a buffer of `capacity`
// characters, cut to fit.
void FontSubstRowBuild(LPCWSTR face, LPCWSTR printerFont, WCHAR *row, DWORD capacity);
