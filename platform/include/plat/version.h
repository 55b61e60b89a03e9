// Version checks against the machine's facts (VerifyVersionInfoW).
#pragma once

#include "plat/base.h"
#include "plat/machine.h"

// Type mask bits.
constexpr DWORD VER_MINORVERSION = 0x0000001;
constexpr DWORD VER_MAJORVERSION = 0x0000002;
constexpr DWORD VER_BUILDNUMBER = 0x0000004;
constexpr DWORD VER_PLATFORMID = 0x0000008;
constexpr DWORD VER_SERVICEPACKMINOR = 0x0000010;
constexpr DWORD VER_SERVICEPACKMAJOR = 0x0000020;
constexpr DWORD VER_SUITENAME = 0x0000040;
constexpr DWORD VER_PRODUCT_TYPE = 0x0000080;

// Conditions.
constexpr BYTE VER_EQUAL = 1;
constexpr BYTE VER_GREATER = 2;
constexpr BYTE VER_GREATER_EQUAL = 3;
constexpr BYTE VER_LESS = 4;
constexpr BYTE VER_LESS_EQUAL = 5;
constexpr BYTE VER_AND = 6;  // suite names: all of them
constexpr BYTE VER_OR = 7;   // suite names: any of them

constexpr WORD VER_SUITE_TERMINAL = 0x0010;
constexpr WORD VER_SUITE_SINGLEUSERTS = 0x0100;

constexpr DWORD ERROR_OLD_WIN_VERSION = 1150;

extern "C" {
// Each type gets three bits of the mask, in the order of the type bits.
ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition);
// TRUE when the machine meets every requested fact; FALSE with
// ERROR_OLD_WIN_VERSION when it does not, ERROR_INVALID_PARAMETER for a bad
// request.
BOOL VerifyVersionInfoW(OSVERSIONINFOEXW *info, DWORD typeMask, ULONGLONG conditionMask);
}
