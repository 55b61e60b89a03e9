// Locked values written for every user's driver to read.
#include "ui/setup/lock_printer_data.h"

#include <cstring>

#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "storage/lock_data.h"
#include "storage/printer_data.h"

namespace {

using LockTest = BOOL (*)(DriverContext *);
using LockValue = LockDataValue;

// Publishes the values of active locks as printer data and reads back the packed lock bytes. Each
// row of kLocks pairs a test with the values to write when it holds; LockWritePrinterData walks
// the rows and WriteValue stores each value as a number or as a fixed-size text block. The bracket
// filter at the end is independent of the table.
struct LockRow {
  LockTest active;
  const LockValue *values;
  int count;
};

constexpr LockValue kTray[] = {{u"LockTrayData", 13, false}};
constexpr LockValue kMedia[] = {{u"LockMediaData", 54, false}};
constexpr LockValue kPrintType[] = {{u"LockPrnMethodData", 689, false}};
constexpr LockValue kColor[] = {{u"LockColorData", 15, false}};
constexpr LockValue kNup[] = {{u"LockNUPPOSTKindData", 91, false}, {u"LockNUPTypeData", 92, false}};
constexpr LockValue kDuplex[] = {{u"LockDuplexTypeData", 94, false}};

// N is deduced from the array, so the count cannot drift from the table: kNup gives 2, the other
// arrays here give 1.
template <int N>
constexpr LockRow Row(LockTest test, const LockValue (&values)[N]) {
  return {test, values, N};
}

// The locks in the order they are written; the header and footer values
// are the ones every user's driver reads back.
LockRow HeaderFooterRow() {
  LockRow row{LockHeaderFooterActive, nullptr, 0};
  row.values = LockHeaderFooterValues(&row.count);
  return row;
}

const LockRow kLocks[] = {
    Row(LockTrayActive, kTray),   Row(LockMediaActive, kMedia), Row(LockPrintTypeActive, kPrintType),
    Row(LockColorActive, kColor), Row(LockNupKindActive, kNup), Row(LockDuplexActive, kDuplex),
    HeaderFooterRow(),
};

constexpr DWORD kBlockChars = kLockTextBlockBytes / sizeof(WCHAR);
constexpr DWORD kReadChars = 1024;

bool HighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

// The item's text in a zero-padded block, cut where a character ends so
// that the terminator fits.
bool WriteTextBlock(HANDLE printer, DriverContext *context, const LockValue &v) {
  // The extra character stays zero from GPTR, so the text is terminated even if all 1024
  // characters are filled.
  auto *text = static_cast<LPWSTR>(GlobalAlloc(GPTR, (kReadChars + 1) * sizeof(WCHAR)));
  auto *block = static_cast<LPWSTR>(GlobalAlloc(GPTR, kLockTextBlockBytes));
  bool written = false;
  if (text && block) {
    if (const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, v.item)) ItemGetString(context, d, text, kReadChars);
    DWORD n = 0;
    while (n < kReadChars && text[n]) ++n;
    if (n > kBlockChars - 1) {
      // The block holds 130 characters, so at most 129 are kept. If the last of those is a high
      // surrogate, its other half would be cut off, and 128 are kept instead.
      n = kBlockChars - 1;
      if (HighSurrogate(text[n - 1])) --n;
    }
    std::memcpy(block, text, n * sizeof(WCHAR));
    // The full 260 bytes are stored whatever the text's length; an item without a descriptor gives
    // an all-zero block.
    written = PrnDataSetTyped(printer, block, kLockTextBlockBytes, REG_SZ, v.name) != FALSE;
  }
  GlobalFree(block);
  GlobalFree(text);
  return written;
}

bool WriteValue(HANDLE printer, DriverContext *context, const LockValue &v) {
  if (v.text) return WriteTextBlock(printer, context, v);
  const DWORD value = DWORD(ItemGetValue(context, v.item));
  return PrnDataSet(printer, &value, sizeof value, v.name) != FALSE;
}

}  // namespace

// Values written before a failure stay in printer data; nothing is rolled back.
int LockWritePrinterData(HANDLE printer, DriverContext *context) {
  if (!context) return 0;
  for (const LockRow &lock : kLocks) {
    if (!lock.active(context)) continue;
    for (int i = 0; i < lock.count; ++i)
      if (!WriteValue(printer, context, lock.values[i])) return 0;
  }
  return 1;
}

int LockReadInfoBits(HANDLE printer, BYTE *bits, WORD itemId) {
  if (!bits) return 0;
  LPCWSTR name = itemId == 10418 ? u"qdmLock000InfoBit" : itemId == 10426 ? u"qdmLock001InfoBit" : nullptr;
  if (!name) return 0;
  DWORD type = 0, needed = 0;
  // The buffer is one byte, so a longer stored value fails with ERROR_MORE_DATA and gives 0.
  return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, bits, 1, &needed) == ERROR_SUCCESS ? 1 : 0;
}

LPWSTR IniSanitizeSectionNoDbcs(LPWSTR section) {
  if (!section) return nullptr;
  for (LPWSTR p = section; *p; ++p)
    if (*p == u'[' || *p == u']') *p = u',';
  return section;
}
