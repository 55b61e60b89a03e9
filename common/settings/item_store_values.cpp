// Stored values and option ids through the value maps, and the text
// accessors of the item store.
#include <cstring>

#include "data/item_descriptor.h"
#include "model/feature_switches.h"
#include "model/tray_paper.h"
#include "plat/codepage.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"

namespace {

// The run of the value map that applies now: some items have a second run
// for landscape sheets, after the first run's terminator.
const ValueMapEntry *ChooseRun(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  // A run is a row of entries closed by one with option id 0. For option ids 5, 6, 0, 7, 8, 0 the
  // second run begins at 7.
  if (!descriptor || !descriptor->extension || !descriptor->extension->valueMap) return nullptr;
  const ValueMapEntry *run = descriptor->extension->valueMap;
  WORD id = ItemId(*descriptor);
  bool second = false;
  if (id == kItemNUPType || id == kItemDuplexType) {
    // These two follow the orientation setting, the punch and staple items below the result of
    // CondPrintPaperOrient. The choice is made anew on each call, so one stored value can map to
    // different option ids after the orientation changes.
    second = DWORD(ItemGetValue(context, kItemOrientation)) == 2;
  } else if (id == kItemPunchType || id == kItemStapleType) {
    second = CondPrintPaperOrient(context) == 1;
  }
  // The walk has no length limit: a map of one of these four items must hold both runs, each with
  // its terminator.
  if (second) {
    while (run->optionId != 0) ++run;
    ++run;
  }
  return run;
}

// Paper-source options that stand in for one another while a condition
// item is on (the model's swap table; empty in this model database).
ULONG_PTR SwapSourceOption(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR optionId) {
  if (!descriptor || !ItemIsPaperSourceItem(ItemId(*descriptor))) return optionId;
  const SourceOptionSwapRow *row = CfgGetSourceOptionSwapTable();
  for (; row && row->option != 0; ++row) {
    // The first row with this option decides; later rows for it are not consulted, whatever their
    // conditions.
    if (row->option != optionId) continue;
    WORD condition = row->conditionItem;
    WORD id = ItemId(*descriptor);
    if (BuildFeatureEnabled(2) && (id == 13 || id == 938 || id == 342 || id == 346) && LockTrayActive(context)) {
      condition = 10417;  // qdmLockInfoLockSmallPaperTray
    }
    // A condition item the context does not have reads 0, which leaves the option as it is.
    return ItemGetValue(context, condition) ? row->replacement : optionId;
  }
  return optionId;
}

// Looks at no condition, unlike SwapSourceOption: with a row of option 5 and replacement 9, 9
// always turns back into 5.
ULONG_PTR UnswapSourceOption(const ItemRuntimeDescriptor *descriptor, ULONG_PTR optionId) {
  if (!descriptor || !ItemIsPaperSourceItem(ItemId(*descriptor))) return optionId;
  for (const SourceOptionSwapRow *row = CfgGetSourceOptionSwapTable(); row && row->option != 0; ++row) {
    if (row->replacement == optionId) return row->option;
  }
  return optionId;
}

bool IsTextType(uint32_t type) {
  return ItemTypeIsAnsi(type) || ItemTypeIsWide(type) || (type >= kItemTypeText13 && type <= kItemTypeText15);
}

// The limit is tested before the character is read, so text without a terminator is not read past
// limit characters.
size_t WideLength(LPCWSTR s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

}  // namespace

// Maps first and swaps afterwards. A value the run does not list is its own option id: with only
// value 2 mapped to option 11, 2 gives 11 and 3 stays 3. Only the low 32 bits are compared, so
// signed and zero-extended forms match alike.
ULONG_PTR ItemOptionIdFromValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value) {
  ULONG_PTR optionId = value;
  for (const ValueMapEntry *e = ChooseRun(context, descriptor); e && e->optionId != 0; ++e) {
    if (uint32_t(e->value) == uint32_t(value) && e->optionId != kOptionNone) {
      optionId = e->optionId;
      break;
    }
  }
  return SwapSourceOption(context, descriptor, optionId);
}

// Undoes ItemOptionIdFromValue in reverse order: first the swap, then the map. The map compares
// the low 16 bits of the option id, while an id it does not list is returned whole as the value.
ULONG_PTR ItemValueFromOptionId(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR optionId) {
  optionId = UnswapSourceOption(descriptor, optionId);
  for (const ValueMapEntry *e = ChooseRun(context, descriptor); e && e->optionId != 0; ++e) {
    if (e->optionId == uint16_t(optionId)) return uint32_t(e->value);
  }
  return optionId;
}

// Asks the map alone: an item without one answers FALSE, although ItemOptionIdFromValue would pass
// its value through.
BOOL ItemHasOptionForValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value) {
  for (const ValueMapEntry *e = ChooseRun(context, descriptor); e && e->optionId != 0; ++e) {
    if (uint32_t(e->value) == uint32_t(value) && e->optionId != kOptionNone) return TRUE;
  }
  return FALSE;
}



DWORD ItemWriteByOptionId(DriverContext *context, ItemRuntimeDescriptor *descriptor, ULONG_PTR optionId) {
  return ItemWriteValue(context, descriptor, ItemValueFromOptionId(context, descriptor, optionId));
}

