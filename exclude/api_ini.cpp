/*
 * Locates the shipped defaults INI of a printer and reads integers from it. A level read converts
 * the ANSI name, opens the printer just long enough to form the path, and closes it before reading
 * the key. The latest level read is kept with change stamps, guarded by its own mutex, so that a
 * repeat can skip all this. Feature reads take a printer that is already open and are not kept.
 */
#include "exclude/api_ini.h"

#include <atomic>
#include <mutex>
#include <string>

#include "data/model_constants.h"
#include "data/template_context.h"
#include "plat/change_stamps.h"
#include "plat/codepage.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths_internal.h"
#include "plat/files.h"

namespace {

constexpr int kIniNameChars = 256;  // a printer name read for the level

LPCWSTR DefaultsIniName() { return CfgGetTemplateContext()->modelConstants->slot[kMcDefaultsIni].text; }

// The last key read for a printer, with what its reading looked at: the
// printer's and driver's spooler entries and the INI file. While none of
// them has changed (a write by another process moves a file's stamp) the
// same read gives the same value, without opening the printer again.
struct LevelRead {
  std::string printer;
  std::u16string section, key;
  LONG value = -1;
  // Owned by this record and replaced with each new read; null until the first one.
  plat::ChangeStamps *stamps = nullptr;
};
std::mutex gLevelLock;
LevelRead gLevelRead;
std::atomic<DWORD> gLevelReadsKept{0};

LONG ReadLevel(LPCSTR printerName, LPCWSTR section, LPCWSTR key) {
  WCHAR name[kIniNameChars + 1] = {};
  HANDLE printer = nullptr;
  if (ApiConvertName(printerName, name, kIniNameChars + 1)) {
    // A failed open does not end the read: a defaults name with a drive, or the Windows 9x system
    // directory, gives a path without a printer.
    if (!OpenPrinterW(name, &printer, nullptr)) printer = nullptr;
  }
  WCHAR path[kApiPathChars] = {};
  ApiCommonIniPath(printer, path, kApiPathChars);
  if (printer) ClosePrinter(printer);
  if (!path[0]) return -1;
  return LONG(GetPrivateProfileIntW(section, key, -1, path));
}

}  // namespace

bool ApiConvertName(LPCSTR name, LPWSTR buffer, int capacity) {
  if (!name || !name[0] || !buffer || capacity <= 0) return false;
  buffer[0] = 0;
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, buffer, capacity) <= 0) {
    // A failed conversion may leave part of the name behind, so the buffer is emptied again.
    buffer[0] = 0;
    return false;
  }
  return true;
}

LPWSTR ApiCommonIniPath(HANDLE printer, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return buffer;
  buffer[0] = 0;
  LPCWSTR name = DefaultsIniName();
  if (!name) return buffer;
  if (name[0] && name[1] == u':') {
    if (!paths::Concat(buffer, UINT(capacity), name, nullptr, nullptr)) buffer[0] = 0;
    return buffer;
  }
  WCHAR directory[kApiPathChars] = {};
  if (OsIsWin9x()) {
    WCHAR system[kApiPathChars] = {};
    // The system directory normally comes without a closing backslash, so one is added; the name
    // is appended directly below.
    if (GetSystemDirectoryW(system, kApiPathChars)) paths::Concat(directory, kApiPathChars, system, u"\\", nullptr);
  } else if (printer) {
    GetDriverDirectoryOf(printer, directory);
  }
  if (!paths::Concat(buffer, UINT(capacity), directory, name, nullptr)) buffer[0] = 0;
  return buffer;
}

LONG ApiGetLevelFromIni(LPCSTR printerName, LPCWSTR section, LPCWSTR key) {
  // Null arguments cannot be compared with the kept strings or stored in them, so they go past the
  // kept read.
  if (!printerName || !section || !key) return ReadLevel(printerName, section, key);
  std::lock_guard<std::mutex> hold(gLevelLock);
  LevelRead &last = gLevelRead;
  // The stamps are checked last, because they say something only about the same printer, section
  // and key. One read is kept, so alternating between two printers reads anew each time.
  if (last.stamps && last.printer == printerName && last.section == section && last.key == key &&
      plat::ChangeStampsUnchanged(last.stamps)) {
    gLevelReadsKept.fetch_add(1, std::memory_order_relaxed);
    return last.value;
  }
  plat::ChangeStampsFree(last.stamps);
  // The stamps must bracket the whole read, so that what it looks at is recorded with the value.
  last.stamps = plat::ChangeStampsStart();
  last.value = ReadLevel(printerName, section, key);
  plat::ChangeStampsStop(last.stamps);
  last.printer = printerName;
  last.section = section;
  last.key = key;
  return last.value;
}

DWORD ApiLevelReadsKept() { return gLevelReadsKept.load(std::memory_order_relaxed); }

LONG ApiGetIniLevel(LPCSTR printerName) { return ApiGetLevelFromIni(printerName, u"VORNAPI", u"VORNAPIVer"); }

LONG ApiFeatureBits(HANDLE printer, LPCWSTR section, LPCWSTR key) {
  WCHAR path[kApiPathChars] = {};
  ApiCommonIniPath(printer, path, kApiPathChars);
  if (!path[0]) return 0;
  // The default is 0 and not -1, which as a mask would show every feature as present.
  return LONG(GetPrivateProfileIntW(section, key, 0, path));
}
