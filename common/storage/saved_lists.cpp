// Presets, quality sets and stamps kept in the per-printer driver INI.
#include "storage/saved_lists.h"

#include <cstdio>
#include <cstring>

#include "data/item_descriptor.h"
#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/change_masks.h"
#include "settings/settings_variants.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/saved_slots.h"
#include "settings/work_area.h"
#include "storage/settings_files.h"

namespace {

// Reads and writes the lists a user keeps in the driver INI. Preset and quality entries are keys
// of the printer's section that hold a settings-file path, and each path passes through
// SavedListFilePath before a file transfer uses it. Stamps are whole sections of the INI itself,
// so their transfers go through WithListSection, which puts the section name where the transfer
// code looks for the printer name. Loads act on the context's items, and the stamp number in item
// 118 is kept in step with the section last loaded or saved. Changes to presets and stamps also
// end in a SavedSlots call.
constexpr WORD kItemFuncSelectWaterMark = 60;  // qdmFuncSelectWaterMark
constexpr WORD kItemWmKind = 117;              // qdmWmKind
constexpr WORD kItemWmId = 118;                // qdmWmID
constexpr WORD kItemUserSetName = 947;         // wdmUserSetName
constexpr DWORD kPathReadChars = 1025;         // a path is read into this, used up to 260

// Prints n through the narrow format, widens it character by character and appends the suffix if
// there is one. Whatever exceeds the capacity is cut, and the result is always terminated, so
// capacity must be at least 1. The format must take exactly one int: "Stamp%d" with 5 and a suffix
// "xx" gives "Stamp5xx".
void FormatInto(LPWSTR buffer, DWORD capacity, const char *format, int n, LPCWSTR suffix) {
  char text[LIST_KEY_CHARS];
  std::snprintf(text, sizeof text, format, n);
  DWORD i = 0;
  for (; text[i] && i + 1 < capacity; ++i) buffer[i] = WCHAR(text[i]);
  for (DWORD k = 0; suffix && suffix[k] && i + 1 < capacity; ++k) buffer[i++] = suffix[k];
  buffer[i] = 0;
}

// A null source gives an empty string; a long one is cut to capacity - 1 characters.
void CopyText(LPWSTR destination, DWORD capacity, LPCWSTR source) {
  DWORD i = 0;
  for (; source && source[i] && i + 1 < capacity; ++i) destination[i] = source[i];
  destination[i] = 0;
}

int PrinterInt(DriverContext *context, LPCWSTR key) {
  return int(IniGetInt(GetIniSectionName(context), key, 0, GetDriverIniPath(context)));
}

BOOL PrinterWriteInt(DriverContext *context, LPCWSTR key, int value) {
  WCHAR text[16];
  FormatInto(text, 16, "%d", value, nullptr);
  return IniWriteString(GetIniSectionName(context), key, text, GetDriverIniPath(context));
}

int StampLoadUnchecked(DriverContext *context, int n) {
  WCHAR section[LIST_KEY_CHARS];
  int result = StampImportSection(context, StampFormatSection(section, n, context));
  // Set after the import, so that the item names stamp n whatever the import left there, and also
  // when the import failed.
  ItemSetByOptionId(context, kItemWmId, DWORD(n));
  return result;
}

}  // namespace

// Looks the key up in the printer's section, optionally falls back to the first preset, and then
// tests the folder. The fallback is read from the same INI and gets the same folder test as a
// direct entry.
bool SavedListFilePath(DriverContext *context, LPCWSTR key, LPCWSTR driverIni, LPWSTR path260,
                       bool presetFallback) {
  if (!context || !key || !path260) return false;
  path260[0] = 0;
  LPCWSTR ini = driverIni ? driverIni : GetDriverIniPath(context);
  auto *text = static_cast<LPWSTR>(ZeroAlloc(kPathReadChars * sizeof(WCHAR)));
  if (!text) return false;
  IniGetString(GetIniSectionName(context), key, u"", text, kPathCapacity, ini);
  if (!text[0] && presetFallback) {
    IniGetString(GetIniSectionName(context), u"PresetList0", u"", text, kPathCapacity, ini);
  }
  CopyText(path260, kPathCapacity, text);
  GlobalFree(text);
  // A path refused here is still in path260, so callers must go by the result and not by the text.
  return path260[0] && PathIsInSettingsFolders(path260, context);
}

