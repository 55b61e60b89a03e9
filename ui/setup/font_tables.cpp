// The font substitution tables in printer data: the default table for the
// substitution dialog, and the entry writer of both tables.
#include <cstdio>

#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"
#include "storage/item_persistence.h"
#include "storage/printer_data.h"
#include "ui/setup/device_settings.h"

namespace {

constexpr WORD kTableCountItem = 10004;  // qdmFontTableNum
// Holds the reference that ContextFontListAdd returned, not the records themselves, so it has to
// go through ContextFontListFree before it is overwritten.
constexpr WORD kTableListItem = 10005;   // qdmFontTable
// Counts above this are not taken from printer data (a count comes from
// outside and sizes an allocation).
constexpr SHORT kMaxTableEntries = 4096;

// Printer data names of one table: the value with the entry count and two formats that Name fills
// with an entry number from 1. Entry 3 of the default set is thus split over TTFontDefTable3 and
// DevFontDefTable3.
struct TableNames {
  LPCWSTR count;
  const char *trueType;
  const char *device;
};
constexpr TableNames kDefaultSet{u"DefFontTableNum", "TTFontDefTable%lu", "DevFontDefTable%lu"};
constexpr TableNames kLastSet{u"LastFontTableNum", "TTFontTable%lu", "DevFontTable%lu"};

// Formats in char and widens one character at a time, which suits the plain ASCII names above. The
// longest, DevFontDefTable with a ten-digit number, takes 25 characters, so the cut at 31 is not
// reached.
void Name(WCHAR (&out)[32], const char *format, DWORD index) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long>(index));
  int i = 0;
  for (; text[i] && i < 31; ++i) out[i] = WCHAR(text[i]);
  out[i] = 0;
}

bool Write(HANDLE printer, LPCWSTR name, const void *data, DWORD bytes) {
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_BINARY,
                         static_cast<LPBYTE>(const_cast<void *>(data)), bytes) == ERROR_SUCCESS;
}

// The list is freed through the reference in the item, so this must come before the item is
// zeroed.
void ClearTableItems(DriverContext *context) {
  ContextFontListFree(context, DWORD(ItemGetValue(context, kTableListItem)));
  ItemSetValue(context, kTableListItem, 0);
  ItemSetValue(context, kTableCountItem, 0);
}

}  // namespace

// The old table is dropped first, so every result but a full load leaves both items at 0. A
// missing or zero count still returns 1: having no default table is not an error.
int UiFontsLoadDefaultTable(HANDLE printer, DriverContext *context) {
  if (!context) return 0;
  ClearTableItems(context);
  SHORT count = 0;
  if (!PrnDataGet(printer, &count, sizeof count, u"DefFontTableNum") || count == 0) return 1;
  // A negative or oversized count loads nothing.
  if (count < 0 || count > kMaxTableEntries) return 0;
  auto *records = static_cast<BYTE *>(GlobalAlloc(GPTR, SIZE_T(count) * FONT_TABLE_RECORD));
  if (!records) return 0;
  if (FontsReadTableEntries(printer, records, DWORD(count), FONTS_DEFAULT_SET) == 0) {
    // With a nonzero reference the block stays with the context's list and must not be freed here.
    // With 0, or after a failed read, control falls through to GlobalFree.
    const DWORD ref = ContextFontListAdd(context, records);
    if (ref) {
      ItemSetValue(context, kTableCountItem, ULONG_PTR(count));
      ItemSetValue(context, kTableListItem, ref);
      return 1;
    }
  }
  GlobalFree(records);
  return 0;
}

int UiFontsDeleteLastTable(HANDLE printer) {
  WORD count = 0;
  if (!PrnDataGet(printer, &count, sizeof count, kLastSet.count)) return 1;
  WCHAR name[32];
  // A DWORD index lets the loop end even at a count of 65535. The count value itself is not
  // deleted; UiFontsWriteTableEntries writes the new one after this call.
  for (DWORD i = 1; i <= count; ++i) {
    Name(name, kLastSet.trueType, i);
    DeletePrinterDataW(printer, name);
    Name(name, kLastSet.device, i);
    DeletePrinterDataW(printer, name);
  }
  return 1;
}

int UiFontsWriteTableEntries(HANDLE printer, const BYTE *records, DWORD count, DWORD flags) {
  // The count is stored as a WORD, so a larger one is refused before anything is deleted or
  // written.
  if (!records || count > 0xFFFF) return 0;
  const TableNames &names = (flags & FONTS_DEFAULT_SET) ? kDefaultSet : kLastSet;
  if (!(flags & FONTS_DEFAULT_SET)) UiFontsDeleteLastTable(printer);
  const WORD n = WORD(count);
  if (count == 0) return Write(printer, names.count, &n, sizeof n) ? 1 : 0;
  auto *halves = static_cast<BYTE *>(GlobalAlloc(GPTR, SIZE_T(count) * FONT_TABLE_RECORD));
  if (!halves) return 0;
  BYTE *trueType = halves;
  // One allocation serves both halves: the TrueType parts of all entries come first, then the
  // device parts, so a single GlobalFree ends both.
  BYTE *device = halves + SIZE_T(count) * FONT_TABLE_HALF;
  FontsSplitTable(records, trueType, device, count);
  int result = 1;
  WCHAR name[32];
  // A failed write does not stop the ones after it.
  for (DWORD i = 0; i < count; ++i) {
    Name(name, names.trueType, i + 1);
    if (!Write(printer, name, trueType + SIZE_T(i) * FONT_TABLE_HALF, FONT_TABLE_HALF)) result = 0;
    Name(name, names.device, i + 1);
    if (!Write(printer, name, device + SIZE_T(i) * FONT_TABLE_HALF, FONT_TABLE_HALF)) result = 0;
  }
  // The count follows the entries it covers. It is written even if one of them failed, and the
  // result then stays 0.
  if (!Write(printer, names.count, &n, sizeof n)) result = 0;
  GlobalFree(halves);
  return result;
}
