// The device's default trays copied once into the document's tray items,
// guarded by the switch "BidiExFlag" in printer data or, for a printer that
// is not a server's, in KT00C171.ini.
#include <cstdio>

#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "storage/bidi_switches.h"
#include "storage/printer_data.h"
#include "ui/framework/export_services.h"
#include "ui/setup/bidi_ui.h"

namespace {

// Copies the device's default tray items into the document's tray items as long as the switch is
// off. The switch is read from the INI when that copy applies and from printer data otherwise, and
// BidiSetExFlagOn picks its target by the same test. BidiApplyTrayDefaults does not turn the
// switch on itself. The caller does so with BidiSetExFlagOn, and only after the copy, because the
// copy does nothing once the switch is on.
constexpr INT kAbsent = 7;  // read with this default: the key is not there

constexpr WORD kCoverDefTray = 10276, kMpDefTray = 10277, kChapterDefTray1 = 10278, kReverseCoverDefTray = 10288;
constexpr WORD kCoverInputTray = 125, kBackCoverInputTray = 127, kMpInputTray = 123, kReverseCoverInputTray = 408,
               kChapterTray = 1023;

LPWSTR BidiIniPath(DriverContext *context, LPWSTR path260) {
  path260[0] = 0;
  return JoinSettingsDirPath(path260, 260, BIDI_INI_NAME, context);
}

// Presence decides, not the value: a key holding 0 in the INI still overrules a 1 in printer data.
bool IniCopyApplies(DriverContext *context) {
  return DmGetServerClientMode(context) != 1 && BidiIniHasExFlag(context);
}

// The switch without the writability rule.
bool ExFlagStored(DriverContext *context) {
  if (IniCopyApplies(context)) return BidiIniExFlagOn(context) != FALSE;
  DWORD value = 0;
  // Only bit 0 counts here, so 3 reads as on and 2 as off, while in the INI 2 would be on. A
  // failed read is off.
  return PrnDataGetBidiExFlag(context->printer, &value) && (value & 1);
}

void BidiSetTrayDefault(DriverContext *context, WORD trayItem, WORD fromItem) {
  if (!ExFlagStored(context)) ItemSetValue(context, trayItem, WORD(ItemGetValue(context, fromItem)));
}

}  // namespace

BOOL PrnDataGetBidiFunc(HANDLE printer, BYTE *value) { return value && PrnDataGet(printer, value, 1, u"BidiFunc"); }

BOOL PrnDataGetBidiExFlag(HANDLE printer, DWORD *value) {
  return value && PrnDataGet(printer, value, 4, u"BidiExFlag");
}

BOOL PrnDataSetBidiExFlag(HANDLE printer, DWORD value) { return PrnDataSet(printer, &value, 4, u"BidiExFlag"); }

BOOL BidiIniHasExFlag(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  return path[0] && IniGetInt(GetPrinterNameCached(context), u"BidiExFlag", kAbsent, path) != UINT(kAbsent);
}

BOOL BidiIniExFlagOn(DriverContext *context) {
  WCHAR path[260];
  BidiIniPath(context, path);
  return path[0] && IniGetInt(GetPrinterNameCached(context), u"BidiExFlag", 0, path) != 0;
}

int BidiExFlagIsOn(DriverContext *context) {
  // Without a context the answer is "on", which makes callers skip the copy.
  if (!context) return 1;
  if (ExFlagStored(context)) return 1;
  // A user who cannot store the switch would get the defaults at every open.
  return BidiDataWritable(context) ? 0 : 1;
}

void BidiSetExFlagOn(DriverContext *context) {
  if (!context) return;
  // The INI is written only when it already has the key; otherwise the switch goes to printer
  // data.
  if (IniCopyApplies(context)) BidiIniSetExFlag(context, TRUE);
  else PrnDataSetBidiExFlag(context->printer, 1);
}

void BidiApplyTrayDefaults(DriverContext *context) {
  if (!context || BidiExFlagIsOn(context)) return;
  BidiSetTrayDefault(context, kCoverInputTray, kCoverDefTray);
  BidiSetTrayDefault(context, kBackCoverInputTray, kCoverDefTray);
  BidiSetTrayDefault(context, kMpInputTray, kMpDefTray);
  BidiSetTrayDefault(context, kReverseCoverInputTray, kReverseCoverDefTray);
  const DWORD chapter = DWORD(ItemGetValue(context, kChapterDefTray1));
  ItemSetValue(context, kChapterTray, chapter);
  LPCWSTR key = ItemGetKeyName(context, kChapterTray);
  LPCWSTR ini = GetDriverIniPath(context);
  // The item is already set at this point; without a key name or an INI path only the stored copy
  // is left out.
  if (!key || !key[0] || !ini || !ini[0]) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(chapter));
  WCHAR wide[16] = {};
  // Digits and a minus sign are ASCII, so widening each char is exact. The longest text,
  // "-2147483648", takes 11 of the 16 places, and the zeroed array supplies the terminator.
  for (int i = 0; text[i]; ++i) wide[i] = WCHAR(text[i]);
  IniWriteString(GetIniSectionName(context), key, wide, ini);
}
