// Small questions of the user interface: its static tables and the
// language of the user's locale.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct CellSizeRow;
struct FinisherCodeRow;
struct HelpTopicRow;
struct HotSpotRow;
struct NupRow;
struct OptionRule;
struct PictureRow;
struct PRINTER_INFO_2W;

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

// The static tables that the pages read (the hot-spot lists take the model
// number and ignore it).
const HelpTopicRow *UiGetHelpTopicTable();
const CellSizeRow *UiGetControlSizeTable();
const PictureRow *UiGetPictureLayoutTable(DWORD unused);
// The option dialog's fix-up rules, ended by a row with key 0.
const OptionRule *OptionRuleTableGet();
const HotSpotRow *OptionTableGet2(DWORD unused);
const HotSpotRow *OptionTableGet3(DWORD unused);

// The host process is the shell ("explorer.exe" in the Windows directory).
BOOL EnvIsExplorerHost();
// Version 5.0 before / at its fourth service pack.
BOOL OsIsWin2000PreSp4();
BOOL OsIsWin2000Sp4();
// The queue lives on this machine / the record names a server.
BOOL PrnIsLocalQueue(HANDLE printer);
BOOL PrnInfoIsConnection(const PRINTER_INFO_2W *info);
// The 4-byte printer data "AdminChange" reads and is non-zero.
BOOL PrnAdminChangeIsSet(HANDLE printer, DWORD *value);
// Bit 0 of the model's last constant: the help is HTML help.
BOOL UiModelFlag0(DriverContext *context);
