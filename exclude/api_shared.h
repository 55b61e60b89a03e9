// Routines that the capability and setting handlers share: small tables,
// availability tests against the data file's rules, the value and name
// lists of pick-one keywords, settings copies for roll-back, the paper and
// margin steps, terminal-server tests, file and font checks and the
// colour-profile list.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// --- Tables ----------------------------------------------------------------
struct ApiFunctionSwitchRow {
  DWORD settingId;
  WORD itemId;
  WORD zero;
  DWORD extra;
};
struct ApiStampColorRow {
  BYTE index, red, green, blue;
};
struct QualityCompanionRow {
  WORD pageId, controlId, item, text, lineArt, image;
};

// The row's item in the low 16 bits, 0 when the setting is not listed.
DWORD ApiFunctionSwitchFind(DWORD settingId, const ApiFunctionSwitchRow **row);
const ApiFunctionSwitchRow *ApiFunctionSwitchTable(int *count);
const DWORD *ApiCapability30Values(int *count);
const ApiStampColorRow *ApiStampColorFind(BYTE index);
const LONG *ApiTraySourceTable(int *count);
const QualityCompanionRow *QualityCompanionTable(int *count);

// --- Availability ----------------------------------------------------------
int ItemAvailable(DriverContext *context, WORD itemId, WORD optionId, DWORD flags);
int ApiItemOffered(DriverContext *context, WORD itemId);
int ApiItemOfferedInGroup(DriverContext *context, WORD itemId, WORD pageId);
int ApiGroupOptionAvailable(DriverContext *context, WORD pageId, WORD controlKey, DWORD flags);
LONG ApiOptionIdForValue(DriverContext *context, WORD itemId, LONG apiNumber);

// --- Value and name lists of a pick-one keyword -----------------------------
LONG ApiOptionValuesWork(DriverContext *context, SHORT *values, WORD itemId, DWORD filter);
LONG ApiOptionValuesAll(DriverContext *context, SHORT *values, WORD itemId);
LONG ApiOptionNamesWork(DriverContext *context, LPWSTR slots, DWORD slotChars, WORD itemId, DWORD filter);
LONG ApiOptionNamesAll(DriverContext *context, LPWSTR slots, DWORD slotChars, WORD itemId);

// --- Copies for roll-back (zeroed when freed) --------------------------------
BYTE *ApiSaveDevmodeCopy(DriverContext *context);
void ApiRestoreDevmodeCopy(DriverContext *context, BYTE *copy, BOOL restore);
BYTE *ApiSaveWorkSettings(DriverContext *context);
void ApiRestoreWorkSettings(DriverContext *context, BYTE *copy, BOOL restore);

// --- Settings steps -----------------------------------------------------------
int ApiMarginResetNeeded(DriverContext *context, DWORD settingId, const void *structure);
void ApiApplyCustomPaper(DriverContext *context, const BYTE *structure);
int ApiRefreshPaperCheck(DriverContext *context);
int ApiPaperLockTest(DriverContext *context, WORD itemId, WORD stringId, ULONG_PTR value, int mode);
int ApiStoreAsAction(DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR target);
int ApiCustomQualityInUse(DriverContext *context);
WORD ApiQualityCompanion(DriverContext *context, WORD itemId);
WORD ApiQualityCompanionFor(DriverContext *context, WORD itemId, DWORD object);

// --- Terminal server, files, fonts, profiles ----------------------------------
int ApiOnTerminalServer(DriverContext *context);
int ApiOnTerminalServerNoAdmin(DriverContext *context);
int ApiFileKindValid(DriverContext *context, int kind, LPCSTR path);
int ApiPrepareOverlayPath(LPCSTR path, LPSTR fullPath);
int ApiFontInstalled(DriverContext *context, LPCSTR faceName);
int ApiIsTypeOneToThree(LONG value);
DWORD ApiProfileCount(DriverContext *context);
int ApiProfileName(DriverContext *context, DWORD n, LPWSTR buffer);
