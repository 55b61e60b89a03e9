// The three font lists of a context in printer data: device fonts and
// cartridge fonts as one block each, the substitution table as one value
// per half-record. The lists are owned by the context; their items hold a
// reference from the context's font-list table.
#include <cstdio>
#include <cstring>

#include "data/item_descriptor.h"
#include "model/model_font_lists.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/item_persistence_internal.h"

namespace {

using ModelListFn = void *(*)(DriverContext *, DWORD *);

// Ties a list's two settings items to its two printer-data values and to the function that
// supplies the model's own list, so StoreList and LoadList can serve device and cartridge fonts
// with the same code. The substitution table has no such entry because it is stored entry by
// entry.
struct FontListSpec {
  WORD countItem;
  WORD listItem;
  LPCWSTR countName;
  LPCWSTR listName;
  ModelListFn modelList;
};
const FontListSpec kDeviceFonts{10006, 10007, u"DeviceFontNum", u"DeviceFont", MdDeviceFontList};
const FontListSpec kOptionFonts{10008, 10009, u"OptionFontNum", u"OptionFont", MdFontCartridgeList};
constexpr WORD kTableCountItem = 10004;
constexpr WORD kTableListItem = 10005;

// Counts above this are not taken from printer data.
constexpr DWORD kMaxFontEntries = 4096;

// Item values are read as signed, so a negative count becomes 0 instead of a huge unsigned number.
DWORD CountOf(DriverContext *context, WORD item, bool base) {
  LONG count = LONG(base ? ItemGetBaseValue(context, item) : ItemGetValue(context, item));
  return count > 0 ? DWORD(count) : 0;
}

// The list behind the items of the current settings (or the base copy) and
// its entry count, bounded by the list's own size.
const BYTE *ListOf(DriverContext *context, WORD countItem, WORD listItem, DWORD recordSize, bool base,
                   DWORD *count) {
  // The item holds a reference into the context's font-list table, not a pointer, so it has to be
  // resolved before use.
  DWORD ref = DWORD(base ? ItemGetBaseValue(context, listItem) : ItemGetValue(context, listItem));
  const BYTE *list = static_cast<const BYTE *>(ContextFontListGet(context, ref));
  DWORD n = CountOf(context, countItem, base);
  SIZE_T bytes = ContextFontListBytes(context, ref);
  // A count that claims more than the block holds is treated as 0, not clipped: 10 font records
  // need 680 bytes, so a 612-byte block yields 0. The list pointer is still returned, which lets
  // callers tell an empty list from none.
  if (!list || SIZE_T(n) * recordSize > bytes) n = 0;
  *count = n;
  return list;
}

// Counts are compared before the bytes, so memcmp stays inside both blocks. Without a base list
// the answer is false, and the caller then writes.
bool SameAsBase(DriverContext *context, WORD countItem, WORD listItem, DWORD recordSize, const BYTE *list,
                DWORD count) {
  DWORD baseCount = 0;
  const BYTE *base = ListOf(context, countItem, listItem, recordSize, true, &baseCount);
  return base && baseCount == count && std::memcmp(base, list, SIZE_T(count) * recordSize) == 0;
}

// Drops the list the items hold (a reload replaces it) and clears them.
void ClearListItems(DriverContext *context, WORD countItem, WORD listItem) {
  // The block must be freed first, while the item still holds its reference.
  ContextFontListFree(context, DWORD(ItemGetValue(context, listItem)));
  ItemSetValue(context, listItem, 0);
  ItemSetValue(context, countItem, 0);
}

// Accepts only values that fit 16 bits of data. On FALSE the caller's count is unchanged, and the
// loaders take that as "nothing stored yet".
BOOL ReadCount(DriverContext *context, HANDLE printer, LPCWSTR name, DWORD *count) {
  WORD value = 0;
  if (!PersistPrnReadFit(PersistCountersOf(context), printer, name, &value, sizeof value)) return FALSE;
  *count = value;
  return TRUE;
}

// Keeps a new list in the context and points the items at it.
bool AdoptList(DriverContext *context, WORD countItem, WORD listItem, void *list, DWORD count) {
  // On success the context owns the list. On failure the items are untouched and the caller must
  // still free it.
  DWORD ref = ContextFontListAdd(context, list);
  if (!ref) return false;
  ItemSetValue(context, listItem, ref);
  ItemSetValue(context, countItem, count);
  return true;
}

// Writes either the model's list or the current one. A missing list, an empty one, or one with
// more than 65535 entries writes nothing and returns 0.
int StoreList(HANDLE printer, DriverContext *context, DWORD flags, const FontListSpec &spec) {
  if (!context || !context->settings) return 0;
  DWORD count = 0;
  const BYTE *list;
  void *model = nullptr;
  if (flags & FONTS_MODEL_DEFAULT) {
    // A model list belongs to this function and is freed at the end; a list from ListOf belongs to
    // the context. In that case model stays null, which GlobalFree ignores.
    model = spec.modelList(context, &count);
    list = static_cast<const BYTE *>(model);
  } else {
    list = ListOf(context, spec.countItem, spec.listItem, FONT_LIST_RECORD, false, &count);
  }
  int result = 0;
  if (list && count && count <= 0xFFFF) {
    // The comparison can skip the write only in open mode 0; in other modes the list is written
    // even when it equals the base copy.
    if ((flags & FONTS_IF_CHANGED) && context->work->openMode == 0 &&
        SameAsBase(context, spec.countItem, spec.listItem, FONT_LIST_RECORD, list, count)) {
      result = 1;
    } else {
      PersistCounters *counters = PersistCountersOf(context);
      WORD n = WORD(count);
      // The count goes first and the list follows only if that worked. The list is one block, so 3
      // fonts take 204 bytes.
      result = PersistPrnWrite(counters, printer, spec.countName, REG_BINARY, &n, sizeof n) == ERROR_SUCCESS &&
                       PersistPrnWrite(counters, printer, spec.listName, REG_BINARY, list,
                                       count * FONT_LIST_RECORD) == ERROR_SUCCESS
                   ? 1
                   : 0;
    }
  }
  GlobalFree(model);
  return result;
}

int LoadList(HANDLE printer, DriverContext *context, const FontListSpec &spec) {
  if (!context || !context->settings) return 0;
  ClearListItems(context, spec.countItem, spec.listItem);
  DWORD count = 0;
  // With no stored count, the model's default list is written to printer data and then read back
  // through the normal path. If that isn't possible the load still returns 1, with both items left
  // at 0.
  if (!ReadCount(context, printer, spec.countName, &count)) {
    if (!StoreList(printer, context, FONTS_MODEL_DEFAULT, spec)) return 1;
    if (!ReadCount(context, printer, spec.countName, &count)) return 1;
  }
  if (count && count <= kMaxFontEntries) {
    void *list = ZeroAlloc(SIZE_T(count) * FONT_LIST_RECORD);
    if (list && PersistPrnReadFit(PersistCountersOf(context), printer, spec.listName, list,
                                  count * FONT_LIST_RECORD) &&
        AdoptList(context, spec.countItem, spec.listItem, list, count)) {
      // The context owns the list now; clearing the pointer keeps the GlobalFree below for the
      // failure cases only.
      list = nullptr;
    }
    GlobalFree(list);
  }
  // The items were cleared at the start, so a nonzero count means that a list was adopted. A
  // stored count of 0 or above the limit therefore returns 0.
  return ItemGetValue(context, spec.countItem) ? 1 : 0;
}

// Builds names from a 1-based index: index 3 without the default-set flag gives TTFontTable3 or
// DevFontTable3. The longest possible name has 25 characters, so the callers' 32-character buffers
// suffice.
void TableValueName(LPWSTR out, bool trueType, DWORD flags, DWORD index) {
  char text[32];
  const char *format = (flags & FONTS_DEFAULT_SET) ? (trueType ? "TTFontDefTable%lu" : "DevFontDefTable%lu")
                                                   : (trueType ? "TTFontTable%lu" : "DevFontTable%lu");
  std::snprintf(text, sizeof text, format, static_cast<unsigned long>(index));
  int i = 0;
  for (; text[i]; ++i) out[i] = WCHAR(text[i]);
  out[i] = 0;
}

int WriteEntries(PersistCounters *counters, HANDLE printer, const BYTE *records, DWORD count, DWORD flags) {
  // One allocation holds both name arrays, the TrueType names first. For 10 records it is 1280
  // bytes and the device names start at byte 640.
  BYTE *halves = count ? static_cast<BYTE *>(ZeroAlloc(SIZE_T(count) * FONT_TABLE_RECORD)) : nullptr;
  if (count && (!halves || !records)) {
    GlobalFree(halves);
    return 0;
  }
  BYTE *trueType = halves;
  BYTE *device = halves ? halves + SIZE_T(count) * FONT_TABLE_HALF : nullptr;
  if (count) FontsSplitTable(records, trueType, device, count);
  int result = 1;
  WCHAR name[32];
  for (DWORD i = 0; i < count && result; ++i) {
    TableValueName(name, true, flags, i + 1);
    // PersistPrnWrite returns an error number, so nonzero means failure and ends the loop.
    if (PersistPrnWrite(counters, printer, name, REG_BINARY, trueType + i * FONT_TABLE_HALF, FONT_TABLE_HALF)) {
      result = 0;
    }
    TableValueName(name, false, flags, i + 1);
    if (result &&
        PersistPrnWrite(counters, printer, name, REG_BINARY, device + i * FONT_TABLE_HALF, FONT_TABLE_HALF)) {
      result = 0;
    }
  }
  // Written last, and only after all entries succeeded. The number is 16 bits wide, so callers
  // must keep count at 65535 or below. This is a different value from FontTableNum, which
  // FontsStoreTable writes and FontsLoadTable reads.
  WORD n = WORD(count);
  LPCWSTR countName = (flags & FONTS_DEFAULT_SET) ? u"DefFontTableNum" : u"LastFontTableNum";
  if (result && PersistPrnWrite(counters, printer, countName, REG_BINARY, &n, sizeof n)) result = 0;
  GlobalFree(halves);
  return result;
}

// Reads all entries even after a failure and fills records in any case. The result is 0 or the
// error of the last entry that failed.
DWORD ReadEntries(PersistCounters *counters, HANDLE printer, BYTE *records, DWORD count, DWORD flags) {
  if (!records) return ERROR_NOT_ENOUGH_MEMORY;
  BYTE *halves = count ? static_cast<BYTE *>(ZeroAlloc(SIZE_T(count) * FONT_TABLE_RECORD)) : nullptr;
  if (count && !halves) return ERROR_NOT_ENOUGH_MEMORY;
  BYTE *trueType = halves;
  BYTE *device = halves ? halves + SIZE_T(count) * FONT_TABLE_HALF : nullptr;
  DWORD error = 0;
  WCHAR name[32];
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, needed = 0;
    TableValueName(name, true, flags, i + 1);
    DWORD ttError = PersistPrnRead(counters, printer, name, &type, trueType + i * FONT_TABLE_HALF,
                                   FONT_TABLE_HALF, &needed);
    TableValueName(name, false, flags, i + 1);
    DWORD devError = PersistPrnRead(counters, printer, name, &type, device + i * FONT_TABLE_HALF,
                                    FONT_TABLE_HALF, &needed);
    // If either half is missing both are zeroed, so a record never pairs a name with a blank or
    // partial partner. The device name's error takes precedence.
    if (ttError || devError) {
      std::memset(trueType + i * FONT_TABLE_HALF, 0, FONT_TABLE_HALF);
      std::memset(device + i * FONT_TABLE_HALF, 0, FONT_TABLE_HALF);
      error = devError ? devError : ttError;
    }
  }
  if (count) FontsJoinTable(records, trueType, device, count);
  GlobalFree(halves);
  return error;
}

