// The OPTION dialog's module (hook row 5): the check list of installed
// options with the fix-up rules that keep dependent options consistent, and
// the table of installed trays with the editors of the selected tray.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct OptionRule;
struct PageRecord;

// The OPTION dialog and the controls this module drives.
constexpr WORD kOptionPageId = 1011;
constexpr WORD kCtlOptionList = 2164, kCtlTrayTable = 2166, kCtlTrayPaper = 2168, kCtlTrayMedia = 2170,
               kCtlFeedLong = 2173, kCtlFeedShort = 2175, kCtlOptionDefault = 2176, kCtlTrayLock = 2551;

// The row of the fix-up rules whose key is the check-list row's value id;
// null when none.
const OptionRule *OptionRuleFind(WORD key);
// 1 when the rule's option (and its second item, when it has one) holds.
bool OptionRuleIsOn(DriverContext *context, const OptionRule *rule);
// Switches the rule on when it is off, else off, with its on or off list.
void OptionRuleToggle(DriverContext *context, const OptionRule *rule);
// Switches on an option that a switched-on option needs and that none of
// its alternatives provides. Flags: 1 rebuild the tray table, 2 redraw the
// option list.
constexpr DWORD kOptionRebuildTrays = 1, kOptionRedrawList = 2;
DWORD OptionRulesApply(DriverContext *context, const OptionRule *changed);

// Message hook of row 5: every message of the OPTION dialog goes to
// TrayTableControls; other pages answer 0.
LONG_PTR OptionModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                             LONG_PTR lParam, void *state);
// The dialog's lists and editors; non-zero when it handled the message.
LONG_PTR TrayTableControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam);

// The check list's part of TrayTableControls (drawing and switching).
LONG_PTR OptionCheckListMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                WPARAM wParam, LPARAM lParam);
// The tray table emptied and filled again from the trays that are shown.
void TrayTableRebuild(DriverContext *context, PageRecord *page);
// Tells the sheet that the page changed something.
void OptionSheetChanged(PageRecord *page);
// The option check list redrawn.
void OptionListRedraw(PageRecord *page);
