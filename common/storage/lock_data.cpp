/*
 * Moves administrator-locked settings and custom media names between a printer's data and a driver
 * context's items. LockDataLoad reads only the groups whose lock flags are non-zero in the item
 * store, so those flags must be set before it runs; it ends with a broadcast to the hooks. The
 * locked-default buffer takes a separate path, through the copy kept in the context's work area.
 * Custom media travels as a count and an array of records, and its store and load walk the same
 * table, so record i belongs to row i in both directions.
 */
#include "storage/lock_data.h"

#include <cstring>

#include "data/settings_sizes.h"
#include "plat/codepage.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "settings/hook_dispatch.h"
#include "settings/work_area.h"
#include "storage/printer_data.h"

namespace {

// Items of the lock groups.
constexpr WORD kItemDefaultSource = 13;
constexpr WORD kItemColor = 15;
constexpr WORD kItemMediaType = 54;
constexpr WORD kItemFuncSelectNup = 56;
constexpr WORD kItemFuncSelectDuplex = 58;
constexpr WORD kItemFuncSelectMargin = 67;
constexpr WORD kItemNupPostKind = 91;
constexpr WORD kItemDstResolutionBoth = 152;
constexpr WORD kItemPrnMethod = 209;
constexpr WORD kItemLockPrnMethod = 689;
constexpr WORD kItemLockDstResolutionBoth = 10434;
constexpr WORD kItemCustomMediaMaxNum = 1535;
constexpr WORD kItemCustomMediaDataNum = 1536;

constexpr WORD kLockTray = 10419;
constexpr WORD kLockMedia = 10420;
constexpr WORD kLockNupKind = 10421;
constexpr WORD kLockDuplex = 10423;
constexpr WORD kLockPrintType = 10424;
constexpr WORD kLockResolution = 10425;
constexpr WORD kLockColor = 10426;
constexpr WORD kLockHeaderFooter = 10427;

// The lock-data module copies the locked values into the lock-information
// items when it hears this command.
constexpr WORD kCommandLockValuesLoaded = 312;

// Print type and resolution are keyed by items 689 and 10434, not by 209 and 152, which
// LockDataLoad sets as the effective values. The row with option item 0 carries a flag and a value
// but names no option, so a search by option item has to pass over it.
constexpr OptFixedValueRow kOptFixedValues[] = {
    {kItemDefaultSource, kLockTray, 1233, 0},
    {kItemMediaType, kLockMedia, 1234, 0},
    {kItemNupPostKind, kLockNupKind, 1235, 0},
    {0, 10422, 1236, 0},
    {kItemFuncSelectDuplex, kLockDuplex, 1237, 0},
    {kItemLockPrnMethod, kLockPrintType, 1238, 0},
    {kItemLockDstResolutionBoth, kLockResolution, 1239, 0},
    {kItemColor, kLockColor, 1240, 0},
};

using LockValue = LockDataValue;

// The flag marks the two text values, 114 and 115; the others are read as a DWORD. Loading follows
// this order and stops at the first failure, so the rows before it stay applied.
constexpr LockValue kHeaderFooterValues[] = {
    {u"LockHFChoiceDateData", 100, false},     {u"LockHFChoiceDatePosData", 108, false},
    {u"LockHFChoiceDateFormData", 109, false}, {u"LockHFChoicePageData", 101, false},
    {u"LockHFChoicePageFormData", 111, false}, {u"LockHFChoiceStrData", 102, false},
    {u"LockHFChoiceStrPosData", 112, false},   {u"LockHFChoiceStrFormData", 113, false},
    {u"LockHFChoiceStrStringData", 114, true}, {u"LockHFChoiceFontData", 1008, false},
    {u"LockHFChoiceFontDataName", 115, true},  {u"LockHFChoiceSizeData", 116, false},
};

// A byte count, not a character count: 260 bytes are 130 wide characters.
constexpr DWORD kLockTextBytes = 260;
constexpr int kCustomMediaNameBytes = 260;

bool LoadValue(HANDLE printer, DriverContext *context, const LockValue &value) {
  if (value.text) {
    // 131 characters, zero-filled, for a read of at most 130: the last one stays zero, so stored
    // text that lacks a terminator still ends inside the array.
    WCHAR text[kLockTextBytes / sizeof(WCHAR) + 1] = {};
    if (!PrnDataGet(printer, text, kLockTextBytes, value.name)) return false;
    ItemSetString(context, ItemFindDescriptor(context, value.item), text);
    return true;
  }
  DWORD number = 0;
  if (!PrnDataGet(printer, &number, sizeof number, value.name)) return false;
  ItemSetValue(context, value.item, number);
  return true;
}

bool Locked(DriverContext *context, WORD flag) { return ItemGetValue(context, flag) != 0; }

// Writes ANSI text of the code page into an ANSI item (the item store cuts
// it to the item's size).
void SetAnsiItem(DriverContext *context, WORD itemId, const char *text, int limit) {
  // The length passed to the conversion excludes a terminator, so none is written; the zero fill
  // and the one extra element supply it. The bounded length search keeps a name that fills its
  // whole field from being read past its end. An empty name skips the conversion and clears the
  // item.
  WCHAR wide[kCustomMediaNameBytes + 1] = {};
  int n = int(strnlen(text, size_t(limit)));
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, n, wide, kCustomMediaNameBytes);
  ItemSetString(context, ItemFindDescriptor(context, itemId), wide);
}

}  // namespace

