// Operations of the control handlers, value checks, sub-dialogs, file pages
// and help tips that the page framework calls. Until those land they are
// the least bodies of sheet_stand_ins.cpp, answering as their failure path.
#pragma once

#include "plat/base.h"
#include "plat/window.h"
#include "ui/framework/file_dialog.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;
struct MdImKeyword;

// Handler signatures of the control-type table.
using CtlKeyFn = LONG_PTR (*)(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
using CtlInitFn = LONG_PTR (*)(DriverContext *, PageRecord *, ItemControl *);
using CtlCommandFn = LONG_PTR (*)(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
using CtlMessageFn = LONG_PTR (*)(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);

// The handlers of the control types; those still stood in for answer 0
// (did nothing).
LONG_PTR CtlChoiceNext(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlCheckKey(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlRadioKey(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlButtonInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTwoLineButtonInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlListInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlComboInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlDrawnListInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlPresetListInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTextEditInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlNumberEditInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlSpinInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlSliderInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTrackbarInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTabInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTreeInit(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTextRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlPictureRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlIconRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlCheckRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlRadioRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlListRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlComboRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlDrawnComboRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTextEditRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlNumberEditRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlSpinRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlScrollBarRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlSliderRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlTrackbarRefresh(DriverContext *, PageRecord *, ItemControl *);
LONG_PTR CtlButtonCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlCheckCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlRadioCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlListCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlComboCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlPresetListCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlTextEditCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlNumberEditCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM);
LONG_PTR CtlButtonMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlDrawnListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlDrawnComboMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlCheckListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlPresetListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlNumberEditMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlSpinMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlSliderMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlTrackbarMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlTabMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);
LONG_PTR CtlTreeMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM);

// The subclass procedures of the item controls: what the pages add to the
// standard controls; the rest goes to the procedure the control replaced
// (its SavedWndProc, found through the window's user data).
LRESULT CtlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CtlButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The mark beside a disabled or locked control: a click or the space bar
// explains why the control cannot be used.
LRESULT CtlMarkIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The option id of the control's item.
ULONG_PTR CtlGetValue(DriverContext *context, const ItemControl *control);
// Value changes: store 1 writes the value first, store 0 checks the value
// already in the item. 1 when the change was refused (and, with store 1,
// the previous value put back).
LONG CtlOnValueChange(DriverContext *context, PageRecord *page, ItemControl *control, ULONG_PTR value, int store);
LONG CtlStoreAndCheck(DriverContext *context, PageRecord *page, ItemControl *control, ULONG_PTR value);
// Runs the keyword's rules and the refresh kind; 1 when the rules named a
// dialog page and it was opened from the page.
LONG CtlApplyNodeChange(DriverContext *context, PageRecord *page, const void *keyword, WORD refreshKind);
// Checks a keyword without a value change (a button before its action):
// the user's answer to the alert shown, 0 when no alert applies.
LONG CtlCheckNode(DriverContext *context, PageRecord *page, const void *keyword);
// One press of a step button: each number control of its kind-5 list moves
// by its step within its keyword's limits.
void CtlStepButtonsApply(DriverContext *context, PageRecord *page, ItemControl *control);
// Shows an alert's message box: the user's answer, 0 when the message is
// not in the message table.
LONG CtlConflictMessage(DriverContext *context, void *alert, HWND owner);

// Sub-dialogs: the dialog's result, 0 when none was opened.
INT_PTR SubDialogOpen(DriverContext *context, DWORD mode, WORD pageId, HWND parent);
void SubDialogEndReset(DriverContext *context, UINT message, WPARAM wParam, LPARAM lParam, int force);
void ContextHelpShow(HWND page, HWND target, UINT message);

// File pages (FilePageIsNotDialog, FileMatchesFilter) are in file_dialog.h.

// Help tips.
void TipShow(DriverContext *context, ItemControl *control, HWND page, int x, int y, int entry);
void TipHide(DriverContext *context, ItemControl *control, HWND page, int x, int y);
void TipPaint(DriverContext *context);
// Every font height the tips use passes through here (unchanged).
int UiFontHeight(HDC dc, int height);
