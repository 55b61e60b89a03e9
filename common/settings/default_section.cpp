// The default section: the settings a printer starts from, kept in its
// settings INI beside the administrator's locked copy in printer data. The
// settings-file transfer always works on the section named by the cached
// printer name, so the section's name is put there for one transfer.
#include "settings/default_section.h"

#include <cstring>
#include <string>

#include "plat/memory.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/lock_data.h"
#include "storage/settings_files.h"

namespace {
constexpr WORD kItemMachineId = 35;  // qdmMachineID: present in every default section
constexpr char16_t kSuffix[] = u".DefaultSection";

// The section name for the context's printer; false when it does not fit.
bool SectionName(DriverContext *context, LPWSTR name260) {
  LPCWSTR printer = GetPrinterNameCached(context);
  const size_t n = printer ? std::char_traits<char16_t>::length(printer) : 0;
  const size_t suffix = std::char_traits<char16_t>::length(kSuffix);
  // The suffix has 15 characters and the terminator takes one more, so a printer name of 244 just
  // fits (244 + 15 + 1 = 260) and one of 245 is refused. A null or empty name leaves the suffix
  // alone as the section name.
  if (n + suffix + 1 > 260) return false;
  if (n) std::memcpy(name260, printer, n * sizeof(WCHAR));
  std::memcpy(name260 + n, kSuffix, (suffix + 1) * sizeof(WCHAR));
  return true;
}

BOOL Transfer(DriverContext *context, bool load) {
  if (!context || !context->work || !context->items) return FALSE;
  WCHAR section[260];
  if (!SectionName(context, section)) return FALSE;
  LPCWSTR ini = GetDriverIniPath(context);
  if (!ini || !ini[0]) return FALSE;
  WCHAR path[260];
  std::memcpy(path, ini, sizeof path);
  path[259] = 0;
  // A load must find a non-empty value under this key before it touches the settings; the value
  // itself is not compared with anything. A save skips the test, so it can write a section that
  // does not exist yet.
  if (load) {
    LPCWSTR key = ItemGetKeyName(context, kItemMachineId);
    WCHAR value[16] = {};
    if (!key || !IniGetString(section, key, u"", value, 16, path) || !value[0]) return FALSE;
  }
  WorkArea *work = context->work;
  // Section name and path are worked out before the swap, since the section name is built from the
  // cached printer name. Nothing may return between the swap and the restore, or the context would
  // keep the section's name as its printer name.
  WCHAR saved[260];
  std::memcpy(saved, work->printerName, sizeof saved);
  std::memcpy(work->printerName, section, sizeof section);
  RstTransferSection(context->printer, path, load ? RST_READ : RST_WRITE, context);
  std::memcpy(work->printerName, saved, sizeof saved);
  const DWORD flags = load ? (RST_READ | RST_PRINTER_VARIANT) : (RST_WRITE | RST_PRINTER_VARIANT);
  // These calls are handed the section name, so they can run with the real printer name back in
  // place.
  RstTransferItemRange(path, flags, context, section, 10001, 10434);
  RstTransferItemRange(path, flags, context, section, 1494, 1584);
  return TRUE;
}
}  // namespace

BOOL DefaultSectionLoad(DriverContext *context) { return Transfer(context, true); }

BOOL DefaultSectionSave(DriverContext *context) { return Transfer(context, false); }

void ItemsRecheckRange(DriverContext *context, WORD firstId, WORD lastId) {
  if (!context) return;
  // The counter is wider than WORD so that a lastId of 65535 still ends the loop. Ids without a
  // descriptor are skipped, so a range may have gaps.
  for (DWORD id = firstId; id <= lastId; ++id) {
    if (!ItemFindDescriptor(context, WORD(id))) continue;
    ItemSetChecked(WORD(id), ItemGetValue(context, WORD(id)), context);
  }
}

// The current settings serve as the working buffer here, so they are set aside first and put back
// last.
int LockDefaultsRebuild(DriverContext *context) {
  if (!context || !context->work || !context->work->lockedCopy || !context->settings) return 0;
  const DWORD bytes = context->work->settingsBytes;
  BYTE *kept = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, bytes));
  if (!kept) return 0;
  std::memcpy(kept, context->settings, bytes);
  // An existing section wins over the locked copy; only without one are the locked values taken
  // and rechecked.
  if (!DefaultSectionLoad(context)) {
    LockDefaultDataLoad(context->printer, context);
    std::memcpy(context->settings, context->work->lockedCopy, bytes);
    ItemsRecheckRange(context, 35, 716);
    ItemsRecheckRange(context, 10001, 10434);
    ItemsRecheckRange(context, 1494, 1584);
  }
  // Both branches meet here with the result in the settings. The export must come before the kept
  // bytes return, because it writes out the current settings.
  std::memcpy(context->work->lockedCopy, context->settings, bytes);
  LockDefaultDataStore(context->printer, context);
  DefaultSectionSave(context);
  std::memcpy(context->settings, kept, bytes);
  GlobalFree(kept);
  return 1;
}
