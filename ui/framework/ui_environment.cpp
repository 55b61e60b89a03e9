/*
 * Answers small read-only questions from static tables, the Windows version, the host process and
 * the printer. Table searches run until an end row, so each table must keep its end mark. Locale
 * lookups narrow step by step, from the user's locale to an LCID and then to its two language
 * parts. Failed system calls generally end in a plain negative answer rather than an error code.
 */
#include "ui/framework/ui_environment.h"

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/ui_tables.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/spooler_query.h"

namespace {

constexpr DWORD kPathChars = 260;

// Major 5, minor 0 and the service pack; false when the call fails.
bool Win2000ServicePack(WORD *servicePack) {
  // The size must be set before the call, as GetVersionExW uses it to recognise the extended
  // structure that carries the service pack.
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info) || info.dwMajorVersion != 5 || info.dwMinorVersion != 0) return false;
  *servicePack = info.wServicePackMajor;
  return true;
}

}  // namespace

// Never returns null: when no item is set the result is the end row, so callers must check for
// itemId 0xFFFF.
const FinisherCodeRow *ItemCharCodeFind(DriverContext *context) {
  const FinisherCodeRow *row = kFinisherCodeTable;
  for (; row->itemId != 0xFFFF; ++row)
    if (ItemGetValue(context, row->itemId) != 0) break;
  return row;
}

BOOL ItemCharCodeIs(WORD code, WCHAR flag) {
  for (const FinisherCodeRow *row = kFinisherCodeTable; row->itemId != 0xFFFF; ++row) {
    WORD listed = flag == u' ' ? row->codeB : row->codeA;
    // Rows without a code in the chosen column are skipped, so asking for kFinisherCodeNone itself
    // never matches.
    if (listed != kFinisherCodeNone && listed == code) return TRUE;
  }
  return FALSE;
}

const NupRow *TrayPairTableGet(int *count) {
  if (count) *count = kNupRows;
  return kNupTable;
}

BOOL PageIsSheetable(WORD pageId) { return pageId != 1020 && pageId != 1025; }

WORD LanguageFromUserLocale() { return LanguageFromLcid(GetUserDefaultLCID()); }

// An LCID holds the primary language in its low 10 bits and the sublanguage in the next 6: 0x0409
// splits into 9 and 1. Sort bits above them are dropped.
WORD LanguageFromLcid(DWORD lcid) { return LanguageFromLcidParts(WORD(lcid & 0x3FF), WORD((lcid >> 10) & 0x3F)); }

WORD LanguageFromLcidParts(WORD primary, WORD subLanguage) {
  for (const LanguageRow *row = CfgGetLanguageTable(); row->id != LANGUAGE_TABLE_END; ++row) {
    if (row->primaryLang != primary) continue;
    // Sublanguage 0 takes the first row of the primary language. Any other value needs an exact
    // match, and a row with subLang 0 does not serve as a fallback.
    if (subLanguage != 0 && (row->subLang == 0 || row->subLang != subLanguage)) continue;
    return row->id;
  }
  return 0xFFFF;
}

WORD LanguageToWindowsPrimaryId(DWORD languageId) { return LanguageToWindowsLangId(languageId, nullptr); }

const HelpTopicRow *UiGetHelpTopicTable() { return kHelpTopicRows; }
const CellSizeRow *UiGetControlSizeTable() { return kCellSizeTable; }
const PictureRow *UiGetPictureLayoutTable(DWORD) { return kPictureTable; }
const OptionRule *OptionRuleTableGet() { return kOptionRuleTable; }

BOOL EnvIsExplorerHost() {
  WCHAR host[kPathChars + 1] = {};
  WCHAR shell[kPathChars + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, host, kPathChars);
  // A count that reaches the buffer size means the path was cut, and a cut path cannot be
  // compared.
  if (n == 0 || n >= kPathChars) return FALSE;
  JoinWindowsDirPath(shell, kPathChars, u"explorer.exe");
  return shell[0] && lstrcmpiW(host, shell) == 0 ? TRUE : FALSE;
}

BOOL OsIsWin2000PreSp4() {
  WORD servicePack = 0;
  // When the version is not 5.0 or cannot be read, both this test and the one for service pack 4
  // say FALSE.
  return Win2000ServicePack(&servicePack) && servicePack < 4 ? TRUE : FALSE;
}

BOOL OsIsWin2000Sp4() {
  WORD servicePack = 0;
  return Win2000ServicePack(&servicePack) && servicePack == 4 ? TRUE : FALSE;
}

BOOL PrnIsLocalQueue(HANDLE printer) { return PrnQueryOnServer(printer) ? FALSE : TRUE; }

BOOL PrnInfoIsConnection(const PRINTER_INFO_2W *info) { return info && info->pServerName ? TRUE : FALSE; }

BOOL PrnAdminChangeIsSet(HANDLE printer, DWORD *value) {
  DWORD local = 0, type = 0, needed = 0;
  // The caller's variable is optional; it is zeroed first and again on failure, so it never keeps
  // a stale or partial value.
  DWORD *out = value ? value : &local;
  *out = 0;
  const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"AdminChange"), &type, reinterpret_cast<BYTE *>(out),
                                   sizeof(DWORD), &needed);
  // A value of another size is not the flag.
  if (rc != ERROR_SUCCESS || needed != sizeof(DWORD)) {
    *out = 0;
    return FALSE;
  }
  return *out != 0 ? TRUE : FALSE;
}

BOOL UiModelFlag0(DriverContext *context) {
  // Without model constants the flag reads as clear.
  if (!context || !context->constants) return FALSE;
  return (DWORD(context->constants->slot[kMcLastSlot].value) & 1) ? TRUE : FALSE;
}
