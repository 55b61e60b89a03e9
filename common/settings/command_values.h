// Value texts of the command vocabulary: an item value to and from the text
// of a "@PJL SET" line, through the data file's keyword (option commands,
// on/off words, scaled numbers, quoted texts) or through the option words of
// a setting row. Also the one rule for a text value inside a PJL line,
// which the job header follows too.
#pragma once

#include <cstddef>

#include "plat/base.h"

struct DriverContext;
struct CmdSettingRow;
struct MdImKeyword;

// The byte a PJL text value carries for b: a double quote becomes a single
// one and control bytes are dropped (0), so that a value can neither end
// its line nor its quotes.
char PjlValueByte(unsigned char b);
// The text in double quotes after PjlValueByte; writes at most capacity
// bytes with the terminator and answers the length the whole text needs
// (without the terminator).
size_t PjlQuoteText(const char *text, char *out, size_t capacity);

// The decimal value of a text: optional blanks and sign, then digits; the
// result saturates at the 32-bit range. 0 without digits.
LONG CmdParseDecimal(LPCSTR text);

// Value of a text by the keyword's kind: 1 the option id whose command is
// the text (0 for none), 4 1 for the first word else 0, 8 the scaled
// number, 0x10 the text's address. 0 without a keyword.
LONG_PTR CmdParseKeywordValue(DriverContext *context, const MdImKeyword *node, DWORD kind, LPCSTR text);
// Text of a value by the keyword's kind (for kind 1 the value is an option
// id; kind 0x10 quotes the keyword item's text). Answers the size the text
// needs with its NUL, 0 for no text; copies it only when it fits.
DWORD CmdFormatKeywordValue(DriverContext *context, const MdImKeyword *node, LONG_PTR value, DWORD kind, DWORD size,
                            LPSTR buffer);
// The same through the row's option words (kinds 1 and 4, 0 for none) or
// as a decimal number (kind 8).
LONG CmdParseRowValue(DriverContext *context, const CmdSettingRow *row, LPCSTR text);
DWORD CmdFormatRowValue(const CmdSettingRow *row, LONG value, DWORD size, LPSTR buffer);
