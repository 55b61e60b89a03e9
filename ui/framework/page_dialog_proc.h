// The one dialog procedure behind every page and dialog of the page table:
// binds the window to its page, routes commands, notifications, mouse and
// owner-draw messages to the controls, and runs the sheet-wide apply.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;

INT_PTR PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Parts of the procedure, each in its own file.
INT_PTR PageOnCommand(DriverContext *context, PageRecord *page, HWND window, WPARAM wParam, LPARAM lParam);
INT_PTR PageOnNotify(DriverContext *context, PageRecord *page, HWND window, const NMHDR *header);
// The page's help (command 9 and PSN_HELP).
void PageShowHelp(DriverContext *context, PageRecord *page, HWND window);
// The page-level check of the page's own keyword, with DialogAccepted set
// for it: true when it refused.
bool PageCheckRefused(DriverContext *context, PageRecord *page);