// The library's writer counts its writes; a deliverable's own writer
// (the printer-interface library's) replaces it.
int WriteTable(PersistCounters *counters, HANDLE printer, const BYTE *records, DWORD count, DWORD flags) {
  auto write = SettingsVariantsGet().fontTableWrite;
  // The library's own public writer passes no counters, so when it is the one registered,
  // WriteEntries is called directly to keep the writes counted.
  if (write && write != FontsWriteTableEntries) return write(printer, records, count, flags);
  return WriteEntries(counters, printer, records, count, flags);
}

}  // namespace

// Record 1, for example, has its TrueType name at byte 128 and its device name at 192; both go to
// byte 64 of their arrays. The buffers must not overlap.
void FontsSplitTable(const BYTE *records, BYTE *trueTypeNames, BYTE *deviceNames, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    std::memcpy(trueTypeNames + i * FONT_TABLE_HALF, records + i * FONT_TABLE_RECORD, FONT_TABLE_HALF);
    std::memcpy(deviceNames + i * FONT_TABLE_HALF, records + i * FONT_TABLE_RECORD + FONT_TABLE_HALF,
                FONT_TABLE_HALF);
  }
}

// Exact inverse of FontsSplitTable, with the same buffer sizes.
void FontsJoinTable(BYTE *records, const BYTE *trueTypeNames, const BYTE *deviceNames, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    std::memcpy(records + i * FONT_TABLE_RECORD, trueTypeNames + i * FONT_TABLE_HALF, FONT_TABLE_HALF);
    std::memcpy(records + i * FONT_TABLE_RECORD + FONT_TABLE_HALF, deviceNames + i * FONT_TABLE_HALF,
                FONT_TABLE_HALF);
  }
}

