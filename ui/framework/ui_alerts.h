// Alerts of the sheets and the administrator's lock mark beside a control.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;
struct MdImAlertEntry;
struct MdImExclusive;
struct MdImKeyword;

// The keyword's alert list; null when it has none.
const MdImAlertEntry *UiKeywordAlerts(const MdImKeyword *keyword);
// The first alert of the list whose condition holds; null when none.
const MdImAlertEntry *UiAlertFirstTrue(const MdImAlertEntry *first, DriverContext *context);
// Runs the rules of the alert's answer with the code, then puts the focus
// on the answer's control; the result of the rule walk, 0 when nothing ran.
WORD UiAlertRunAnswer(const MdImAlertEntry *alert, WORD answer, DriverContext *context);
WORD UiAlertAnswerForNode(const MdImKeyword *keyword, const MdImAlertEntry *alert, WORD answer,
                          DriverContext *context);

// True when the control's lock mark is to be shown.
BOOL UiCtlInfoMarkShown(DriverContext *context, const ItemControl *control);
// The lock condition (the third condition of a keyword's option data and of
// each option): option id 0 the option data's own; 0 when there is none.
DWORD UiKeywordLockCond(const MdImKeyword *keyword, WORD optionId, DriverContext *context);
DWORD UiKeywordLockCondOf(const MdImExclusive *optionData, WORD optionId, DriverContext *context);
