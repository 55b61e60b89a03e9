// Small pure rules shared by the settings pages and the item services.
#pragma once

#include "plat/base.h"

// Text-entry filter. Kind 1: names (printable, no double quote); kind 2:
// free text (control characters other than backspace refused).
constexpr DWORD TEXT_KIND_NAME = 1;
constexpr DWORD TEXT_KIND_FREE = 2;
BOOL TextCharAllowed(WORD ch, DWORD kind);

// a x b / c, signed and truncating; -1 when c is 0.
LONG MulDivSigned(LONG a, LONG b, LONG c);

// The item value of a Windows character set (1-13), 0 when not listed.
DWORD CharsetItemValue(DWORD windowsCharset);
