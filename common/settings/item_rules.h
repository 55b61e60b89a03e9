// Rules over items that many parts share: the regional standard paper, the
// effective output paper, fit scaling on paper change, character-set items,
// the driver id and the administrator's lock bits.
#pragma once

#include "plat/base.h"
#include "settings/change_masks.h"

struct DriverContext;

BOOL LetterRegionActive(DriverContext *context);
DWORD RegionalStandardPaper(DriverContext *context);
BOOL A4FitApplies(DriverContext *context);
DWORD OutPaperEffectiveSize(DriverContext *context);

constexpr WORD PAPER_CHANGE_APPLY = 1;
constexpr WORD PAPER_CHANGE_INPUT_FREE_SIZE = 3;
constexpr WORD PAPER_CHANGE_OUTPUT_FREE_SIZE = 4;
void PaperChangeNotify(DriverContext *context, WORD kind);

void AuthCharsetRefresh(DriverContext *context, DWORD flags);
void ItemSetAnsiCharset(DriverContext *context, WORD itemId);
DWORD AnsiCharsetValue();
void DriverIdLoad(DriverContext *context);
// The user quality set in use: the option id of qdmUserPrintMacro minus 135
// while qdmUseUserMacro is 1, else -1.
int DmUserMacroIndex(DriverContext *context);

BOOL AnyLockActive(DriverContext *context);
BOOL LockDefaultActive(DriverContext *context);
BOOL LockTrayActive(DriverContext *context);
BOOL LockMediaActive(DriverContext *context);
BOOL LockNupKindActive(DriverContext *context);
BOOL LockNupKindAllActive(DriverContext *context);
BOOL LockDuplexActive(DriverContext *context);
BOOL LockPrintTypeActive(DriverContext *context);
BOOL LockResolutionActive(DriverContext *context);
BOOL LockColorActive(DriverContext *context);
BOOL LockHeaderFooterActive(DriverContext *context);

// Model fix-ups.
void BidiResolveFinisherPunch(DWORD punchCode, DriverContext *context);
void BidiOnOptionItem();
void BalanceMacroFixup(DWORD resolution, DriverContext *context);
void OtherCodeDefault(DriverContext *context);
