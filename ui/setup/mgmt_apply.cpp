// The downloaded configuration taken over when a sheet opens: the lists of
// the server's settings INI merged into the local one, the listed preset
// and quality-set files imported, and the bidi INI handed to its refresh.
#include <cstdio>
#include <cstring>

#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/mgmt_services.h"
#include "storage/saved_lists.h"
#include "ui/framework/export_services.h"
#include "ui/setup/mgmt_sync.h"
#include "ui/setup/setup_services.h"
#include "ui/setup/presets.h"
#include "ui/setup/upgrade_check.h"

namespace {

constexpr DWORD kValueChars = 1025;
constexpr int kMaxPresets = 16, kMaxQualitySets = 8;
constexpr int kMaxStamps = 32;  // the stamp list's length
constexpr DWORD kImportPreset = 0x8004, kImportQuality = 16;

constexpr WORD kFreeSizeItems[] = {935, 936, 937, 938, 939};
// In the order the server's sections are copied.
constexpr WORD kStampItems[] = {117, 955, 956, 957, 958, 959, 960, 961, 962, 963, 964, 118, 965, 966,
                                967, 968, 969, 970, 971, 972, 949, 950, 951, 952, 953, 1110, 1127};
static_assert(sizeof kStampItems / sizeof kStampItems[0] == 27);

struct Inis {
  LPCWSTR from;  // the downloaded copy
  LPCWSTR to;    // the local per-printer INI
};

void Format(LPWSTR out, const char *format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  int i = 0;
  for (; text[i] && i < 63; ++i) out[i] = WCHAR(text[i]);
  out[i] = 0;
}

bool SameText(LPCWSTR a, LPCWSTR b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Each write rewrites the whole file: a key that already holds the value
// is left alone.
void CopyKey(const Inis &inis, LPCWSTR fromSection, LPCWSTR toSection, LPCWSTR key, bool skipEmpty, LPWSTR value) {
  if (!key || !key[0]) return;
  IniGetString(fromSection, key, u"", value, kValueChars, inis.from);
  if (skipEmpty && !value[0]) return;
  WCHAR held[kValueChars];
  IniGetString(toSection, key, u"\x01", held, kValueChars, inis.to);
  if (SameText(held, value)) return;
  IniWriteString(toSection, key, value, inis.to);
}

// The sections of a language list: its count and per slot "RstVersion"
// (when set) and the items' keys.
void CopyLanguageList(DriverContext *context, const Inis &inis, LPCWSTR countKey, int bound, const WORD *items,
                      int itemCount, LPWSTR (*sectionOf)(LPWSTR, int, DriverContext *), LPWSTR value) {
  LPCWSTR language = GetLanguageCodeCached(context);
  CopyKey(inis, language, language, countKey, false, value);
  UINT count = IniGetInt(language, countKey, 0, inis.from);
  if (count > UINT(bound)) count = UINT(bound);
  for (UINT i = 0; i < count; ++i) {
    WCHAR section[LIST_KEY_CHARS];
    sectionOf(section, int(i), context);
    CopyKey(inis, section, section, u"RstVersion", true, value);
    for (int k = 0; k < itemCount; ++k) CopyKey(inis, section, section, ItemGetKeyName(context, items[k]), false, value);
  }
}

// <work directory><last component of value, backslash included>.
bool RewrittenPath(LPCWSTR work, LPCWSTR value, LPWSTR path260) {
  LPCWSTR name = MgmtListFileName(value);
  return name && paths::Concat(path260, 260, work, name - 1, nullptr);
}

// The server printer's list into the printer's section; the count written
// is that of the entries merged.
void MergeList(DriverContext *context, const Inis &inis, LPCWSTR serverSection, LPCWSTR work, const char *countKey,
               int bound, const char *const *keys, int keyCount, LPWSTR value) {
  LPCWSTR section = GetIniSectionName(context);
  WCHAR key[64];
  Format(key, countKey, 0);
  UINT count = IniGetInt(serverSection, key, 0, inis.from);
  if (count > UINT(bound)) count = UINT(bound);
  UINT merged = 0;
  for (; merged < count; ++merged) {
    WCHAR path[260];
    Format(key, keys[0], int(merged));
    IniGetString(serverSection, key, u"", value, kValueChars, inis.from);
    if (!RewrittenPath(work, value, path)) break;
    IniWriteString(section, key, path, inis.to);
    for (int k = 1; k < keyCount; ++k) {
      Format(key, keys[k], int(merged));
      CopyKey(inis, serverSection, section, key, false, value);
    }
  }
  Format(key, countKey, 0);
  WCHAR text[16];
  Format(text, "%d", int(merged));
  IniWriteString(section, key, text, inis.to);
}

// Each listed file of the local list, loaded from the printer's folder
// under the server printer's name and saved back to its entry.
void ImportList(MgmtApiTable *table, DriverContext *context, LPCWSTR folder, int count, bool presets) {
  WorkArea &w = *context->work;
  HistoryPush(context);
  for (int i = 0; i < count; ++i) {
    WCHAR key[LIST_KEY_CHARS], value[260] = {}, file[260];
    if (presets) PresetFormatKey(key, i, 0);
    else QualityFormatKey(key, i);
    IniGetString(GetIniSectionName(context), key, u"", value, 260, GetDriverIniPath(context));
    LPCWSTR name = MgmtListFileName(value);
    if (!name || !paths::Concat(file, 260, folder, name - 1, nullptr)) break;
    GetPrinterNameCached(context);  // the name to put back must be known first
    std::memcpy(w.savedPrinterName, w.printerName, sizeof w.savedPrinterName);
    std::memcpy(w.printerName, table->serverPrinterWide, sizeof w.printerName);
    w.printerName[259] = 0;
    RstLoadSettingsFile(context->printer, file, presets ? kImportPreset : kImportQuality, context);
    std::memcpy(w.printerName, w.savedPrinterName, sizeof w.printerName);
    if (presets) PresetSaveFileAt(context, i);
    else QualityListSave(context, i);
  }
  HistoryPop(context, TRUE);
}

}  // namespace

int MgmtApplyServerIni(MgmtApiTable *table, DriverContext *context) {
  if (!table || !context || !context->work) return 0;
  WCHAR local[260], work[260], workIni[260], downloaded[260], folder[260];
  LPCWSTR ini = GetDriverIniPath(context);
  if (!ini || paths::CopyOut(local, 260, ini) == 0) return 0;
  const UINT workLength = GetWorkDirectory(work, 260, context);
  if (workLength == 0 || workLength >= 260) return 0;
  // The printer's INI in the work directory itself is the downloaded one's
  // twin: nothing to merge.
  if (!paths::Concat(workIni, 260, work, u"\\", PathFileNamePart(local))) return 0;
  if (paths::StartsWithNoCase(local, workIni) && paths::Length(local) == paths::Length(workIni)) return 0;
  if (!MgmtDownloadedIniPath(context, downloaded) || !MgmtLocalPrinterFolder(context, folder)) return 0;
  auto *value = static_cast<LPWSTR>(ZeroAlloc(kValueChars * sizeof(WCHAR)));
  if (!value) return 0;
  const Inis inis{downloaded, local};
  CopyLanguageList(context, inis, u"FreeSizeCount", FREE_SIZE_SLOTS, kFreeSizeItems, 5, FreeSizeFormatSection, value);
  CopyLanguageList(context, inis, u"StampCount", kMaxStamps, kStampItems, 27, StampFormatSection, value);
  static const char *const kPresetKeys[] = {"PresetList%d", "PresetList%dName", "PresetList%dComment"};
  static const char *const kQualityKeys[] = {"QualityList%d", "QualityList%dName"};
  MergeList(context, inis, table->serverPrinterWide, work, "Count", kMaxPresets, kPresetKeys, 3, value);
  MergeList(context, inis, table->serverPrinterWide, work, "QualityCount", kMaxQualitySets, kQualityKeys, 2, value);
  GlobalFree(value);
  ImportList(table, context, folder, PresetGetCount(context) < kMaxPresets ? PresetGetCount(context) : kMaxPresets,
             true);
  ImportList(table, context, folder,
             QualityGetCount(context) < kMaxQualitySets ? QualityGetCount(context) : kMaxQualitySets, false);
  return 1;
}

int MgmtRunFileCallbacks(MgmtApiTable *table, DriverContext *context) {
  WCHAR destination[260], path[260];
  if (!table || !MgmtComponentDestination(context, MGMT_BIDI_INI, destination) || !MgmtLocalPath(destination, path))
    return 0;
  ServerSyncState state{};
  std::memcpy(state.serverPrinterName, table->serverPrinterWide, sizeof state.serverPrinterName);
  return BidiPresetRefresh(path, &state, context);
}

int MgmtSyncFromServer(DriverContext *context) {
  if (!context) return 0;
  WORD state = 0;
  if (!InstUserCopyState(context->printer, &state, nullptr)) return 0;
  if (!(state == 0 || (state == 1 && InstUpgradeCheck(context->printer, 0, nullptr) == 1))) return 0;
  if (MgmtConnectionState(context) != 1) return 0;
  DWORD durnel = 0;
  if (!PrnDataGetDurnelIni(context->printer, &durnel) || durnel != 1) return 0;
  MgmtOperation op;
  int result = 0;
  WCHAR downloaded[260];
  if (MgmtStart(&op, context) && MgmtDownloadedIniPath(context, downloaded) &&
      IniGetInt(u"durnel", u"DurnelFlg", 0, downloaded) == 1 && MgmtApplyServerIni(op.table, context)) {
    MgmtRunFileCallbacks(op.table, context);
    PrnDataSetDurnelIni(context->printer, 2);
    IniWriteString(u"durnel", u"DurnelFlg", u"2", downloaded);
    result = 1;
  }
  MgmtEnd(&op);
  return result;
}
