// Setting 1 of the application interface: a settings file imported into
// the handle's settings (set), or only described (get: its preset name and
// comment, the settings left as they were).
#include <cstring>

#include "exclude/api_devmode.h"
#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "plat/codepage.h"
#include "plat/profile_ini.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/settings_history.h"
#include "storage/item_persistence.h"
#include "storage/settings_files.h"

namespace {

constexpr LONG kSize = 824;
constexpr DWORD kPathOffset = 4, kPathBytes = 260;
constexpr DWORD kNameOffset = 264, kNameBytes = 37;
constexpr DWORD kCommentOffset = 301, kCommentBytes = 513;
constexpr WORD kItemPrnMethod = 209;
constexpr DWORD kImportDescribe = 0x8000;
// The job-control values refreshed after an import, in this order.
constexpr DWORD kJobControlFlags[] = {1, 2, 4, 8, 16, 128, 2048};

// The caller's path as UTF-16: absolute and naming a file that opens, else
// error 10. A field with no terminator is refused as too long.
bool CallerPath(DriverContext *context, const void *structure, char16_t (&path)[kPathBytes + 1]) {
  std::memset(path, 0, sizeof path);
  const LONG length = ApiFieldText(structure, kPathOffset, kPathBytes);
  if (length > 0)
    MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, ApiFieldPtr(structure, kPathOffset), int(length), path, kPathBytes);
  if (length > 0 && PathIsAbsolute(path) && FileExists(path)) return true;
  ApiStoreError(context, VORN_API_FILE);
  return false;
}

}  // namespace

LONG ApiSetImport(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const ULONG_PTR method = ItemGetValue(context, kItemPrnMethod);
  if (method == 3 || method == 5 || method == 7) return 0;
  char16_t path[kPathBytes + 1];
  if (!CallerPath(context, structure, path)) return 0;
  if (AnyLockActive(context) && !RstLockedItemsMatch(context, path, GetIniSectionName(context), 0)) return 0;
  // The chapter items come from the file, not from a later load over them.
  if (context->work) context->work->chaptersLoaded = 1;
  RstImportFile(context->printer, path, 0, context);
  ApiMarginResetIfOff(context);
  for (DWORD flag : kJobControlFlags) JobControlFetchValues(context, flag);
  if (LastImportStatus(context) == 1) {
    ApiStoreError(context, VORN_API_IMPORT);
    return 0;
  }
  ItemsStoreAreas3And1(context->printer, context);
  return 1;
}

LONG ApiVerifyImport(DriverContext *, DWORD, void *, BYTE *, DWORD) { return 1; }

LONG ApiGetImport(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return kSize;
  char16_t path[kPathBytes + 1];
  if (!CallerPath(context, structure, path)) return -1;
  HistoryPush(context);
  RstImportFile(context->printer, path, kImportDescribe, context);
  const bool failed = LastImportStatus(context) == 1;
  HistoryPop(context, TRUE);
  if (failed) {
    ApiStoreError(context, VORN_API_IMPORT);
    return -1;
  }
  ApiIniTextInto(context, path, u"wdmPresetName", structure, kNameOffset, kNameBytes);
  ApiIniTextInto(context, path, u"wdmPresetComment", structure, kCommentOffset, kCommentBytes);
  ApiCommentLineBreaks(static_cast<char *>(structure) + kCommentOffset, kCommentBytes);
  return kSize;
}
