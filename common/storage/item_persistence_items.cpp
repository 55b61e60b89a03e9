// One item to and from its persistent home: a printer-data value under its
// storage key, or a key of INI text (the driver INI or, for settings files,
// an in-memory section).
#include <cstdio>
#include <cstring>

#include "data/item_descriptor.h"
#include "plat/codepage.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/ini_text.h"
#include "storage/item_persistence.h"
#include "storage/item_persistence_internal.h"
#include "storage/mgmt_services.h"
#include "storage/persist_snapshot.h"
#include "storage/persist_store_batch.h"
#include "storage/storage_keys.h"

namespace {

constexpr DWORD kScratchBytes = sizeof(WorkArea::valueScratch);
constexpr int kNumberChars = 15;    // numbers are written and read in at most 15 characters
constexpr DWORD kTextStackChars = 1100;

// Bytes that printer data holds for an integer type.
DWORD IntegerBytes(DWORD type) {
  switch (type) {
    case kItemTypeI8:
    case kItemTypeU8:
      return 1;
    case kItemTypeI16:
    case kItemTypeU16:
      return 2;
    default:
      return 4;
  }
}

BOOL IsTextKind(DWORD type) { return type >= kItemTypeText13 && type <= kItemTypeText15; }

// A work buffer: the stack array when it is large enough, else the heap.
struct WideBuffer {
  WCHAR stack[kTextStackChars];
  WCHAR *heap = nullptr;
  WCHAR *Get(DWORD chars) {
    if (chars <= kTextStackChars) return stack;
    heap = static_cast<WCHAR *>(ZeroAlloc(SIZE_T(chars) * sizeof(WCHAR)));
    return heap;
  }
  ~WideBuffer() { GlobalFree(heap); }
};

// The decimal value of a text: blanks skipped, an optional sign, digits up
// to the first other character; 0 without digits. Wraps as a 32-bit number.
LONG DecimalValue(LPCWSTR text) {
  int i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
  DWORD value = 0;
  for (int n = 0; n < kNumberChars && text[i] >= u'0' && text[i] <= u'9'; ++n, ++i) {
    value = value * 10 + DWORD(text[i] - u'0');
  }
  return LONG(negative ? 0u - value : value);
}

// The number as the INI encoding writes it for the value type.
void FormatNumber(DWORD type, ULONG_PTR value, LPWSTR out) {
  char text[kNumberChars + 1];
  DWORD v = DWORD(value);
  if (type == kItemTypeI8 || type == kItemTypeI16 || type == kItemTypeI32 || ItemTypeIsBit(type)) {
    std::snprintf(text, sizeof text, "%ld", long(LONG(v)));
  } else {
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(v));
  }
  int i = 0;
  for (; text[i]; ++i) out[i] = WCHAR(text[i]);
  out[i] = 0;
}

// The value a decimal text stands for in an item of that type and size.
ULONG_PTR NumberForItem(DWORD type, DWORD size, LONG value) {
  if (ItemTypeIsBit(type)) {
    if (size == 1) return DWORD(BYTE(value));
    if (size == 2) return DWORD(WORD(value));
    return DWORD(value);
  }
  switch (type) {
    case kItemTypeI8:
      return DWORD(LONG(int8_t(value)));
    case kItemTypeI16:
      return DWORD(LONG(int16_t(value)));
    case kItemTypeU8:
      return DWORD(BYTE(value));
    case kItemTypeU16:
      return DWORD(WORD(value));
    default:
      return DWORD(value);
  }
}

LPCWSTR SectionOf(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  return descriptor->iniSection ? descriptor->iniSection : GetPrinterNameCached(context);
}

void CountIni(DriverContext *context, bool write) {
  if (PersistCounters *c = PersistCountersOf(context)) ++(write ? c->iniWrites : c->iniReads);
}

// Stores a text read from INI into a text-kind item (13-15).
void SetTextKind(DriverContext *context, ItemRuntimeDescriptor *d, LPCWSTR text) {
  BYTE *address = ItemCurrentAddress(context, d);
  DWORD size = ItemSize(*d);
  if (!address || !size) return;
  ItemWriteValue(context, d, 0);
  if (ItemType(*d) == kItemTypeText14) {
    WideCharToMultiByte(CP_ACP, 0, text, -1, reinterpret_cast<LPSTR>(address), int(size - 1), nullptr, nullptr);
    address[size - 1] = 0;
    return;
  }
  DWORD chars = size / sizeof(WCHAR);
  for (DWORD i = 0; i + 1 < chars && text[i]; ++i) std::memcpy(address + 2 * i, &text[i], 2);
}

