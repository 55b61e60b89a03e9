// Small questions of the user interface: its static tables and the
// language of the user's locale.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct FinisherCodeRow;
struct NupRow;

// The first installed-finisher row whose item is non-zero, or the end row.
const FinisherCodeRow *ItemCharCodeFind(DriverContext *context);
// True when the code is listed: in column B for a blank flag character,
// else in column A.
BOOL ItemCharCodeIs(WORD code, WCHAR flag);
// The N-up table; its row count through the optional out-parameter.
const NupRow *TrayPairTableGet(int *count);
// False for the pages 1020 and 1025.
BOOL PageIsSheetable(WORD pageId);

// Driver language ids of Windows locales; 0xFFFF when none is listed.
WORD LanguageFromUserLocale();
WORD LanguageFromLcid(DWORD lcid);
WORD LanguageFromLcidParts(WORD primary, WORD subLanguage);
WORD LanguageToWindowsPrimaryId(DWORD languageId);
