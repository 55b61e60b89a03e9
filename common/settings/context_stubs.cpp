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


namespace {
LPWSTR BidiIniPath(DriverContext *context, LPWSTR path260) {
  return JoinSettingsDirPath(path260, 260, u"KT00C171.ini", context);
}
}  // namespace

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