const LockDataValue *LockHeaderFooterValues(int *count) {
  if (count) *count = int(sizeof kHeaderFooterValues / sizeof kHeaderFooterValues[0]);
  return kHeaderFooterValues;
}

const OptFixedValueRow *OptFixedValueTable() { return kOptFixedValues; }

int OptFixedValueCount() { return int(sizeof kOptFixedValues / sizeof kOptFixedValues[0]); }

int LockDefaultDataLoad(HANDLE printer, DriverContext *context) {
  if (!context || !context->work || !context->work->lockedCopy) return 0;
  DWORD size = DmSettingsBufferSize();
  DWORD type = 0, needed = 0;
  // Only a whole settings buffer is taken: a shorter value would leave the
  // copy half old, half new.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"LockDefaultData"), &type, nullptr, 0, &needed) !=
          ERROR_MORE_DATA ||
      needed != size)
    return 0;
  // The value is read into a scratch buffer first, so a failed read leaves the context's copy as
  // it was.
  auto *scratch = static_cast<BYTE *>(GlobalAlloc(GPTR, size));
  if (!scratch) return 0;
  int loaded = 0;
  if (PrnDataGet(printer, scratch, size, u"LockDefaultData")) {
    std::memcpy(context->work->lockedCopy, scratch, size);
    loaded = 1;
  }
  GlobalFree(scratch);
  return loaded;
}

// Writes exactly the size that LockDefaultDataLoad insists on. If the settings buffer size
// changes, a value stored under the former size is refused on load.
int LockDefaultDataStore(HANDLE printer, DriverContext *context) {
  if (!context || !context->work || !context->work->lockedCopy) return 0;
  return PrnDataSet(printer, context->work->lockedCopy, DmSettingsBufferSize(), u"LockDefaultData") ? 1 : 0;
}

// Groups are applied one after another without rollback: a return of 0 leaves the items of earlier
// groups changed and sends no broadcast. With no flag set, nothing is read, yet the broadcast goes
// out and the result is 1.
int LockDataLoad(HANDLE printer, DriverContext *context) {
  if (!context || !context->settings) return 0;
  if (Locked(context, kLockTray) && !LoadValue(printer, context, {u"LockTrayData", kItemDefaultSource, false}))
    return 0;
  if (Locked(context, kLockMedia) && !LoadValue(printer, context, {u"LockMediaData", kItemMediaType, false}))
    return 0;
  if (Locked(context, kLockPrintType)) {
    // Read into a local first, so that both items get the same method or neither changes.
    DWORD method = 0;
    if (!PrnDataGet(printer, &method, sizeof method, u"LockPrnMethodData")) return 0;
    ItemSetValue(context, kItemPrnMethod, method);
    ItemSetValue(context, kItemLockPrnMethod, method);
  }
  if (Locked(context, kLockColor) && !LoadValue(printer, context, {u"LockColorData", kItemColor, false})) return 0;
  if (Locked(context, kLockNupKind)) {
    // The select item is switched on before the reads, so it stays on even if one of them fails;
    // the duplex and header/footer groups work the same way.
    ItemSetValue(context, kItemFuncSelectNup, 1);
    if (!LoadValue(printer, context, {u"LockNUPPOSTKindData", kItemNupPostKind, false})) return 0;
    if (!LoadValue(printer, context, {u"LockNUPTypeData", kItemNUPType, false})) return 0;
  }
  if (Locked(context, kLockDuplex)) {
    ItemSetValue(context, kItemFuncSelectDuplex, 1);
    if (!LoadValue(printer, context, {u"LockDuplexTypeData", kItemDuplexType, false})) return 0;
  }
  // The only group without a printer-data read: the value comes from item 10434, which must be
  // filled before this call.
  if (Locked(context, kLockResolution))
    ItemSetValue(context, kItemDstResolutionBoth, ItemGetValue(context, kItemLockDstResolutionBoth));
  if (Locked(context, kLockHeaderFooter)) {
    ItemSetValue(context, kItemFuncSelectMargin, 1);
    for (const LockValue &value : kHeaderFooterValues)
      if (!LoadValue(printer, context, value)) return 0;
  }
  // Has to stay last, since the listener copies the values out of the items set above.
  HookBroadcastCommand(context, kCommandLockValuesLoaded);
  return 1;
}

