// A queue whose name is not the one its settings were made under (renamed,
// copied, or never stored) gets its settings brought to the current name.
#include <cstring>

#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_context.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/install_defaults.h"
#include "ui/setup/list_seeding.h"
#include "ui/setup/printer_init.h"
#include "ui/setup/batch_install.h"

namespace {

// Moves a queue's settings to its current name when the stored name differs or cannot be read.
// InstFollowRename leaves server connections and client queues alone, rewrites paths, bidi
// switches, lists and defaults under the new name, and stores that name last.
constexpr DWORD kClientNameBytes = 520;
constexpr DWORD kStoredNameChars = 261;  // 522 bytes
constexpr DWORD kBidiSectionChars = 30720;
constexpr DWORD kCommonRstOnRename = 0x10;

// The bidi switches of the old name, kept under the new one.
void CopyBidiSection(DriverContext *context, LPCWSTR oldName, LPCWSTR newName) {
  if (!oldName[0]) return;
  WCHAR folder[MAX_PATH + 1] = {};
  if (!GetSettingsDirectory(folder, MAX_PATH, context)) return;
  const WString ini = WString(folder) + u"\\" + BIDI_INI_NAME;
  WString lines(kBidiSectionChars, u'\0');
  const DWORD n = GetPrivateProfileSectionW(oldName, lines.data(), kBidiSectionChars, ini.c_str());
  // Windows returns the size less 2 when the section was cut, here 30718; such a section is not
  // copied at all rather than in part.
  if (n == 0 || n >= kBidiSectionChars - 2) return;
  WritePrivateProfileSectionW(newName, lines.c_str(), ini.c_str());
}

}  // namespace

int PrnIsClientQueue(DriverContext *context) {
  if (!context) return 0;
  BYTE value[kClientNameBytes + 2] = {};
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(context->printer, const_cast<LPWSTR>(u"ClientName"), &type, value, kClientNameBytes,
                      &needed) != ERROR_SUCCESS)
    return 0;
  // The size is in bytes: an empty string is just its two-byte terminator, both zero, and counts
  // as no client name.
  return needed >= 2 && (value[0] || value[1]) ? 1 : 0;
}

int InstFollowRename(DriverContext *context) {
  if (!context || !context->work) return 0;
  if (PrnIsOnServer(context) || PrnIsClientQueue(context)) return 0;
  HANDLE printer = context->printer;
  const WString current = GetPrinterNameCached(context);
  WCHAR stored[kStoredNameChars] = {};
  const bool read = PrnReadStoredPrinterName(printer, stored, context) != 0;
  if (read && plat::EqualNoCase(stored, current)) return 0;
  // An empty old name makes CopyBidiSection return at once, as there is no section to copy from.
  if (!read) stored[0] = 0;
  // The machine-wide settings, not a user's copy, follow the name.
  const DWORD kind = context->work->kind;
  // No step before the restore below returns early, so the added flag cannot outlast the rewrite.
  context->work->kind |= UI_KIND_SPOOLER_SETUP;
  SettingsWriteDefaultPaths(context, 0, nullptr);
  CopyBidiSection(context, stored, current.c_str());
  InstApplyCommonDefaultRst(kCommonRstOnRename, -1, context);
  InstSeedUserLists(context);
  InstDefaultsWrite(current.c_str(), context);
  context->work->kind = kind;
  // A failed stamp leaves the old name stored, so the next call sees the difference again and
  // repeats the work.
  if (InstStampTime(printer, 1, 0) != 1) return 0;
  PrnStorePrinterName(printer);
  PrnStoreDriverName(printer);
  return 1;
}
