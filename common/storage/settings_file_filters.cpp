// Which items a kind of settings-file transfer moves, and the comparison of
// locked items that keeps a plain import from overriding the administrator.
#include <cstdio>

#include "data/item_descriptor.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "storage/settings_files.h"
#include "storage/storage_keys.h"

namespace {
// Both ends count, so In(id, 1142, 1144) is true for 1142, 1143 and 1144.
bool In(WORD id, WORD first, WORD last) { return id >= first && id <= last; }
}  // namespace

BOOL RstItemNotAuthSecret(WORD id) { return id != 0 && !In(id, 1142, 1144) && id != 1147; }

BOOL RstItemNotLockInfo(WORD id) { return id != 0 && !In(id, 1232, 1247); }

BOOL RstItemNotJobNotify(WORD id) { return id != 0 && id != 530 && id != 531 && id != 562 && id != 563; }

BOOL RstItemNotInList3(WORD id) { return id != 0 && !In(id, 1, 5); }

BOOL RstItemIsExportable(WORD id) {
  // Item 727 falls in the range 717 to 934 and is refused here, while RstWriteHeader writes that
  // same item itself as RstOSKind.
  if (id == 0 || In(id, 1, 5) || In(id, 717, 934) || In(id, 1291, 1584) || In(id, 10001, 10434)) return FALSE;
  switch (id) {
    case 207: case 208: case 608: case 609: case 610: case 682: case 683: case 1145: case 1146:
      return FALSE;
    default:
      return TRUE;
  }
}

BOOL RstItemNotJobNotifySupport(WORD id) { return id != 0 && id != 562 && id != 563; }

// Not interchangeable with RstItemIsExportable: 681 fails here but passes there, while 1 to 5 pass
// here and fail there.
BOOL RstItemNotPassword(WORD id) {
  if (id == 0 || In(id, 608, 610) || In(id, 681, 683)) return FALSE;
  return id != 207 && id != 208 && id != 1145 && id != 1146;
}

BOOL RstItemIsPrinterLevel(WORD id) { return ItemIsPrinterLevel(id); }

// WalkPrinterItems adds these ids to the authentication modes on a plain export or a
// printer-variant transfer; 10386 is the marker that says whether any lock is on.
BOOL RstItemIsLockGroup(WORD id) { return id == 10386 || In(id, 10418, 10434); }

// --- Locked items --------------------------------------------------------------

namespace {
using LockTest = BOOL (*)(DriverContext *);
struct LockedItem {
  WORD id;
  LockTest lock;
};
// The order is the order of the comparison: the first difference ends it.
constexpr LockedItem kLockedItems[] = {
    {13, LockTrayActive},          {54, LockMediaActive},         {56, LockNupKindActive},
    {91, LockNupKindActive},       {209, LockPrintTypeActive},    {58, LockDuplexActive},
    {15, LockColorActive},         {152, LockResolutionActive},   {38, LockResolutionActive},
    {39, LockResolutionActive},    {67, LockHeaderFooterActive},  {100, LockHeaderFooterActive},
    {108, LockHeaderFooterActive}, {109, LockHeaderFooterActive}, {101, LockHeaderFooterActive},
    {111, LockHeaderFooterActive}, {102, LockHeaderFooterActive}, {112, LockHeaderFooterActive},
    {113, LockHeaderFooterActive}, {114, LockHeaderFooterActive}, {1008, LockHeaderFooterActive},
    {115, LockHeaderFooterActive}, {116, LockHeaderFooterActive},
};
static_assert(sizeof kLockedItems / sizeof kLockedItems[0] == 23);

// Null means that the item has no entry in the table, which RstLockedItemMatches treats as nothing
// to compare.
LockTest LockOf(WORD id) {
  for (const LockedItem &item : kLockedItems) {
    if (item.id == id) return item.lock;
  }
  return nullptr;
}

constexpr DWORD kValueChars = 1100;  // the longest text item and its terminator
}  // namespace

// The file is compared only while the item's lock is active; with the lock off any file value
// passes. Once it is on, a missing key or an unreadable value counts as a difference.
BOOL RstLockedItemMatches(DriverContext *context, LPCWSTR path, LPCWSTR section, LPCWSTR keyName, WORD itemId) {
  LockTest lock = LockOf(itemId);
  if (!context || !keyName || !lock || !lock(context)) return TRUE;
  // A default of the single character 1 tells a missing key from one that is present but empty.
  static constexpr char16_t kAbsent[] = u"\x01";
  WCHAR text[kValueChars];
  IniGetString(section, keyName, kAbsent, text, kValueChars, path);
  if (text[0] == 1 && text[1] == 0) return FALSE;

  ItemRuntimeDescriptor *d = nullptr;
  const ULONG_PTR current = ItemGetValue(context, itemId, &d);
  if (!d) return FALSE;
  const uint32_t type = ItemType(*d);
  // Types 7 to 12 are compared as text, exactly and with case; the other types go through the
  // number path below.
  if (type >= 7 && type <= 12) {
    WCHAR mine[kValueChars];
    if (!ItemGetString(context, d, mine, kValueChars)) return FALSE;
    // The terminator is compared too, so "A4" against "A4R" differs at index 2 instead of passing
    // as a prefix.
    for (DWORD i = 0;; ++i) {
      if (mine[i] != text[i]) return FALSE;
      if (!mine[i]) return TRUE;
    }
  }
  char ansi[32];
  DWORD n = 0;
  // At most 31 characters are kept, leaving room for the terminator. A character beyond ASCII
  // becomes '?', which ends the number for sscanf.
  for (; n + 1 < sizeof ansi && text[n]; ++n) ansi[n] = char(text[n] < 0x80 ? text[n] : '?');
  ansi[n] = 0;
  long long number = 0;
  if (std::sscanf(ansi, "%lld", &number) != 1) return FALSE;
  // Under this lock a file value from 1 to 4 passes for item 91 even when it differs from the
  // current one; other numbers still need equality.
  if (itemId == 91 && LockNupKindAllActive(context) && number >= 1 && number <= 4) return TRUE;
  // Both sides are cut to 32 bits, so "-1" in the file equals a current value of 0xFFFFFFFF.
  return DWORD(number) == DWORD(current);
}

BOOL RstLockedItemsMatch(DriverContext *context, LPCWSTR path, LPCWSTR section, DWORD) {
  for (const LockedItem &item : kLockedItems) {
    if (!RstLockedItemMatches(context, path, section, ItemGetKeyName(context, item.id), item.id)) return FALSE;
  }
  return TRUE;
}
