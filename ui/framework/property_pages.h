// The property pages of the document and device sheets: made for the host,
// bound to the context, the page set's one-time set-up and each page's
// layout once it is initialised.
#pragma once

#include "plat/base.h"
#include "plat/propsheet.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// Private messages and commands of the pages.
constexpr UINT kMsgConflictLater = 32769;  // to a page: show a control's conflict message
constexpr UINT kMsgLayout = 32774;         // to a page: lay its controls out
constexpr UINT kMsgValueRefused = 32775;   // offered to the hooks: a change was refused
constexpr WORD kCmdPressOk = 32771;
constexpr WORD kCmdSavePreset = 11111;
constexpr WORD kCmdSaveNewPreset = 22222;
constexpr WORD kCmdContextHelp = 20004;

// Sheet masks of PageCreateSheets.
constexpr DWORD kSheetDocument = 1;
constexpr DWORD kSheetDevice = 2;

// One page per page row of the sheet that the model does not hide, each
// handed to the host; the count the host took (0 on failure).
LONG PageCreateSheets(DriverContext *context, DWORD sheetMask);
// The record of one page of a sheet: the page's template of the library,
// PageDialogEntry with the context, and help.
PROPSHEETPAGEW PageSheetRecord(DriverContext *context, HINSTANCE library, WORD pageId);
// The common property-sheet host's answer; -1 when it cannot be found.
LONG PageCallCommonUI(HWND owner, PFNPROPSHEETUI sheet, LPARAM parameter, DWORD *result);
// The component library for the sheet's thread: a negative error when it
// fails to start.
LONG PageComInit(DriverContext *context);
void PageComUninit(DriverContext *context);

// The dialog procedure of every property page.
INT_PTR PageDialogEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The page set's one-time set-up; `page` (null: the table's first) tells
// whether it ran already.
void PagePropertyList(DriverContext *context, PageRecord *page);
// Binds one control of the page to the item and keyword its symbol names
// (a spin takes its buddy's keyword).
void CtlBindControl(DriverContext *context, const PageRecord &page, ItemControl &control);
// Scales the page's children into it when they overflow, shows them and
// refreshes the page.
void PageLayoutControls(DriverContext *context, HWND page);
// Gives every child window its class's own procedure back for the
// applications that cannot live with subclassed controls.
void RestoreChildWindowProcs(DriverContext *context, HWND window);
void UiAppSpecialCaseNoop(DriverContext *context, DWORD flag);
// A child window's rectangle in its parent's client coordinates.
RECT UiChildRect(HWND parent, HWND child);
