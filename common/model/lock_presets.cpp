// The lock walks over the saved presets and quality lists: each list entry
// of the driver INI names a settings file whose printer section holds item
// values under their key names. A locked value overrides the file's value,
// which is kept under "<key name>Lock" until the lock is lifted.
#include <cstdio>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/caps_resolutions.h"
#include "model/lock_module.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"

namespace {

constexpr DWORD kValueChars = 261;       // 522 bytes: a value read from a file
constexpr DWORD kKeyChars = LIST_KEY_CHARS + 8;
// Stands for an absent key: no value written by this driver starts with it.
constexpr char16_t kAbsent[] = u"\x01" u"absent";

// The value of a key and whether the key is there at all.
struct KeyValue {
  WCHAR *text = nullptr;
  bool present = false;
};

// The scratch of one walk, allocated zero-filled as a block.
struct WalkBuffers {
  WCHAR path[kPathCapacity];
  WCHAR ini[kPathCapacity];
  WCHAR listKey[LIST_KEY_CHARS];
  WCHAR key[kKeyChars];
  WCHAR marker[kKeyChars];
  WCHAR value[kValueChars];
  WCHAR markerValue[kValueChars];
  WCHAR current[kValueChars];
  WCHAR scratch[kValueChars];
};

bool SameText(LPCWSTR a, LPCWSTR b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

void FormatWide(LPWSTR destination, DWORD capacity, const char *format, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  DWORD i = 0;
  for (; text[i] && i + 1 < capacity; ++i) destination[i] = WCHAR(text[i]);
  destination[i] = 0;
}

// Decimal text the way the INI readers take it: leading blanks, a sign,
// digits up to the first other character.
long long ParseDecimal(LPCWSTR text) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9' && value < (1LL << 40); ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

// The item's current number as its INI text stands for it: signed for the
// signed and bit types, unsigned otherwise.
long long CurrentNumber(DriverContext *context, const ItemRuntimeDescriptor *d) {
  const DWORD raw = DWORD(ItemReadValue(context, d));
  const DWORD type = ItemType(*d);
  const bool isSigned = type == kItemTypeI8 || type == kItemTypeI16 || type == kItemTypeI32 || ItemTypeIsBit(type);
  return isSigned ? (long long)LONG(raw) : (long long)raw;
}

bool ReadKey(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR text) {
  IniGetString(section, key, kAbsent, text, kValueChars, file);
  if (SameText(text, kAbsent)) {
    text[0] = 0;
    return false;
  }
  return true;
}

// The settings file of a list entry ("PresetList%d", "QualityList%d") of
// the walk's driver INI, kept to the settings folders.
bool ListFile(DriverContext *context, WalkBuffers &b, LPWSTR listKey) {
  return SavedListFilePath(context, listKey, b.ini, b.path, false);
}

// Sets up the key and marker names of an item; false when it has none.
bool ItemKeys(DriverContext *context, WORD itemId, LPWSTR key, LPWSTR marker) {
  LPCWSTR name = ItemGetKeyName(context, itemId);
  if (!name || !name[0]) return false;
  lstrcpynW(key, name, int(LIST_KEY_CHARS));
  lstrcpynW(marker, name, int(LIST_KEY_CHARS));
  DWORD n = 0;
  while (marker[n]) ++n;
  lstrcpynW(marker + n, u"Lock", int(kKeyChars - n));
  return true;
}

WalkBuffers *WalkBegin(DriverContext *context, ItemRuntimeDescriptor *&d, WORD itemId, LPCWSTR driverIni) {
  if (!d) d = ItemFindDescriptor(context, itemId);
  if (!d || !driverIni) return nullptr;
  auto *b = static_cast<WalkBuffers *>(ZeroAlloc(sizeof(WalkBuffers)));
  if (!b) return nullptr;
  lstrcpynW(b->ini, driverIni, int(kPathCapacity));
  if (!ItemKeys(context, itemId, b->key, b->marker)) {
    GlobalFree(b);
    return nullptr;
  }
  return b;
}

void WriteKey(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  IniWriteString(section, key, value, file);
}

// The companions of qdmDstResolutionBoth in one quality list.
struct Companion {
  WORD item;
  bool width;
};
constexpr Companion kCompanions[] = {{kItemDstResolutionW, true}, {kItemDstResolutionH, false}};

// Lock on: the companions take the current resolution code's dots per inch;
// withMarkers keeps their own values first (only companions the file has).
void CompanionsLock(DriverContext *context, WalkBuffers &b, LPCWSTR section, bool withMarkers) {
  const ResolutionCodeRow *row = ResolutionRowById(WORD(ItemGetValue(context, kItemDstResolutionBoth)));
  if (!row) return;  // no dots to write for an unknown code
  WCHAR key[kKeyChars], marker[kKeyChars], dots[16];
  for (const Companion &c : kCompanions) {
    if (!ItemKeys(context, c.item, key, marker)) continue;
    FormatWide(dots, 16, "%lld", c.width ? row->xDpi : row->yDpi);
    if (withMarkers) {
      if (!ReadKey(b.path, section, key, b.scratch)) continue;
      WriteKey(b.path, section, marker, b.scratch);
    }
    WriteKey(b.path, section, key, dots);
  }
}

// Lock off: each companion gets its kept value back.
void CompanionsRestore(DriverContext *context, WalkBuffers &b, LPCWSTR section) {
  WCHAR key[kKeyChars], marker[kKeyChars];
  for (const Companion &c : kCompanions) {
    if (!ItemKeys(context, c.item, key, marker)) continue;
    if (!ReadKey(b.path, section, marker, b.scratch)) continue;
    WriteKey(b.path, section, key, b.scratch);
    WriteKey(b.path, section, marker, nullptr);
  }
}

}  // namespace

int LockMarkPresets(DriverContext *context, ItemRuntimeDescriptor *descriptor, WORD itemId, BOOL lockOn, int presetCount,
                    LPCWSTR driverIni) {
  WalkBuffers *b = WalkBegin(context, descriptor, itemId, driverIni);
  if (!b) return 1;
  const long long current = CurrentNumber(context, descriptor);
  FormatWide(b->current, kValueChars, "%lld", current);
  LPCWSTR section = GetPrinterNameCached(context);
  for (int i = 0; i < presetCount; ++i) {
    if (!ListFile(context, *b, PresetFormatKey(b->listKey, i, PRESET_KEY_PATH))) continue;
    const bool present = ReadKey(b->path, section, b->key, b->value);
    const bool marked = ReadKey(b->path, section, b->marker, b->markerValue);
    if (lockOn) {
      // A preset without the item is left alone.
      if (!present) continue;
      // The first override keeps the file's own value; later ones keep it.
      if (!marked) WriteKey(b->path, section, b->marker, b->value);
      if (ParseDecimal(b->value) != current) WriteKey(b->path, section, b->key, b->current);
    } else if (marked) {
      if (ParseDecimal(b->markerValue) != current) WriteKey(b->path, section, b->key, b->markerValue);
      WriteKey(b->path, section, b->marker, nullptr);
    }
  }
  GlobalFree(b);
  return 1;
}

int LockMarkPresetsString(DriverContext *context, ItemRuntimeDescriptor *descriptor, WORD itemId, BOOL lockOn,
                          BOOL keepText) {
  const int count = PresetGetCount(context);
  WalkBuffers *b = WalkBegin(context, descriptor, itemId, GetDriverIniPath(context));
  if (!b) return 1;
  if (!ItemGetString(context, descriptor, b->current, kValueChars)) b->current[0] = 0;
  LPCWSTR section = GetPrinterNameCached(context);
  for (int i = 0; i < count; ++i) {
    if (!ListFile(context, *b, PresetFormatKey(b->listKey, i, PRESET_KEY_PATH))) continue;
    ReadKey(b->path, section, b->key, b->value);
    const bool marked = ReadKey(b->path, section, b->marker, b->markerValue);
    if (lockOn) {
      if (!marked) WriteKey(b->path, section, b->marker, b->value);
      WriteKey(b->path, section, b->key, b->current);
    } else if (marked) {
      // keepText: the locked text stays as the preset's own.
      if (!keepText) WriteKey(b->path, section, b->key, b->markerValue);
      WriteKey(b->path, section, b->marker, nullptr);
    }
  }
  GlobalFree(b);
  return 1;
}

int LockMarkQualityLists(DriverContext *context, ItemRuntimeDescriptor *descriptor, WORD itemId, BOOL lockOn,
                         int listCount, LPCWSTR driverIni) {
  WalkBuffers *b = WalkBegin(context, descriptor, itemId, driverIni);
  if (!b) return 1;
  const bool both = itemId == kItemDstResolutionBoth;
  const long long current = CurrentNumber(context, descriptor);
  FormatWide(b->current, kValueChars, "%lld", current);
  LPCWSTR section = GetPrinterNameCached(context);
  int result = 1;
  for (int i = 0; i < listCount; ++i) {
    if (!ListFile(context, *b, QualityFormatKey(b->listKey, i))) continue;
    const bool present = ReadKey(b->path, section, b->key, b->value);
    // A list that does not store the combined resolution: the caller does
    // width and height on their own instead.
    if (both && !present) {
      result = 0;
      break;
    }
    const bool marked = ReadKey(b->path, section, b->marker, b->markerValue);
    const bool differs = ParseDecimal(b->value) != current;
    if (lockOn) {
      if (!present) continue;
      if (!marked) WriteKey(b->path, section, b->marker, b->value);
      if (!differs) continue;
      WriteKey(b->path, section, b->key, b->current);
      if (both) CompanionsLock(context, *b, section, !marked);
    } else if (marked) {
      if (ParseDecimal(b->markerValue) != current) {
        WriteKey(b->path, section, b->key, b->markerValue);
        if (both) CompanionsRestore(context, *b, section);
      }
      WriteKey(b->path, section, b->marker, nullptr);
    }
  }
  GlobalFree(b);
  return result;
}