LPCWSTR SettingsLangSection(DriverContext *context) { return GetLanguageCodeCached(context); }

// --- Section swap ----------------------------------------------------------

int WithListSection(DriverContext *context, LPCWSTR section, int (*transfer)(void *state), void *state) {
  if (!context || !context->work || !section || !section[0] || !transfer) return 0;
  WorkArea &w = *context->work;
  GetPrinterNameCached(context);  // the name to put back must be known first
  CopyText(w.savedPrinterName, 260, w.printerName);
  CopyText(w.printerName, 260, section);
  int result = transfer(state);
  CopyText(w.printerName, 260, w.savedPrinterName);
  return result;
}

namespace {

struct DriverIniTransfer {
  DriverContext *context;
  DWORD flags;
  bool save;
  WCHAR ini[kPathCapacity];
};

int RunDriverIniTransfer(void *state) {
  auto &t = *static_cast<DriverIniTransfer *>(state);
  return t.save ? RstSaveSettingsFile(t.context->printer, t.ini, t.flags, t.context)
                : RstImportFile(t.context->printer, t.ini, t.flags, t.context);
}

// Carries the arguments through WithListSection's untyped state pointer; the struct lives on the
// stack, which is enough because the transfer runs before the call returns.
int DriverIniSection(DriverContext *context, LPCWSTR section, DWORD flags, bool save) {
  if (!context || !context->work || !section || !section[0]) return 0;
  DriverIniTransfer t{context, flags, save, {}};
  // The INI of the printer, not of a printer named like the section.
  CopyText(t.ini, kPathCapacity, GetDriverIniPath(context));
  return WithListSection(context, section, RunDriverIniTransfer, &t);
}

}  // namespace

int ListSectionImport(DriverContext *context, LPCWSTR section, DWORD flags) {
  return DriverIniSection(context, section, flags, false);
}

int ListSectionExport(DriverContext *context, LPCWSTR section, DWORD flags) {
  return DriverIniSection(context, section, flags, true);
}

// --- Presets -----------------------------------------------------------------

int PresetGetCount(DriverContext *context) { return PrinterInt(context, kPresetCountKey); }

LPWSTR PresetFormatKey(LPWSTR buffer, int n, int kind) {
  const char *formats[] = {"PresetList%d", "PresetList%dName", "PresetList%dComment"};
  // A kind outside 0 to 2 gives the path key. The buffer must hold LIST_KEY_CHARS characters.
  FormatInto(buffer, LIST_KEY_CHARS, formats[kind >= 0 && kind <= 2 ? kind : 0], n, nullptr);
  return buffer;
}

// The count doubles as the next free index: with "Count" at 3 this writes PresetList3,
// PresetList3Name and PresetList3Comment, then sets "Count" to 4. A failed write does not stop the
// others, but the count stays at 3, so the next append writes over the same three keys.
int SetListAppend(DriverContext *context, LPCWSTR path, LPCWSTR name, LPCWSTR comment) {
  if (!context) return 0;
  const int n = PresetGetCount(context);
  LPCWSTR values[3] = {path, name, comment};
  int result = 1;
  WCHAR key[LIST_KEY_CHARS];
  for (int kind = PRESET_KEY_PATH; kind <= PRESET_KEY_COMMENT; ++kind) {
    if (!IniWriteString(GetIniSectionName(context), PresetFormatKey(key, n, kind), values[kind] ? values[kind] : u"",
                        GetDriverIniPath(context))) {
      result = 0;
    }
  }
  // The count moves only over a preset whose keys are all there.
  if (result && !PrinterWriteInt(context, kPresetCountKey, n + 1)) result = 0;
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  return result;
}