// The text of a text-kind item as wide text (type 14 widened).
void GetTextKind(DriverContext *context, const ItemRuntimeDescriptor *d, LPWSTR out, DWORD capacity) {
  out[0] = 0;
  const BYTE *address = ItemCurrentAddress(context, d);
  DWORD size = ItemSize(*d);
  if (!address || !size) return;
  if (ItemType(*d) == kItemTypeText14) {
    int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(address), int(strnlen(
        reinterpret_cast<const char *>(address), size)), out, int(capacity - 1));
    out[n > 0 ? n : 0] = 0;
    return;
  }
  DWORD chars = size / sizeof(WCHAR);
  DWORD i = 0;
  for (; i < chars && i + 1 < capacity; ++i) {
    std::memcpy(&out[i], address + 2 * i, 2);
    if (!out[i]) return;
  }
  out[i] = 0;
}

}  // namespace

PersistCounters *PersistCountersOf(DriverContext *context) {
  return context && context->work ? &context->work->persistCalls : nullptr;
}

bool PersistPassProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR text, DWORD capacity,
                              LPCWSTR ini, DWORD &length, bool *absent) {
  if (!section) return false;
  // A longer name is left to the profile call. Only brackets are cleaned
  // (IniSanitizeSection): a name without any is used as it stands.
  int n = 0;
  bool bracket = false;
  for (; section[n]; ++n) {
    if (n == kIniSectionCapacity) return false;
    bracket = bracket || section[n] == u'[' || section[n] == u']';
  }
  if (!bracket) return PersistSnapshotProfileString(section, key, fallback, text, capacity, ini, length, absent);
  WCHAR clean[kIniSectionCapacity + 1];
  std::memcpy(clean, section, (size_t(n) + 1) * sizeof(WCHAR));
  IniSanitizeSection(clean);
  return PersistSnapshotProfileString(clean, key, fallback, text, capacity, ini, length, absent);
}

DWORD PersistPrnRead(PersistCounters *counters, HANDLE printer, LPCWSTR name, DWORD *type, void *data, DWORD size,
                     DWORD *needed) {
  DWORD localNeeded = 0;
  DWORD rc;
  if (PersistSnapshotPrinterData(printer, name, type, data, size, needed ? needed : &localNeeded, rc)) return rc;
  if (counters) ++counters->printerDataReads;
  return GetPrinterDataW(printer, const_cast<LPWSTR>(name), type, static_cast<LPBYTE>(data), size,
                         needed ? needed : &localNeeded);
}

DWORD PersistPrnWrite(PersistCounters *counters, HANDLE printer, LPCWSTR name, DWORD type, const void *data,
                      DWORD size) {
  if (counters) ++counters->printerDataWrites;
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), type, static_cast<LPBYTE>(const_cast<void *>(data)),
                         size);
}

BOOL PersistPrnReadFit(PersistCounters *counters, HANDLE printer, LPCWSTR name, void *data, DWORD size) {
  std::memset(data, 0, size);
  DWORD type = 0, needed = 0;
  return PersistPrnRead(counters, printer, name, &type, data, size, &needed) == ERROR_SUCCESS;
}

void PersistDriverIniPath(DriverContext *context, LPWSTR destination260) {
  destination260[0] = 0;
  LPCWSTR path = GetDriverIniPath(context);
  for (int i = 0; path && path[i] && i + 1 < 260; ++i) {
    destination260[i] = path[i];
    destination260[i + 1] = 0;
  }
}

BOOL PersistIniPathUsable(LPCWSTR path) { return path && path[0] && path[1] == u':'; }

void DescriptorSetPacked(ItemRuntimeDescriptor *d, LPCWSTR key, DWORD type) {
  d->storageKey = key;
  d->layout = ItemLayout(ItemSize(*d), type, ItemArea(*d));
}

