// Conversions between ANSI text of the system's code page and UTF-16, into
// caller buffers of n units (n <= 0: the length of the source plus one).
#pragma once

#include "plat/base.h"

// Keeps at most n - 1 characters and always terminates.
char16_t *StrAnsiToWide(char16_t *dst, const char *src, int n);
// Clears n bytes, then converts the text with its terminator into at most n
// bytes: a text that needs n bytes or more is left without a terminator.
char *StrWideToAnsi(char *dst, const char16_t *src, int n);