// Sets the count to the maximum, not to zero, and gives each row quota 1, an empty name and
// charset 0. The table ends at the row whose slot is 0.
void CustomMediaReset(DriverContext *context) {
  if (!context || !context->settings) return;
  ItemSetValue(context, kItemCustomMediaDataNum, ItemGetValue(context, kItemCustomMediaMaxNum));
  for (const CustomMediaRow *row = CfgGetCustomMediaTable(); row->slot; ++row) {
    ItemSetValue(context, row->quotaItem, 1);
    ItemSetString(context, ItemFindDescriptor(context, row->nameItem), u"");
    ItemSetValue(context, row->charsetItem, 0);
  }
}

int CustomMediaStore(HANDLE printer, DriverContext *context) {
  if (!context || !context->settings) return 0;
  WORD count = WORD(ItemGetValue(context, kItemCustomMediaDataNum));
  DWORD slots = DWORD(ItemGetValue(context, kItemCustomMediaMaxNum));
  DWORD bytes = slots * sizeof(CustomMediaRecord);
  // With no slots one byte is still requested, so a null result means only that the allocation
  // failed.
  auto *records = static_cast<CustomMediaRecord *>(GlobalAlloc(GPTR, bytes ? bytes : 1));
  if (!records) return 0;
  const CustomMediaRow *row = CfgGetCustomMediaTable();
  // Stops at the slot count or the end of the table, whichever comes first. The array is written
  // at full length, and records without a row stay zero from the allocation.
  for (DWORD i = 0; i < slots && row->slot; ++i, ++row) {
    records[i].quotient = uint32_t(ItemGetValue(context, row->quotaItem));
    records[i].charSet = uint32_t(ItemGetValue(context, row->charsetItem));
    // The name item's value is a pointer to its ANSI text. At most 259 bytes are copied, so the
    // zeroed last byte terminates the name.
    if (auto *name = reinterpret_cast<const char *>(ItemGetValue(context, row->nameItem)))
      std::strncpy(records[i].name, name, sizeof records[i].name - 1);
  }
  // The records are written only once the count has been stored; a failure of either gives 0.
  int stored = PrnDataSet(printer, &count, sizeof count, u"CustomMediaDataNum") &&
                       PrnDataSet(printer, records, bytes, u"CustomMediaData")
                   ? 1
                   : 0;
  GlobalFree(records);
  return stored;
}

int CustomMediaLoad(HANDLE printer, DriverContext *context) {
  if (!context || !context->settings) return 0;
  // Resetting first means that each later failure, or a stored count of 0, leaves the defaults and
  // not the previous names.
  CustomMediaReset(context);
  WORD count = 0;
  if (!PrnDataGet(printer, &count, sizeof count, u"CustomMediaDataNum") || count == 0) return 0;
  DWORD slots = DWORD(ItemGetValue(context, kItemCustomMediaMaxNum));
  DWORD bytes = slots * sizeof(CustomMediaRecord);
  if (bytes == 0) return 0;
  auto *records = static_cast<CustomMediaRecord *>(GlobalAlloc(GPTR, bytes));
  if (!records) return 0;
  int loaded = 0;
  if (PrnDataGet(printer, records, bytes, u"CustomMediaData")) {
    // A stored count above the records or the table applies what exists.
    DWORD usable = count < slots ? count : slots;
    // Third limit after the stored count and the slots: a count of 40 with 30 slots gives 30,
    // which the table size may lower further. Rows beyond the result keep their reset values.
    if (usable > CUSTOM_MEDIA_ROWS) usable = CUSTOM_MEDIA_ROWS;
    ItemSetValue(context, kItemCustomMediaDataNum, usable);
    const CustomMediaRow *row = CfgGetCustomMediaTable();
    for (DWORD i = 0; i < usable && row->slot; ++i, ++row) {
      ItemSetValue(context, row->quotaItem, records[i].quotient);
      ItemSetValue(context, row->charsetItem, records[i].charSet);
      SetAnsiItem(context, row->nameItem, records[i].name, kCustomMediaNameBytes);
    }
    loaded = 1;
  }
  GlobalFree(records);
  return loaded;
}
