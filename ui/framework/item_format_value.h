// The text of a setting's value as the settings-status text shows it.
#pragma once

#include "plat/base.h"

struct DriverContext;

// An item whose change mask carries this bit holds a length (1/1200 inch)
// that the sheets show in display units.
constexpr ULONGLONG kItemLengthMark = 0x80000000;

// Writes the display text of the value of the item bound to the symbol
// into a buffer of `length` characters (cut to it, always terminated), by
// the type of the symbol's keyword: the option's text, on/off, the number
// with its unit, the item's text, or the watermark's kind and name.
void ItemFormatValue(DriverContext *context, WORD symbol, LPWSTR buffer, DWORD length);
