// What the user types or pastes into the edits of the pages: the number
// reader, the keystroke filters of number and text edits, the paste limit
// and the cut of a text to the bytes its item holds. Every text here comes
// from the keyboard or the clipboard, so nothing trusts its length or its
// characters.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct MdImString;

// The string record of a text control's keyword; null when its keyword is
// none or not a string keyword.
const MdImString *CtlTextRecord(const ItemControl *control);

// A number as the edits show it, scaled: scale 10 reads one decimal, 100
// two, 0 or 1 none. The decimal separator is ',' in the decimal-comma
// languages, else '.'. Leading non-digits are skipped ('-' makes the number
// negative), extra decimals are dropped, missing ones supplied; no digit
// reads 0. The result saturates at the 32-bit limits.
LONG UiParseNumber(LPCWSTR text, DWORD scale, DriverContext *context);

// 1 when a number edit may take the character: ASCII digits, backspace, the
// language's decimal separator and, while the typed item may be negative,
// '-'. The whole UTF-16 code unit is tested.
int CtlNumericKeyFilter(DriverContext *context, WCHAR character);

// Whether a text edit may take `character` typed over the selection
// [selStart, selEnd) of `text`: backspace always; with `lettersDigitsOnly`
// only ASCII letters and digits besides; otherwise a character whose ANSI
// bytes still fit with the rest of the text in itemBytes - 1 bytes.
int CtlTextKeyAccepts(LPCWSTR text, int selStart, int selEnd, WCHAR character, DWORD itemBytes,
                      BOOL lettersDigitsOnly);
// The same for the edit window of a type-61 control with an item and a
// text keyword (any other control takes every character).
int CtlTextKeyFilter(DriverContext *context, const ItemControl *control, WCHAR character);

// 0 when a paste must be refused: nothing selected and the text already
// fills the item (itemBytes - 1 ANSI bytes).
int CtlTextPasteAccepts(LPCWSTR text, int selStart, int selEnd, DWORD itemBytes);
// The same for the edit window of a type-61 control with an item and a
// text keyword (any other control takes every paste).
int CtlTextPasteAllowed(DriverContext *context, const ItemControl *control);

// ANSI bytes of the text in the machine's code page.
DWORD UiAnsiBytes(LPCWSTR text, int length);
// Cuts `text` in place to the characters whose ANSI bytes fit in
// itemBytes - 1 (a double-byte character is never split); characters the
// code page cannot show keep their place and count as it converts them.
// Returns the new length.
int UiCutTextToItemBytes(LPWSTR text, DWORD itemBytes);
