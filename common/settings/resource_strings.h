// Resource strings of the language resource library, the value texts that
// complete some of them with current settings, and fixed-point number text.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The context's language resource library, loaded on first use from
// GetResourceDllPath; null while it cannot be loaded (tried again at the
// next call).
HMODULE ResLoadDll(DriverContext *context);
// Within one pass over many strings (the default build, a capability list)
// the driver directory and its files stay as they are: while this scope
// lives, a library found missing for a language code is not searched for
// again until the code changes. Scopes nest; the outermost ends the memo.
class ResourceMissMemo {
 public:
  explicit ResourceMissMemo(DriverContext *context);
  ~ResourceMissMemo();
  ResourceMissMemo(const ResourceMissMemo &) = delete;
  ResourceMissMemo &operator=(const ResourceMissMemo &) = delete;

 private:
  DriverContext *context_;
};
// Frees the resource library and the second module of the context and
// clears both fields.
void ResFreeDlls(DriverContext *context);

// The display strings of the ten user paper-size slots: slot n (0-9) shows
// string kFreeSizeSlotFirstString + n, completed by its name and size. A run
// of its own: string 118 is the text of "no preset" in the preset lists.
constexpr DWORD kFreeSizeSlotFirstString = 13901;

// The destination starts empty; filled from the resource library when it
// is available, then, with the append flag, completed by its value text.
// Returns the number of characters in the destination.
int ResGetString(DriverContext *context, DWORD stringId, LPWSTR destination, DWORD capacity, BOOL append);
// Completes or replaces the text of a string id of the value-text table;
// other ids leave the buffer unchanged. Never writes beyond capacity.
void ResAppendValueText(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity);
// The same, except that a custom media name that is set replaces the
// buffer cut by characters (the library cuts at a double-byte boundary of
// the ANSI code page).
void ResAppendValueTextCutByCharacters(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity);

// Characters a fixed-point text needs at most, terminator included.
constexpr DWORD kFixedPointChars = 24;
// A scaled integer as text ("%ld.%02u" for scale 100 ...) into a buffer of
// kFixedPointChars; a decimal comma for the comma languages. Returns the
// number of characters.
int FormatFixedPoint(LPWSTR destination, DWORD scale, LONG value, DriverContext *context);
// Every '.' from the end of the text back to the last '(' (the whole text
// when there is none) becomes ','.
void DecimalPointToComma(LPWSTR text);

// TRUE when the file's 32-bit value at byte 14 is 40 (the header size of a
// bitmap info header): the file then stays open for reading, positioned
// behind that value, and the caller closes it. Otherwise the file is closed
// and *file is INVALID_HANDLE_VALUE.
BOOL FileIsBmp(LPCWSTR path, HANDLE *file);

// Bytes of an ANSI text of `bytes` bytes that fit in fewer than `capacity`
// bytes without splitting a double-byte character (lead bytes 0x81-0x9F and
// 0xE0-0xFC).
int AnsiCutLength(const char *text, int bytes, int capacity);
