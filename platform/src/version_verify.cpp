/*
 * Checks the running system's version against a caller's wishes. VerSetConditionMask packs one
 * three-bit condition per version field into a 64-bit mask; VerifyVersionInfoW unpacks them and
 * compares the fields chosen by typeMask, stopping at the first that fails. Both sides find a
 * field's bits through its place in one shared table.
 */
#include "plat/version.h"

namespace {

// The position here fixes the field's place in the mask, three bits each, so reordering would
// change the meaning of masks already built.
constexpr DWORD kTypes[] = {VER_MINORVERSION,     VER_MAJORVERSION,     VER_BUILDNUMBER, VER_PLATFORMID,
                            VER_SERVICEPACKMINOR, VER_SERVICEPACKMAJOR, VER_SUITENAME,   VER_PRODUCT_TYPE};

int TypeIndex(DWORD type) {
  for (int i = 0; i < 8; ++i)
    if (kTypes[i] == type) return i;
  return -1;
}

BYTE ConditionOf(ULONGLONG mask, DWORD type) {
  int i = TypeIndex(type);
  return i < 0 ? 0 : static_cast<BYTE>((mask >> (3 * i)) & 7);
}

bool Compare(DWORD actual, DWORD wanted, BYTE condition) {
  switch (condition) {
    case VER_EQUAL: return actual == wanted;
    case VER_GREATER: return actual > wanted;
    case VER_GREATER_EQUAL: return actual >= wanted;
    case VER_LESS: return actual < wanted;
    case VER_LESS_EQUAL: return actual <= wanted;
    default: return false;
  }
}

}  // namespace

ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  for (int i = 0; i < 8; ++i) {
    if ((typeMask & kTypes[i]) == 0) continue;
    // Cleared first, so a later call replaces a condition instead of mixing bits with it.
    // VER_BUILDNUMBER has index 2, so VER_GREATER_EQUAL (3) lands as 3 << 6, or 0xC0.
    conditionMask &= ~(ULONGLONG{7} << (3 * i));
    conditionMask |= ULONGLONG{condition & 7u} << (3 * i);
  }
  return conditionMask;
}

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW *info, DWORD typeMask, ULONGLONG conditionMask) {
  if (info == nullptr || typeMask == 0 || conditionMask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  OSVERSIONINFOEXW actual{};
  actual.dwOSVersionInfoSize = sizeof actual;
  if (!GetVersionExW(&actual)) return FALSE;

  struct Fact {
    DWORD type, have, want;
  } facts[] = {
      {VER_MAJORVERSION, actual.dwMajorVersion, info->dwMajorVersion},
      {VER_MINORVERSION, actual.dwMinorVersion, info->dwMinorVersion},
      {VER_BUILDNUMBER, actual.dwBuildNumber, info->dwBuildNumber},
      {VER_PLATFORMID, actual.dwPlatformId, info->dwPlatformId},
      {VER_SERVICEPACKMAJOR, actual.wServicePackMajor, info->wServicePackMajor},
      {VER_SERVICEPACKMINOR, actual.wServicePackMinor, info->wServicePackMinor},
      {VER_PRODUCT_TYPE, actual.wProductType, info->wProductType},
  };
  for (const Fact &f : facts) {
    if ((typeMask & f.type) == 0) continue;
    BYTE condition = ConditionOf(conditionMask, f.type);
    // A field chosen in typeMask but never given a condition reads 0 and ends here, as a bad
    // parameter and not a version mismatch.
    if (condition < VER_EQUAL || condition > VER_LESS_EQUAL) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!Compare(f.have, f.want, condition)) {
      SetLastError(ERROR_OLD_WIN_VERSION);
      return FALSE;
    }
  }
  if (typeMask & VER_SUITENAME) {
    BYTE condition = ConditionOf(conditionMask, VER_SUITENAME);
    WORD want = info->wSuiteMask, have = actual.wSuiteMask;
    // VER_AND needs every wanted suite bit, VER_OR any one: wanting 0x0300 where 0x0100 is present
    // fails the first and passes the second.
    bool ok = condition == VER_AND ? (have & want) == want : condition == VER_OR ? (have & want) != 0 : false;
    if (condition != VER_AND && condition != VER_OR) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!ok) {
      SetLastError(ERROR_OLD_WIN_VERSION);
      return FALSE;
    }
  }
  return TRUE;
}
