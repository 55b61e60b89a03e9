#include "ui/framework/ui_environment.h"

#include "data/ui_tables.h"
#include "plat/machine.h"
#include "settings/item_store.h"
#include "settings/language.h"

const FinisherCodeRow *ItemCharCodeFind(DriverContext *context) {
  const FinisherCodeRow *row = kFinisherCodeTable;
  for (; row->itemId != 0xFFFF; ++row)
    if (ItemGetValue(context, row->itemId) != 0) break;
  return row;
}

BOOL ItemCharCodeIs(WORD code, WCHAR flag) {
  for (const FinisherCodeRow *row = kFinisherCodeTable; row->itemId != 0xFFFF; ++row) {
    WORD listed = flag == u' ' ? row->codeB : row->codeA;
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

WORD LanguageFromLcid(DWORD lcid) { return LanguageFromLcidParts(WORD(lcid & 0x3FF), WORD((lcid >> 10) & 0x3F)); }

WORD LanguageFromLcidParts(WORD primary, WORD subLanguage) {
  for (const LanguageRow *row = CfgGetLanguageTable(); row->id != LANGUAGE_TABLE_END; ++row) {
    if (row->primaryLang != primary) continue;
    if (subLanguage != 0 && (row->subLang == 0 || row->subLang != subLanguage)) continue;
    return row->id;
  }
  return 0xFFFF;
}

WORD LanguageToWindowsPrimaryId(DWORD languageId) { return LanguageToWindowsLangId(languageId, nullptr); }