DWORD ItemSetByOptionId(DriverContext *context, WORD itemId, ULONG_PTR optionId) {
  return ItemWriteByOptionId(context, ItemFindDescriptor(context, itemId), optionId);
}

LPVOID ItemGetString(DriverContext *context, const ItemRuntimeDescriptor *descriptor, LPWSTR destination,
                     DWORD capacity) {
  if (!context || !descriptor || !destination || capacity == 0) return nullptr;
  BYTE *p = ItemCurrentAddress(context, descriptor);
  if (!p) return nullptr;
  uint32_t type = ItemType(*descriptor);
  uint32_t size = ItemSize(*descriptor);
  if (ItemTypeIsAnsi(type)) {
    // At most size characters with the terminator, and never more than the
    // destination holds; the item's bytes need not be terminated.
    DWORD chars = size < capacity ? size : capacity;
    ULONG written = 0;
    if (chars > 0) {
      RtlMultiByteToUnicodeN(destination, (chars - 1) * sizeof(WCHAR), &written, reinterpret_cast<LPCSTR>(p),
                             ULONG(strnlen(reinterpret_cast<const char *>(p), size)));
    }
    // The conversion reports bytes, hence the division. For an item of size 0 nothing was written,
    // and this makes the text empty.
    destination[written / sizeof(WCHAR)] = 0;
  } else if (ItemTypeIsWide(type)) {
    // 64 bytes give at most 31 characters and the terminator; an odd last byte is ignored.
    size_t limit = size / sizeof(WCHAR);
    if (limit > capacity) limit = capacity;
    size_t n = limit ? limit - 1 : 0;
    size_t i = 0;
    for (; i < n; ++i) {
      WCHAR c = WCHAR(p[2 * i] | (p[2 * i + 1] << 8));
      if (!c) break;
      destination[i] = c;
    }
    destination[i] = 0;
  } else {
    static const char16_t kWrong[] = u"wrong";
    // A capacity of 4 leaves "wro" and the terminator; capacity 0 was refused above, so the
    // subtraction cannot wrap.
    size_t n = WideLength(kWrong, capacity - 1);
    std::memcpy(destination, kWrong, n * sizeof(WCHAR));
    destination[n] = 0;
  }
  return p;
}

LPVOID ItemSetString(DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR source) {
  if (!context || !descriptor || !source) return nullptr;
  // Clearing through ItemWriteValue also sets the marks and the dirty flag, so the bytes can be
  // stored directly below. The source must not lie in the item itself, as it would be wiped before
  // being read.
  ItemWriteValue(context, descriptor, 0);
  BYTE *p = ItemCurrentAddress(context, descriptor);
  if (!p) return nullptr;
  uint32_t type = ItemType(*descriptor);
  uint32_t size = ItemSize(*descriptor);
  // Without this, size - 1 below would wrap to a huge limit.
  if (size == 0) return p;
  // The last byte (or character) stays 0 from the clearing, so the stored
  // text is always terminated.
  if (ItemTypeIsAnsi(type)) {
    ULONG written = 0;
    RtlUnicodeToMultiByteN(reinterpret_cast<LPSTR>(p), size - 1, &written, source,
                           ULONG(WideLength(source, size) * sizeof(WCHAR)));  // each character needs a byte at least
  } else if (ItemTypeIsWide(type)) {
    size_t limit = size / sizeof(WCHAR);
    size_t n = WideLength(source, limit ? limit - 1 : 0);
    for (size_t i = 0; i < n; ++i) {
      p[2 * i] = BYTE(source[i]);
      p[2 * i + 1] = BYTE(source[i] >> 8);
    }
  }
  return p;
}

DWORD ItemSetFromOptionOrResource(DriverContext *context, WORD itemId, DWORD number) {
  return ItemWriteFromOptionOrResource(context, ItemFindDescriptor(context, itemId), number);
}

// Has to mirror ChooseRun and SwapSourceOption: an item id given a second run there must be
// excluded here too.
bool ItemOptionWriteIsFixed(const ItemRuntimeDescriptor &d) {
  const WORD id = ItemId(d);
  return !IsTextType(ItemType(d)) && id != kItemNUPType && id != kItemDuplexType && id != kItemPunchType &&
         id != kItemStapleType && !ItemIsPaperSourceItem(id);
}

DWORD ItemWriteFromOptionOrResource(DriverContext *context, ItemRuntimeDescriptor *d, DWORD number) {
  if (!d) return 0;
  if (IsTextType(ItemType(*d)) && context->work) {
    WCHAR *text = context->work->textBuffer;
    // Taken from the array's own size, so textBuffer must remain an array and not become a
    // pointer.
    constexpr DWORD kChars = sizeof(context->work->textBuffer) / sizeof(WCHAR);
    ResGetString(context, number, text, kChars, FALSE);
    // Ends the text even if the resource string filled the whole buffer. The buffer is shared
    // scratch space of the work area, overwritten by the next call.
    text[kChars - 1] = 0;
    ItemSetString(context, d, text);
    // For text the result is a plain 1, not the change mask that the option path returns.
    return 1;
  }
  return ItemWriteByOptionId(context, d, number);
}