int ItemLoadFromPrinterData(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *d, DWORD mode,
                            MgmtApiTable *remote) {
  if (!context || !context->work || !d) return 0;
  if (!d->storageKey) return 1;
  // A value the pass's copy of the data key lacks is not read (most are
  // missing); one it holds is taken from the copy below.
  const PRINTER_ENUM_VALUESW *stored = nullptr;
  const bool fromPass =
      !(mode & ITEMS_LOAD_REMOTE) && PersistSnapshotPrinterValue(printer, d->storageKey, &stored);
  if (fromPass && !stored) return 0;
  const DWORD type = ItemType(*d);
  const DWORD size = ItemTypeIsBit(type) ? 4 : ItemSize(*d);
  BYTE *address = ItemCurrentAddress(context, d);
  if (!size || !address) return 0;

  BYTE *buffer = size <= kScratchBytes ? context->work->valueScratch : static_cast<BYTE *>(ZeroAlloc(size));
  if (!buffer) return 0;
  std::memset(buffer, 0, size);
  BOOL read = FALSE;
  if (mode & ITEMS_LOAD_REMOTE) {
    DWORD valueType = 0, needed = 0;
    DWORD localType = ItemId(*d) == ITEM_LOGGING ? REG_DWORD : REG_BINARY;
    if (PersistCounters *c = PersistCountersOf(context)) ++c->printerDataReads;
    read = PrnDataReadRemote(printer, d->storageKey, &valueType, buffer, size, &needed, localType, remote) &&
           needed == size;
  } else if (fromPass) {
    // As GetPrinterDataW answers into a buffer cleared first: the value
    // when it fits.
    read = stored->cbData <= size;
    if (read && stored->cbData) std::memcpy(buffer, stored->pData, stored->cbData);
  } else {
    read = PersistPrnReadFit(PersistCountersOf(context), printer, d->storageKey, buffer, size);
  }
  if (read) {
    if (ItemTypeIsBit(type)) {
      DWORD value;
      std::memcpy(&value, buffer, 4);
      ItemWriteValue(context, d, value);
    } else if (IsTextKind(type)) {
      // Printer data holds wide text; widen-and-narrow by the item's kind.
      WideBuffer text;
      WCHAR *wide = text.Get(size / 2 + 1);
      if (wide) {
        std::memcpy(wide, buffer, (size / 2) * 2);
        wide[size / 2] = 0;
        SetTextKind(context, d, wide);
      }
    } else {
      std::memcpy(address, buffer, size);
    }
  }
  if (buffer != context->work->valueScratch) GlobalFree(buffer);
  return read ? 1 : 0;
}

int ItemStoreToPrinterData(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *d) {
  if (!context || !d) return 0;
  if (!d->storageKey) return 1;
  const DWORD type = ItemType(*d);
  const BYTE *address = ItemCurrentAddress(context, d);
  if (!address) return 0;
  PersistCounters *counters = PersistCountersOf(context);
  const DWORD valueType = ItemId(*d) == ITEM_LOGGING ? REG_DWORD : REG_BINARY;
  DWORD rc;
  if (ItemTypeIsInteger(type) || ItemTypeIsBit(type)) {
    DWORD value = DWORD(ItemReadValue(context, d));
    rc = PersistPrnWrite(counters, printer, d->storageKey, valueType, &value,
                         ItemTypeIsBit(type) ? 4 : IntegerBytes(type));
  } else if (IsTextKind(type)) {
    WideBuffer text;
    DWORD chars = ItemSize(*d) + 1;
    WCHAR *wide = text.Get(chars);
    if (!wide) return 0;
    GetTextKind(context, d, wide, chars);
    DWORD capacityChars = type == kItemTypeText14 ? ItemSize(*d) : ItemSize(*d) / 2;
    rc = PersistPrnWrite(counters, printer, d->storageKey, REG_SZ, wide, capacityChars * sizeof(WCHAR));
  } else {
    rc = PersistPrnWrite(counters, printer, d->storageKey, valueType, address, ItemSize(*d));
  }
  return rc == ERROR_SUCCESS ? 1 : 0;
}

