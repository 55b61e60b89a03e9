// The user's saved lists in the per-printer driver INI: presets and quality
// sets (settings files named in the printer's section), stamps and user
// paper sizes (sections of the INI named by number and language code), and
// the paper-size slot records that the paper and capability code reads.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Item classes of the settings-file transfers.
constexpr DWORD LIST_CLASS_PRESET = 0x04;
constexpr DWORD LIST_CLASS_PRESET_APPLY = 0x8004;
constexpr DWORD LIST_CLASS_QUALITY = 0x10;
constexpr DWORD LIST_CLASS_QUALITY_COMPANION = 0x2010;
constexpr DWORD LIST_CLASS_STAMP = 0x20;
constexpr DWORD LIST_CLASS_FREE_SIZE = 0x80;
constexpr DWORD LIST_CLASS_FREE_SIZE_SRC = 0x200;

constexpr DWORD LIST_KEY_CHARS = 64;      // key and section name buffers
constexpr int PRESET_APPLY_SLOTS = 16;    // presets reachable by index
constexpr DWORD STAMP_UNNUMBERED = 256;   // the stamp that never counts

// The language section of the user lists: the code of qdmLanguageID.
LPCWSTR SettingsLangSection(DriverContext *context);

// --- Presets ---------------------------------------------------------------
enum PresetKeyKind : int { PRESET_KEY_PATH = 0, PRESET_KEY_NAME = 1, PRESET_KEY_COMMENT = 2 };
// The printer section's key that holds how many presets are saved.
inline constexpr char16_t kPresetCountKey[] = u"Count";
int PresetGetCount(DriverContext *context);
// "PresetList%d", "PresetList%dName", "PresetList%dComment".
LPWSTR PresetFormatKey(LPWSTR buffer, int n, int kind);
// The settings-file path stored under a list key ("PresetList%d",
// "QualityList%d" ...) of the printer's section of a driver INI (null: the
// context's own); with presetFallback an empty entry takes "PresetList0".
// A path that a file or another user could have pointed anywhere is used
// only inside the settings, per-user or driver directory: false otherwise,
// and when the entry is empty.
bool SavedListFilePath(DriverContext *context, LPCWSTR key, LPCWSTR driverIni, LPWSTR path260, bool presetFallback);
// Adds the preset at index "Count" and raises "Count"; 1, 0 when a write failed.
int SetListAppend(DriverContext *context, LPCWSTR path, LPCWSTR name, LPCWSTR comment);
// "Count" = 0 (the keys stay); 1, 0 when the write failed.
int SetListClear(DriverContext *context);
// The import's result; 0 without any effect when the preset's path lies
// outside the settings, per-user and driver directories.
int PresetApply(DriverContext *context, LPCWSTR key);
int PresetApplyByIndex(DriverContext *context, int n);

// --- Quality sets ------------------------------------------------------------
int QualityGetCount(DriverContext *context);
LPWSTR QualityFormatKey(LPWSTR buffer, int n);
int QualityListLoad(DriverContext *context, int n);
int QualityListLoadByKey(DriverContext *context, LPCWSTR key);
void QualityListSetUserSetName(DriverContext *context, LPCWSTR key);
int QualityListSave(DriverContext *context, int n);
int QualityListExport(DriverContext *context, LPCWSTR key);
int QualityListLoadRsq(DriverContext *context, int n);
int QualityListImportRsq(DriverContext *context, LPCWSTR key);

// --- Stamps --------------------------------------------------------------------
int StampGetCount(DriverContext *context);
int StampSetCount(DriverContext *context, int n);
// "Stamp%d%s" with the language code.
LPWSTR StampFormatSection(LPWSTR buffer, int n, DriverContext *context);
int StampImportSection(DriverContext *context, LPCWSTR section);
int StampLoad(DriverContext *context, int n);
int StampExportSection(DriverContext *context, LPCWSTR section);
int StampSave(DriverContext *context, int n);
int StampLoadSelected(DriverContext *context);

// --- User paper sizes ----------------------------------------------------------
constexpr int FREE_SIZE_SLOTS = 10;
int FreeSizeSlotCount(DriverContext *context);
int FreeSizePaperTableCount(DriverContext *context);
// "FreeSize%d%s" with the language code.
LPWSTR FreeSizeFormatSection(LPWSTR buffer, int n, DriverContext *context);
int FreeSizeLoad(DriverContext *context, int n);
int FreeSizeImportSection(DriverContext *context, LPCWSTR section);
int FreeSizeLoadSrc(DriverContext *context, int n);
int FreeSizeImportSrcSection(DriverContext *context, LPCWSTR section);
int FreeSizeSave(DriverContext *context, int n);
int FreeSizeExportSection(DriverContext *context, LPCWSTR section);
void FreeSizeLoadAll(DriverContext *context);
void FreeSizeItemsToSlot(DriverContext *context, int n);
void FreeSizeSrcItemsToSlot(DriverContext *context, int n);
// The same with the item's own name in all three name fields of the slot.
void FreeSizeItemsToSlotOwnName(DriverContext *context, int n);
void FreeSizeSrcItemsToSlotOwnName(DriverContext *context, int n);
void FreeSizeSlotToItems(DriverContext *context, int n);
void FreeSizeSlotToSrcItems(DriverContext *context, int n);
void FreeSizeSlotToPaperItems(DriverContext *context, int n);
void FreeSizeSectionToPaperItems(DriverContext *context, LPCWSTR section);
// Papers 384-393 are the ten slots; 256 (the user size) has record 10 and
// 448 (the print size) record 11; any other paper answers slot 0.
constexpr BOOL IsFreeSizePaperRange(DWORD paperId) { return paperId >= 384 && paperId <= 393; }
DWORD FreeSizePaperIdFromSlot(int slot, int count, DriverContext *context);
constexpr int FreeSizeSlotFromPaperId(DWORD paperId, DriverContext *) {
  return IsFreeSizePaperRange(paperId) ? int(paperId - 384) : paperId == 256 ? 10 : paperId == 448 ? 11 : 0;
}
void FreeSizeCaptureCustom(DriverContext *context, DWORD paperId, int slot);

// Runs a settings-file transfer on a named section of the driver INI: the
// section stands in for the cached printer name for the one call.
int ListSectionImport(DriverContext *context, LPCWSTR section, DWORD flags);
// Runs transfer(state) while the section name stands in for the context's
// cached printer name, which the settings-file transfers take as their
// section; the name is put back afterwards. 0 without a section.
int WithListSection(DriverContext *context, LPCWSTR section, int (*transfer)(void *state), void *state);
int ListSectionExport(DriverContext *context, LPCWSTR section, DWORD flags);