int FontsWriteTableEntries(HANDLE printer, const BYTE *records, DWORD count, DWORD flags) {
  return WriteEntries(nullptr, printer, records, count, flags);
}

DWORD FontsReadTableEntries(HANDLE printer, BYTE *records, DWORD count, DWORD flags) {
  return ReadEntries(nullptr, printer, records, count, flags);
}

int FontsStoreDeviceList(HANDLE printer, DriverContext *context, DWORD flags) {
  return StoreList(printer, context, flags, kDeviceFonts);
}

int FontsStoreOptionList(HANDLE printer, DriverContext *context, DWORD flags) {
  return StoreList(printer, context, flags, kOptionFonts);
}

int FontsLoadDeviceList(HANDLE printer, DriverContext *context) { return LoadList(printer, context, kDeviceFonts); }

int FontsLoadOptionList(HANDLE printer, DriverContext *context) { return LoadList(printer, context, kOptionFonts); }

int FontsStoreTable(HANDLE printer, DriverContext *context, DWORD flags) {
  if (!context || !context->settings) return 0;
  PersistCounters *counters = PersistCountersOf(context);
  DWORD count = 0;
  const BYTE *table;
  void *model = nullptr;
  if (flags & FONTS_MODEL_DEFAULT) {
    model = MdFontTable(context, &count);
    // A model without a table counts as success and leaves printer data unchanged.
    if (!model) return 1;
    table = static_cast<const BYTE *>(model);
  } else {
    table = ListOf(context, kTableCountItem, kTableListItem, FONT_TABLE_RECORD, false, &count);
    // Having no table is stored as an explicit count of 0, unlike the font lists, where an empty
    // list is not written.
    if (!table) count = 0;
  }
  int result;
  if (count > 0xFFFF) {
    result = 0;
  } else if (flags & FONTS_DEFAULT_SET) {
    // The default set leaves FontTableNum alone and is written without comparing it to the base
    // copy.
    result = WriteTable(counters, printer, table, count, FONTS_DEFAULT_SET);
  } else if ((flags & FONTS_IF_CHANGED) && context->work->openMode == 0 && table &&
             SameAsBase(context, kTableCountItem, kTableListItem, FONT_TABLE_RECORD, table, count)) {
    result = 1;
  } else {
    WORD n = WORD(count);
    result = PersistPrnWrite(counters, printer, u"FontTableNum", REG_BINARY, &n, sizeof n) == ERROR_SUCCESS &&
                     WriteTable(counters, printer, table, count, 0)
                 ? 1
                 : 0;
  }
  GlobalFree(model);
  return result;
}

