// The system's texts of its error numbers, handed out as FormatMessageW
// does for FORMAT_MESSAGE_FROM_SYSTEM; a block it allocates goes back with
// LocalFree.
#pragma once

#include <cstdarg>

#include "plat/base.h"

using HLOCAL = void *;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD MAKELANGID(WORD primary, WORD sub) { return DWORD(sub) << 10 | primary; }

extern "C" {
// Only system texts: FORMAT_MESSAGE_FROM_SYSTEM is required and inserts are
// never expanded (a text has none). With FORMAT_MESSAGE_ALLOCATE_BUFFER,
// buffer is taken as an LPWSTR * that receives a new block (free it with
// LocalFree) and size as the least number of characters to allocate;
// otherwise the text goes into buffer of size characters. Returns the
// characters written without the terminator; 0 with ERROR_MR_MID_NOT_FOUND
// for a number without a text, ERROR_INSUFFICIENT_BUFFER when it does not
// fit, ERROR_INVALID_PARAMETER for other sources.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list *arguments);
// Frees a block FormatMessageW allocated; null on success, the block when
// it is not one.
HLOCAL LocalFree(HLOCAL block);
}
