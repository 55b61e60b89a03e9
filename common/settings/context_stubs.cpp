// Stand-ins for services that the context builder and the item store call
// and that are not in place yet. Each one does the least that lets a
// context build; the real implementation removes its stand-in from here.
#include <cstring>

#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/resolution_fallback.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "plat/spooler.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/names.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"
#include "data/item_descriptor.h"
#include "settings/checked_writes.h"
#include "settings/ini_access.h"
#include "settings/paths.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"
#include "storage/settings_files.h"
#include "storage/storage_keys.h"


// Settings files: a least transfer of the items a saved list moves (preset,
// quality, stamp, free-size and printer-level classes) under their key
// names in the section named by the cached printer name; no header.
namespace {
bool StandInSelected(const ItemRuntimeDescriptor &d, DWORD flags) {
  const WORD id = ItemId(d);
  if (flags & 0x80) return id >= 935 && id <= 939;
  if (flags & 0x200) return id >= 940 && id <= 944;
  if (flags & 0x100) return ItemIsPrinterLevel(id) || ItemIsCustomMedia(id);
  if (flags & 0x20) return (d.flags & kClassStampMask) != 0;
  if (flags & 0x10) return (d.flags & kClassQualityMask) != 0;
  if (flags & 0x4) return (d.flags & kClassPresetMask) != 0;
  return false;
}

int StandInTransfer(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context, bool read) {
  if (!context || !context->items || !path || path[0] == 0 || path[1] != u':') return 0;
  LPCWSTR section = GetPrinterNameCached(context);
  int result = 1;
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor *d = &context->items->rows[row];
    LPCWSTR key = ItemGetKeyName(context, ItemId(*d));
    if (!key || !StandInSelected(*d, flags)) continue;
    LPCWSTR savedKey = d->storageKey, savedSection = d->iniSection;
    d->storageKey = key;
    d->iniSection = section;
    BOOL ok = read ? ItemLoadFromIni(context, d, path, nullptr, nullptr)
                   : ItemStoreToIni(printer, context, d, path, nullptr, nullptr);
    d->storageKey = savedKey;
    d->iniSection = savedSection;
    if (!ok) result = 0;
  }
  return result;
}

LPWSTR BidiIniPath(DriverContext *context, LPWSTR path260) {
  return JoinSettingsDirPath(path260, 260, u"KT00C171.ini", context);
}
}  // namespace

int RstSaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return StandInTransfer(printer, path, flags, context, false);
}

int RstImportFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return StandInTransfer(printer, path, flags, context, true);
}

// The per-printer bidi INI copy: the switch, import and deletion of the
// printer's section, and the printer-data write test.
BOOL BidiIniFlagOn(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  return path[0] && IniGetInt(GetPrinterNameCached(context), u"BidiFlag", 0, path) != 0;
}

int BidiIniImport(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  return RstImportFile(context->printer, path, 0x100, context);
}

BOOL BidiDataWritable(DriverContext *context) {
  DWORD value = 0, type = 0, needed = 0;
  if (GetPrinterDataW(context->printer, const_cast<LPWSTR>(u"BidiFlag"), &type, reinterpret_cast<LPBYTE>(&value),
                      sizeof value, &needed) != ERROR_SUCCESS) {
    return FALSE;
  }
  return SetPrinterDataW(context->printer, const_cast<LPWSTR>(u"BidiFlag"), type, reinterpret_cast<LPBYTE>(&value),
                         needed) == ERROR_SUCCESS;
}

int BidiIniDeleteSection(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  if (path[0]) IniWriteString(GetPrinterNameCached(context), nullptr, nullptr, path);
  return 1;
}