int FontsLoadTable(HANDLE printer, DriverContext *context) {
  if (!context || !context->settings) return 0;
  ClearListItems(context, kTableCountItem, kTableListItem);
  DWORD count = 0;
  if (!ReadCount(context, printer, u"FontTableNum", &count)) {
    // This also succeeds when the model has no table; the second read then finds no count and the
    // load ends with 1 and empty items.
    if (!FontsStoreTable(printer, context, FONTS_MODEL_DEFAULT)) return 1;
    if (!ReadCount(context, printer, u"FontTableNum", &count)) return 1;
  }
  // A stored count of 0 is a valid empty table, so it succeeds here, whereas LoadList returns 0
  // for it.
  if (!count) return 1;
  if (count > kMaxFontEntries) return 0;
  auto *table = static_cast<BYTE *>(ZeroAlloc(SIZE_T(count) * FONT_TABLE_RECORD));
  if (!table) return 0;
  // One unreadable entry rejects the whole table. Only an adopted table passes to the context;
  // otherwise it is freed below.
  if (ReadEntries(PersistCountersOf(context), printer, table, count, 0) == 0 &&
      AdoptList(context, kTableCountItem, kTableListItem, table, count)) {
    return 1;
  }
  GlobalFree(table);
  return 0;
}

BOOL FontsLoadAll(HANDLE printer, DriverContext *context) {
  // The results are collected first so that a failure in one list doesn't keep the others from
  // loading.
  int device = FontsLoadDeviceList(printer, context);
  int option = FontsLoadOptionList(printer, context);
  int table = FontsLoadTable(printer, context);
  return device && option && table ? TRUE : FALSE;
}

int FontsFreeLists(DriverContext *context) {
  if (!context || !context->settings) return 1;
  for (const FontListItems &f : kFontListItems) {
    ContextFontListFree(context, DWORD(ItemGetValue(context, f.listItem)));
    // Only the list reference is reset here; the count item keeps its value.
    ItemSetValue(context, f.listItem, 0);
  }
  return 1;
}