BOOL ItemLoadFromIni(DriverContext *context, ItemRuntimeDescriptor *d, LPCWSTR iniPath, const char *body,
                     uint32_t *offset) {
  if (!context || !d) return FALSE;
  if (!PersistIniPathUsable(iniPath) || !d->storageKey) return TRUE;
  // Secrets never come from INI text: whatever an old file holds stays out.
  if (ItemIsSecret(ItemId(*d))) return TRUE;
  const DWORD type = ItemType(*d);
  const DWORD size = ItemSize(*d);
  const bool sentinel = ItemHasSentinelDefault(ItemId(*d));
  const bool isString = type >= kItemTypeAnsiPassword && type <= kItemTypeBytes;
  const DWORD capacity = (isString || IsTextKind(type)) ? size + 10 : kNumberChars + 1;

  WideBuffer work;
  WCHAR *text = work.Get(capacity);
  if (!text) return FALSE;
  LPCWSTR section = SectionOf(context, d);
  DWORD length = 0;
  // A key missing from the pass's copy of the section leaves the item as it
  // is whenever its default would come back whole (a sentinel's asterisks)
  // or empty, so no default is made for it (most keys are missing).
  bool fromPass = false;
  if (!body && (!sentinel || size + 9 < capacity)) {
    bool absent = false;
    fromPass = PersistPassProfileString(section, d->storageKey, nullptr, text, capacity, iniPath, length, &absent);
    if (fromPass && absent) return FALSE;
  }
  WideBuffer defaults;
  WCHAR *fallback = defaults.Get(sentinel ? size + 10 : 2);
  if (!fallback) return FALSE;
  fallback[0] = 0;
  if (sentinel) {
    for (DWORD i = 0; i < size + 9; ++i) fallback[i] = u'*';
    fallback[size + 9] = 0;
  }
  // From a settings file's text a key written as "key=" is an empty text,
  // not a missing key: a control character that no file holds marks absence.
  const bool markAbsent = body && !sentinel;
  if (markAbsent) {
    fallback[0] = u'\x01';
    fallback[1] = 0;
  }

  if (body) {
    CountIni(context, false);
    length = DWORD(IniTextGetString(d->storageKey, fallback, text, uint16_t(capacity), body, offset));
  } else if (!fromPass &&
             !PersistPassProfileString(section, d->storageKey, fallback, text, capacity, iniPath, length)) {
    CountIni(context, false);
    length = IniGetString(section, d->storageKey, fallback, text, capacity, iniPath);
  }

  if (sentinel) {
    // The asterisks came back: the key is absent and the item stays.
    bool absent = length == size + 9;
    for (DWORD i = 0; absent && i < length; ++i) absent = text[i] == u'*';
    if (absent) return FALSE;
    if (length > size) return FALSE;
    ItemSetString(context, d, text);
    return TRUE;
  }
  if (markAbsent && length == 1 && text[0] == u'\x01') return FALSE;
  if (length == 0 && !(markAbsent && (isString || IsTextKind(type)))) return FALSE;
  if (isString) {
    ItemSetString(context, d, text);
  } else if (IsTextKind(type)) {
    SetTextKind(context, d, text);
  } else {
    ItemWriteValue(context, d, NumberForItem(type, size, DecimalValue(text)));
  }
  return TRUE;
}

BOOL ItemStoreToIni(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *d, LPCWSTR iniPath,
                    IniSectionBuffer *buffer, uint32_t *offset) {
  if (!context || !d) return FALSE;
  if (!PersistIniPathUsable(iniPath) || !d->storageKey) return TRUE;
  // Passwords and the network key are never written to INI text: the files
  // are readable by every user of the machine.
  if (ItemIsSecret(ItemId(*d))) return TRUE;
  const DWORD type = ItemType(*d);
  const DWORD size = ItemSize(*d);
  WideBuffer work;
  WCHAR *text = work.Get(size + 2 > kNumberChars + 1 ? size + 2 : kNumberChars + 1);
  if (!text) return FALSE;
  if (type >= kItemTypeAnsiPassword && type <= kItemTypeBytes) {
    if (!ItemGetString(context, d, text, size + 1)) return FALSE;
  } else if (IsTextKind(type)) {
    GetTextKind(context, d, text, size + 1);
  } else {
    FormatNumber(type, ItemReadValue(context, d), text);
  }
  if (buffer) {
    CountIni(context, true);
    return IniTextAppendKey(offset, d->storageKey, text, buffer) ? TRUE : FALSE;
  }
  // Within a store pass the key waits for the pass's one write of the file.
  if (PersistStoreBatchAdd(SectionOf(context, d), d->storageKey, text, iniPath)) return TRUE;
  CountIni(context, true);
  return IniWriteString(SectionOf(context, d), d->storageKey, text, iniPath) ? TRUE : FALSE;
}

int ItemStoreToTarget(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *d, LPCWSTR iniPath) {
  if (!context || !d) return 1;
  if (ItemArea(*d) == kItemAreaDevice && d->storageClass == kStoragePrinterData) {
    return ItemStoreToPrinterData(printer, context, d);
  }
  if (d->storageClass == kStorageIni) {
    WCHAR path[260];
    if (!iniPath) {
      PersistDriverIniPath(context, path);
      iniPath = path;
    }
    return ItemStoreToIni(printer, context, d, iniPath, nullptr, nullptr) ? 1 : 0;
  }
  return 1;
}
