#include "exclude/api_ini.h"

#include "data/model_constants.h"
#include "data/template_context.h"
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

}  // namespace

bool ApiConvertName(LPCSTR name, LPWSTR buffer, int capacity) {
  if (!name || !name[0] || !buffer || capacity <= 0) return false;
  buffer[0] = 0;
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, buffer, capacity) <= 0) {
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
    if (GetSystemDirectoryW(system, kApiPathChars)) paths::Concat(directory, kApiPathChars, system, u"\\", nullptr);
  } else if (printer) {
    GetDriverDirectoryOf(printer, directory);
  }
  if (!paths::Concat(buffer, UINT(capacity), directory, name, nullptr)) buffer[0] = 0;
  return buffer;
}

LONG ApiGetLevelFromIni(LPCSTR printerName, LPCWSTR section, LPCWSTR key) {
  WCHAR name[kIniNameChars + 1] = {};
  HANDLE printer = nullptr;
  if (ApiConvertName(printerName, name, kIniNameChars + 1)) {
    if (!OpenPrinterW(name, &printer, nullptr)) printer = nullptr;
  }
  WCHAR path[kApiPathChars] = {};
  ApiCommonIniPath(printer, path, kApiPathChars);
  if (printer) ClosePrinter(printer);
  if (!path[0]) return -1;
  return LONG(GetPrivateProfileIntW(section, key, -1, path));
}

LONG ApiGetIniLevel(LPCSTR printerName) { return ApiGetLevelFromIni(printerName, u"VORNAPI", u"VORNAPIVer"); }

LONG ApiFeatureBits(HANDLE printer, LPCWSTR section, LPCWSTR key) {
  WCHAR path[kApiPathChars] = {};
  ApiCommonIniPath(printer, path, kApiPathChars);
  if (!path[0]) return 0;
  return LONG(GetPrivateProfileIntW(section, key, 0, path));
}
