// The language resource library of a context and the strings read from it,
// fixed-point number text and the bitmap-file test.
#include "settings/resource_strings.h"
#include "settings/settings_variants.h"

#include <climits>
#include <cstdio>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/modules.h"
#include "plat/resources.h"
#include "settings/driver_context.h"
#include "settings/language.h"
#include "settings/names.h"
#include "settings/units.h"
#include "settings/work_area.h"

namespace {

// Compares exactly two characters, the part of a language code that the memo keeps.
bool SameCode(const WCHAR *a, const WCHAR *b) { return a[0] == b[0] && a[1] == b[1]; }

}  // namespace

// Without a context or work area the scope does nothing, and the destructor then skips its part
// too.
ResourceMissMemo::ResourceMissMemo(DriverContext *context) : context_(context && context->work ? context : nullptr) {
  if (context_) ++context_->work->resourceMissDepth;
}

ResourceMissMemo::~ResourceMissMemo() {
  // The depth drops at the end of each scope, but only the one that brings it to 0 forgets the
  // missing code.
  if (!context_ || --context_->work->resourceMissDepth != 0) return;
  context_->work->resourceMissCode[0] = 0;
}

HMODULE ResLoadDll(DriverContext *context) {
  if (!context) return nullptr;
  if (context->resourceLibrary) return context->resourceLibrary;
  WorkArea *work = context->work;
  const bool memo = work && work->resourceMissDepth != 0;
  // The code is compared at each call, so a language change within the scope leads to a new
  // search.
  if (memo && work->resourceMissCode[0] && SameCode(GetLanguageCodeCached(context), work->resourceMissCode)) {
    return nullptr;
  }
  LPCWSTR path = GetResourceDllPath(context);
  if (!path || !path[0]) return nullptr;
  context->resourceLibrary = LoadLibraryW(path);
  // ResFreeDlls raises this count as well, so it moves on both when a library is loaded and when
  // it is released.
  if (context->resourceLibrary && work) ++work->resourceLoads;
  // Outside a memo scope a failure is not recorded, so the next call searches again. An empty code
  // leaves the memo empty, which the test above ignores.
  if (!context->resourceLibrary && memo) {
    const WCHAR *code = GetLanguageCodeCached(context);
    work->resourceMissCode[0] = code[0];
    work->resourceMissCode[1] = code[0] ? code[1] : 0;
    work->resourceMissCode[2] = 0;
  }
  return context->resourceLibrary;
}

// Clearing the fields makes a second call harmless and lets the next ResLoadDll load afresh.
void ResFreeDlls(DriverContext *context) {
  if (!context) return;
  if (context->resourceLibrary) FreeLibrary(context->resourceLibrary);
  if (context->resourceLibrary2) FreeLibrary(context->resourceLibrary2);
  context->resourceLibrary = nullptr;
  context->resourceLibrary2 = nullptr;
  if (context->work) ++context->work->resourceLoads;
}

int ResGetString(DriverContext *context, DWORD stringId, LPWSTR destination, DWORD capacity, BOOL append) {
  // A capacity of 0 would make LoadStringW hand out a pointer in place of
  // text, so such a buffer is left alone.
  if (!destination || capacity == 0) return 0;
  destination[0] = 0;
  HMODULE library = ResLoadDll(context);
  if (!library) return 0;
  // LoadStringW takes a signed size; a larger capacity would turn negative.
  int room = capacity > DWORD(INT_MAX) ? INT_MAX : int(capacity);
  LoadStringW(library, UINT(stringId), destination, room);
  if (append) SettingsVariantsGet().appendValueText(context, stringId, destination, capacity);
  // Counted afresh because the value text may have lengthened or replaced what LoadStringW wrote.
  // The bound also ends the count if no terminator is found.
  int n = 0;
  while (DWORD(n) < capacity && destination[n]) ++n;
  return n;
}

// Scale 100 and value 1205 give two decimals and "12.05", or "12,05" for a comma language.
int FormatFixedPoint(LPWSTR destination, DWORD scale, LONG value, DriverContext *context) {
  if (!destination) return 0;
  bool negative = false;
  DWORD magnitude;
  if (value < 0) {
    // Only a context that shows signed numbers gets a minus sign; anywhere
    // else a negative number is out of range and shows as 0.
    negative = NumbersAllowNegative(context) != FALSE;
    // Subtracting as unsigned also handles the smallest LONG, whose magnitude 2147483648 does not
    // fit a LONG.
    magnitude = negative ? DWORD(0) - DWORD(value) : 0;
  } else {
    magnitude = DWORD(value);
  }
  int decimals = 0;
  for (DWORD s = scale; s > 1; s /= 10) ++decimals;
  char text[kFixedPointChars];
  // Scales of 0 or 1, and those with more than four decimals, print the plain integer without a
  // point.
  if (decimals >= 1 && decimals <= 4) {
    DWORD divisor = 1;
    for (int i = 0; i < decimals; ++i) divisor *= 10;
    // The remainder is padded with zeros to the number of decimals; without that 1205 would read
    // "12.5".
    std::snprintf(text, sizeof text, "%s%lu.%0*lu", negative ? "-" : "", static_cast<unsigned long>(magnitude / divisor),
                  decimals, static_cast<unsigned long>(magnitude % divisor));
  } else {
    std::snprintf(text, sizeof text, "%s%lu", negative ? "-" : "", static_cast<unsigned long>(magnitude));
  }
  int n = 0;
  // The text holds only digits, a sign and a point, so widening each char is enough.
  for (; text[n]; ++n) destination[n] = WCHAR(text[n]);
  destination[n] = 0;
  if (LanguageIdInList(context)) DecimalPointToComma(destination);
  return n;
}

// Works from the end so that a name before the bracket keeps its dots: "No.5 (8.5 x 11.0)" becomes
// "No.5 (8,5 x 11,0)".
void DecimalPointToComma(LPWSTR text) {
  if (!text) return;
  LPWSTR end = text;
  while (*end) ++end;
  for (LPWSTR p = end; p > text && p[-1] != u'(';) {
    --p;
    if (*p == u'.') *p = u',';
  }
}

BOOL FileIsBmp(LPCWSTR path, HANDLE *file) {
  HANDLE h = INVALID_HANDLE_VALUE;
  if (path && path[0]) h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file) *file = h;
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  BYTE bytes[4] = {};
  DWORD read = 0;
  // The bitmap file header takes 14 bytes, and the size field of the info header follows. Its
  // bytes are put together lowest first, so 28 00 00 00 in hex reads as 40.
  bool bitmap = SetFilePointer(h, 14, nullptr, FILE_BEGIN) == 14 && ReadFile(h, bytes, 4, &read, nullptr) &&
                read == 4 && (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | DWORD(bytes[3]) << 24) == 40;
  // Only a caller that can close the file gets it.
  if (bitmap && file) return TRUE;
  CloseHandle(h);
  if (file) *file = INVALID_HANDLE_VALUE;
  return FALSE;
}

// One byte of capacity is kept for the terminator. For "A", a double-byte character and "B",
// capacity 4 gives 3, while capacity 3 gives 1 because the pair no longer fits.
int AnsiCutLength(const char *text, int bytes, int capacity) {
  if (!text || bytes <= 0 || capacity <= 1) return 0;
  int n = 0;
  while (n < bytes) {
    BYTE b = BYTE(text[n]);
    int step = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    // The second test leaves out a lead byte whose partner lies beyond the end of the text.
    if (n + step > capacity - 1 || n + step > bytes) break;
    n += step;
  }
  return n;
}