int SetListClear(DriverContext *context) {
  if (!context) return 0;
  // The next append starts again at index 0. Until then the old PresetList0 entry can still serve
  // as the fallback in SavedListFilePath.
  int result = PrinterWriteInt(context, kPresetCountKey, 0) ? 1 : 0;
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  return result;
}

int PresetApply(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return 0;
  WCHAR path[kPathCapacity];
  // Reset before the path test, so a refused preset does not leave the status of an earlier import
  // behind.
  LastImportStatusSet(context, 0);
  if (!SavedListFilePath(context, key, nullptr, path, true)) return 0;
  const int result = RstImportFile(context->printer, path, LIST_CLASS_PRESET_APPLY, context);

  // The import may have selected a stamp that this INI does not have. With a count of 3, numbers 0
  // to 2 are loaded from their sections if the kind is 1 to 3; number 3 or above switches the
  // stamp off and resets its number. This and the steps below run whatever the import returned.
  const int stamp = int(ItemGetOptionId(context, kItemWmId));
  if (ItemGetValue(context, kItemFuncSelectWaterMark) && stamp < StampGetCount(context)) {
    const ULONG_PTR kind = ItemGetOptionId(context, kItemWmKind);
    if (kind >= 1 && kind <= 3) StampLoadUnchecked(context, stamp);
  } else {
    ItemSetValue(context, kItemFuncSelectWaterMark, 0);
    ItemSetValue(context, kItemWmId, 0);
  }
  SavedSlots(context, key, SAVED_SLOTS_SAVE);
  HookBroadcastEvent(context, HOOK_EVT_SETTINGS_APPLIED, nullptr);
  return result;
}

int PresetApplyByIndex(DriverContext *context, int n) {
  // Only the range 0 to 15 is tested, not the saved count. An index with an empty entry therefore
  // applies PresetList0.
  if (n < 0 || n >= PRESET_APPLY_SLOTS) return 0;
  WCHAR key[LIST_KEY_CHARS];
  return PresetApply(context, PresetFormatKey(key, n, PRESET_KEY_PATH));
}

// --- Quality sets --------------------------------------------------------------

int QualityGetCount(DriverContext *context) { return PrinterInt(context, u"QualityCount"); }

LPWSTR QualityFormatKey(LPWSTR buffer, int n) {
  FormatInto(buffer, LIST_KEY_CHARS, "QualityList%d", n, nullptr);
  return buffer;
}

void QualityListSetUserSetName(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return;
  // The key takes at most 63 characters and "Name" is added behind it, so the 8 extra places hold
  // the ending and the terminator even for a key that was cut. "QualityList2" becomes
  // "QualityList2Name".
  WCHAR nameKey[LIST_KEY_CHARS + 8];
  CopyText(nameKey, LIST_KEY_CHARS, key);
  size_t n = 0;
  while (nameKey[n]) ++n;
  CopyText(nameKey + n, 8, u"Name");
  WCHAR name[kPathCapacity];
  IniGetString(GetIniSectionName(context), nameKey, u"", name, kPathCapacity, GetDriverIniPath(context));
  ItemSetString(context, ItemFindDescriptor(context, kItemUserSetName), name);
}

int QualityListLoadByKey(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return 0;
  WCHAR path[kPathCapacity];
  if (!SavedListFilePath(context, key, nullptr, path, false)) return 0;
  int result = RstImportFile(context->printer, path, LIST_CLASS_QUALITY, context);
  // Comes after the import so that the name from the list entry is the one that stays. A missing
  // name key sets an empty name.
  QualityListSetUserSetName(context, key);
  return result;
}

int QualityListLoad(DriverContext *context, int n) {
  WCHAR key[LIST_KEY_CHARS];
  // Goes through the variants table instead of calling QualityListLoadByKey directly, so the
  // active variant decides how the key is loaded. QualityListSave does the same.
  return SettingsVariantsGet().qualityListLoadByKey(context, QualityFormatKey(key, n));
}

