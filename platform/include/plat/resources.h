// String resources of the language resource libraries.
//
// A resource library is a UTF-8 text file that LoadLibraryW loads like any
// other module (it lies in the driver directory under the library's name).
// Its first line is "VORN-STRINGS 1"; every further line is
//   <id><TAB><text>
// with the id a decimal number 0-65535 and the escapes \n, \t, \r and \\ in
// the text. Empty lines and lines starting with '#' are ignored; a later
// line for an id replaces an earlier one.
#pragma once

#include "plat/base.h"
#include "plat/modules.h"

extern "C" {
// Copies string `id` of the module, cut to capacity - 1 characters and
// terminated; returns the characters copied, 0 when the module has no such
// string (the buffer then holds the empty string; error
// ERROR_RESOURCE_NAME_NOT_FOUND). With capacity 0 the buffer receives a
// read-only pointer to the text (not terminated, valid while the module is
// loaded) and the result is its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity);

// The raw bytes of a resource: for RT_BITMAP the checked packed DIB
// (header, colour table, pixels) of a resource library's picture, by
// number or by name. The bytes stay valid while the module is loaded.
// Other types: null, error ERROR_RESOURCE_TYPE_NOT_FOUND.
struct HRSRC__;
using HRSRC = HRSRC__ *;
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
}

// Resource types.
inline const LPCWSTR RT_BITMAP = reinterpret_cast<LPCWSTR>(uintptr_t{2});

namespace plat {

// The first line of every string-table file.
inline constexpr char kStringTableHeader[] = "VORN-STRINGS 1";

}  // namespace plat
