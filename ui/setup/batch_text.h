// Values of the batch-install INI: read with the "absent" default, checked
// in their ANSI form, and wiped once used (some are secrets).
#pragma once

#include "plat/base.h"

// "*": what an absent key reads as.
constexpr WCHAR kBatchAbsent[] = u"*";

// Reads the key into capacity characters with the default "*". Answers
// the value's length, or capacity when it did not fit (then too long for
// any rule). The buffer always ends in a terminator.
DWORD BatchReadKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPWSTR value, DWORD capacity);
// The key reads other than "*" (and, with nonEmpty, not empty either).
bool BatchKeyPresent(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, bool nonEmpty);
void BatchDeleteKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key);
bool BatchIsAbsent(LPCWSTR value);
// Every character an ASCII digit.
bool BatchIsDigits(LPCWSTR value);
// The ANSI form within capacity bytes; false (buffer wiped) when it does
// not fit with its terminator.
bool BatchToAnsi(LPCWSTR value, char *ansi, int capacity);
// The text in decimal (16 characters suffice).
void BatchFormatInt(LPWSTR text, int value);
// Clears memory the optimiser may not drop: for secrets.
void BatchWipe(void *data, SIZE_T bytes);
