// The printer interface's half of the print-type and value-limits module:
// its message hook for the print-type, authentication, disk-limit and
// hidden-function dialogs and for a few controls of other pages, and its
// command and event hooks over the library's.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// Non-zero when handled: a typed character or a paste is then dropped and
// an OK command does not close the dialog.
LONG_PTR PrintTypeModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                                LONG_PTR lParam, void *state);
// The library's commands and events, with those only a sheet raises.
DWORD PrintTypeModuleQuery(DriverContext *context, WORD code, void *state);
DWORD PrintTypeModuleEvent(DriverContext *context, DWORD code, void *record, void *state);

// The parts of the message hook, one per group of dialogs.
LONG_PTR PrintTypeDialogMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                WPARAM wParam, LPARAM lParam);
LONG_PTR AuthenticationDialogsMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                      WPARAM wParam, LPARAM lParam);
LONG_PTR DiskLimitDialogsMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                 WPARAM wParam, LPARAM lParam);
LONG_PTR PrintTypePagesMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                               WPARAM wParam, LPARAM lParam);