int QualityListExport(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return 0;
  WCHAR path[kPathCapacity];
  if (!SavedListFilePath(context, key, nullptr, path, false)) return 0;
  return RstSaveSettingsFile(context->printer, path, LIST_CLASS_QUALITY, context);
}

int QualityListSave(DriverContext *context, int n) {
  WCHAR key[LIST_KEY_CHARS];
  return SettingsVariantsGet().qualityListSaveKey(context, QualityFormatKey(key, n));
}

int QualityListImportRsq(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return 0;
  WCHAR path[kPathCapacity], work[kPathCapacity], companion[kPathCapacity];
  if (!SavedListFilePath(context, key, nullptr, path, false)) return 0;
  // The companion's name is built from the work copy's path, not from the stored one, so this step
  // must come first. The stored path has already passed the folder test.
  if (!RstWorkCopyPath(work, path, kPathCapacity, context)) return 0;
  if (!PathWithQualityExtension(companion, work, context)) return 0;
  int result = RstImportFile(context->printer, companion, LIST_CLASS_QUALITY_COMPANION, context);
  QualityListSetUserSetName(context, key);
  return result;
}

int QualityListLoadRsq(DriverContext *context, int n) {
  WCHAR key[LIST_KEY_CHARS];
  return QualityListImportRsq(context, QualityFormatKey(key, n));
}

// --- Stamps ----------------------------------------------------------------------

int StampGetCount(DriverContext *context) {
  // The count sits in the language section, not the printer's, and the stamp sections carry the
  // same code. Each language code thus has its own numbering.
  return int(IniGetInt(SettingsLangSection(context), u"StampCount", 0, GetDriverIniPath(context)));
}

int StampSetCount(DriverContext *context, int n) {
  WCHAR text[16];
  FormatInto(text, 16, "%d", n, nullptr);
  return IniWriteString(SettingsLangSection(context), u"StampCount", text, GetDriverIniPath(context)) ? 1 : 0;
}

LPWSTR StampFormatSection(LPWSTR buffer, int n, DriverContext *context) {
  FormatInto(buffer, LIST_KEY_CHARS, "Stamp%d", n, SettingsLangSection(context));
  return buffer;
}

int StampImportSection(DriverContext *context, LPCWSTR section) {
  return ListSectionImport(context, section, LIST_CLASS_STAMP);
}

// Does not compare n with the stamp count; PresetApply makes that test itself before it loads.
int StampLoad(DriverContext *context, int n) { return StampLoadUnchecked(context, n); }

int StampExportSection(DriverContext *context, LPCWSTR section) {
  int result = ListSectionExport(context, section, LIST_CLASS_STAMP);
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  return result;
}

int StampSave(DriverContext *context, int n) {
  if (!context) return 0;
  // Raises the count just far enough to cover n: with a count of 3, saving stamp 5 makes it 6,
  // while saving stamp 2 leaves it alone. STAMP_UNNUMBERED is left out, since otherwise saving it
  // would raise the count to 257.
  if (DWORD(n) != STAMP_UNNUMBERED && n >= StampGetCount(context)) StampSetCount(context, n + 1);
  // Set before the export, so that the items already carry the number of the stamp being saved.
  ItemSetByOptionId(context, kItemWmId, DWORD(n));
  WCHAR section[LIST_KEY_CHARS];
  return StampExportSection(context, StampFormatSection(section, n, context));
}

int StampLoadSelected(DriverContext *context) {
  if (!ItemGetValue(context, kItemFuncSelectWaterMark)) return 0;
  // A kind the configuration does not accept loads nothing and, unlike in PresetApply, leaves the
  // stamp items as they are.
  if (!CfgIsValidValue(kItemWmKind, LONG(ItemGetValue(context, kItemWmKind)))) return 0;
  return StampLoad(context, int(ItemGetOptionId(context, kItemWmId)));
}
