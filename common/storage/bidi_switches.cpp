// The switches that remember a device answer: printer data on the spooler
// and the per-printer copy KT00C171.ini in the settings directory.
#include "storage/bidi_switches.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/mgmt_services.h"
#include "storage/printer_data.h"
#include "storage/settings_files.h"
#include "storage/storage_keys.h"

namespace {

// This code stores only 0 or 1 in the flag, so 7 cannot be one of its own values.
constexpr INT kNoFlag = 7;  // "BidiFlag" read with this default: absent

// The copy's path into a buffer of 260 characters; empty when there is none.
LPWSTR BidiIniPath(DriverContext *context, LPWSTR path260) {
  path260[0] = 0;
  return JoinSettingsDirPath(path260, 260, BIDI_INI_NAME, context);
}

// The copy's switches are written here, in a section named after the printer. Without a path
// nothing is written and the caller is not told. A null key with a null value removes the whole
// section.
void WriteSwitch(DriverContext *context, LPCWSTR key, LPCWSTR value) {
  WCHAR path[260];
  BidiIniPath(context, path);
  if (path[0]) IniWriteString(GetPrinterNameCached(context), key, value, path);
}

// Puts an item's value (or bit) back from a copy of the settings buffer.
void RestoreItem(DriverContext *context, const ItemRuntimeDescriptor *d, const BYTE *saved) {
  BYTE *current = ItemCurrentAddress(context, d);
  if (!current) return;
  // The copy has the same layout as the settings buffer, so the item's offset serves both: an item
  // 40 bytes into settings is read from saved + 40.
  const BYTE *from = saved + (current - context->settings);
  const DWORD type = ItemType(*d);
  if (ItemTypeIsBit(type)) {
    // Only the item's own bit is replaced. Bit index 10 gives byte 1 and mask 4, and the other
    // seven bits of that byte stay as they are.
    const DWORD bit = ItemTypeBitIndex(type);
    const BYTE mask = BYTE(1u << (bit % 8));
    BYTE &to = current[bit / 8];
    to = BYTE((to & ~mask) | (from[bit / 8] & mask));
  } else {
    std::memcpy(current, from, ItemSize(*d));
  }
}

// The copy lies in a folder every user may write, so only what a device
// answer writes is taken from it: locks, user codes, authentication and
// logging keep their values.
int ImportDeviceItems(LPCWSTR path, DriverContext *context) {
  if (!context || !context->settings || !context->items || !context->work || !path || !path[0]) return 0;
  const DWORD bytes = context->work->settingsBytes;
  auto *saved = static_cast<BYTE *>(ZeroAlloc(bytes));
  if (!saved) return 0;
  // The whole buffer is saved before the import, because unwanted items are sorted out only
  // afterwards. The loop below runs whatever the import returned, so a partial import is filtered
  // too.
  std::memcpy(saved, context->settings, bytes);
  const int result = RstImportFile(context->printer, path, RST_PRINTER_ITEMS, context);
  ItemRuntimeTable &table = *context->items;
  for (int row = 0; row < table.count; ++row) {
    const ItemRuntimeDescriptor *d = &table.rows[row];
    // An imported value stays only if its row passes both tests, the device area and the list of
    // device-answer items.
    if (ItemArea(*d) != kItemAreaDevice || !ItemIsBidiDeviceItem(ItemId(*d))) RestoreItem(context, d, saved);
  }
  GlobalFree(saved);
  return result;
}

}  // namespace

// --- Printer data ------------------------------------------------------------

BOOL BidiIniGetFlag(HANDLE printer, DWORD *value, DriverContext *) {
  return value && PrnDataGet(printer, value, 4, u"BidiFlag");
}

// Only bit 0 counts: 1 and 3 are on, 2 is off, and so is a flag that cannot be read.
// BidiIniFlagOn, for the copy, takes any nonzero number as on.
BOOL BidiDataFlagOn(HANDLE printer, DriverContext *context) {
  DWORD value = 0;
  return BidiIniGetFlag(printer, &value, context) && (value & 1);
}

BOOL BidiIniSetFlag(HANDLE printer, DWORD value, DriverContext *) {
  return PrnDataSet(printer, &value, 4, u"BidiFlag");
}

BOOL BidiIniSetFunc(HANDLE printer, DWORD value, DriverContext *) {
  const BYTE low = BYTE(value);
  return PrnDataSet(printer, &low, 1, u"BidiFunc");
}

// Write access is tested by writing back the value just read. If the flag cannot be read, the
// answer is FALSE and no write is tried.
BOOL BidiDataWritable(DriverContext *context) {
  if (!context) return FALSE;
  DWORD value = 0;
  return BidiIniGetFlag(context->printer, &value, context) && BidiIniSetFlag(context->printer, value, context);
}

