// The locked copies of the stored watermarks: while the document defaults
// are locked, each watermark is kept in a section of its own in the
// per-printer settings INI, read back when a document selects it.
#include <cstring>

#include "model/hook_modules.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/pages/lock_module.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kItemWmId = 118;  // qdmWmID
constexpr WCHAR kLockSuffix[] = u"Lock";
constexpr int kIniPathChars = 260;

// "Stamp<n><language>Lock"; false when it does not fit.
bool SectionName(DriverContext *context, int n, LPWSTR section) {
  StampFormatSection(section, n, context);
  const int used = lstrlenW(section);
  if (used + 4 >= int(LIST_KEY_CHARS)) return false;
  std::memcpy(section + used, kLockSuffix, sizeof kLockSuffix);
  return true;
}

// A settings-file transfer names its section by the context's printer
// name: the section's name stands in for it during the transfer.
template <class Transfer>
void UnderSectionName(DriverContext *context, LPCWSTR section, Transfer &&transfer) {
  WorkArea &w = *context->work;
  GetPrinterNameCached(context);  // the name to put back must be known first
  std::memcpy(w.savedPrinterName, w.printerName, sizeof w.savedPrinterName);
  lstrcpynW(w.printerName, section, int(sizeof w.printerName / sizeof(WCHAR)));
  transfer();
  std::memcpy(w.printerName, w.savedPrinterName, sizeof w.printerName);
}

bool IniPath(DriverContext *context, LPWSTR path) {
  LPCWSTR ini = GetDriverIniPath(context);
  if (!ini || !ini[0]) return false;
  lstrcpynW(path, ini, kIniPathChars);
  return true;
}

}  // namespace

void LockStampSectionLoad(DriverContext *context, int n) {
  if (!context || !context->work) return;
  WCHAR section[LIST_KEY_CHARS], path[kIniPathChars];
  if (!SectionName(context, n, section) || !IniPath(context, path)) return;
  UnderSectionName(context, section, [&] { RstLoadSettingsFile(context->printer, path, RST_STAMP, context); });
  ItemSetByOptionId(context, kItemWmId, ULONG_PTR(n));
}

void LockStampSectionsWrite(DriverContext *context) {
  if (!context || !context->work) return;
  WCHAR section[LIST_KEY_CHARS], path[kIniPathChars];
  if (!IniPath(context, path)) return;
  const int count = StampGetCount(context);
  HistoryPush(context);
  for (int i = 0; i < count; ++i) {
    StampLoad(context, i);
    ItemSetByOptionId(context, kItemWmId, ULONG_PTR(i));
    if (SectionName(context, i, section))
      UnderSectionName(context, section, [&] { RstSaveSettingsFile(context->printer, path, RST_STAMP, context); });
  }
  HistoryPop(context, TRUE);
}

void LockStampSectionsDelete(DriverContext *context) {
  if (!context || !context->work) return;
  WCHAR section[LIST_KEY_CHARS], path[kIniPathChars];
  if (!IniPath(context, path)) return;
  const int count = StampGetCount(context);
  for (int i = 0; i < count; ++i)
    if (SectionName(context, i, section)) WritePrivateProfileSectionW(section, nullptr, path);
}