BOOL PrnDataGetDurnelConnection(HANDLE printer, DWORD *value, DriverContext *) {
  return value && PrnDataGet(printer, value, 4, u"DurnelConnection");
}

// --- The per-printer copy ------------------------------------------------------

int BidiIniReadFunc(LPCWSTR path, DriverContext *context) {
  // A section without the key sets the function to 0, while an empty path leaves the current one
  // alone.
  if (path && path[0]) DmSetBidiFunc(context, IniGetInt(GetPrinterNameCached(context), u"BidiFunc", 0, path));
  return 1;
}

int BidiIniLoadFunc(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  return BidiIniReadFunc(path, context);
}

int BidiIniImport(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  const int result = ImportDeviceItems(path, context);
  BidiIniLoadFunc(context);
  return result;
}

int BidiIniImportFrom(LPCWSTR path, DriverContext *context) {
  const int result = ImportDeviceItems(path, context);
  BidiIniReadFunc(path, context);
  return result;
}

int BidiIniExport(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  if (!path[0]) return 0;
  const int result = RstSaveSettingsFile(context->printer, path, RST_PRINTER_ITEMS, context);
  BidiIniWriteFlag(context, TRUE);
  BidiIniWriteFunc(context, DmGetBidiFunc(context));
  BidiIniSetExFlag(context, TRUE);
  return result;
}

int BidiIniDeleteSection(DriverContext *context) {
  WriteSwitch(context, nullptr, nullptr);
  return 1;
}

BOOL BidiIniHasFlag(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  // A flag stored as 0 gives TRUE here, which separates it from a missing one; BidiIniFlagOn
  // treats both alike.
  return path[0] && IniGetInt(GetPrinterNameCached(context), u"BidiFlag", kNoFlag, path) != UINT(kNoFlag);
}

BOOL BidiIniFlagOn(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  return path[0] && IniGetInt(GetPrinterNameCached(context), u"BidiFlag", 0, path) != 0;
}

int BidiIniWriteFlag(DriverContext *context, BOOL on) {
  WriteSwitch(context, u"BidiFlag", on ? u"1" : u"0");
  return 1;
}

int BidiIniSetExFlag(DriverContext *context, BOOL on) {
  WriteSwitch(context, u"BidiExFlag", on ? u"1" : u"0");
  return 1;
}

int BidiIniWriteFunc(DriverContext *context, DWORD value) {
  // Three digits and the NUL fill the buffer, since the mask limits the number to 255. 207 gives
  // 2, then 207 / 10 % 10 = 0, then 7; 0 still writes one digit.
  WCHAR text[4];
  const unsigned low = value & 0xFF;
  int n = 0;
  if (low >= 100) text[n++] = WCHAR(u'0' + low / 100);
  if (low >= 10) text[n++] = WCHAR(u'0' + low / 10 % 10);
  text[n++] = WCHAR(u'0' + low % 10);
  text[n] = 0;
  WriteSwitch(context, u"BidiFunc", text);
  return 1;
}

// --- The server copy -----------------------------------------------------------

int BidiPresetRefresh(LPCWSTR path, const ServerSyncState *state, DriverContext *context) {
  if (!context || !context->work || !state || !path || !path[0]) return 1;
  // Without the flag in the server's section there is nothing to take over, so this printer's own
  // section is removed as well.
  if (IniGetInt(state->serverPrinterName, u"BidiFlag", kNoFlag, path) == UINT(kNoFlag)) {
    BidiIniDeleteSection(context);
    return 1;
  }
  WorkArea &w = *context->work;
  GetPrinterNameCached(context);  // the name to put back must be known first
  std::memcpy(w.savedPrinterName, w.printerName, sizeof w.savedPrinterName);
  // The import finds its section through GetPrinterNameCached, so the server's name stands in for
  // the printer's until it is copied back.
  std::memcpy(w.printerName, state->serverPrinterName, sizeof w.printerName);
  w.printerName[259] = 0;
  BidiIniImportFrom(path, context);
  std::memcpy(w.printerName, w.savedPrinterName, sizeof w.printerName);
  // The name must be restored before this call, or the section would be written under the server's
  // name.
  BidiIniExport(context);

  const DWORD one = 1;
  PrnDataSet(context->printer, &one, 4, u"PresetRefresh");
  LPCWSTR driverIni = GetDriverIniPath(context);
  if (driverIni && driverIni[0]) IniWriteString(GetPrinterNameCached(context), u"PresetRefresh", u"1", driverIni);
  return 1;
}
