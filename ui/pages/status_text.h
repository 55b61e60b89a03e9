// The read-only settings summaries: one line per setting of a status
// control's list (label, then the value's text), lines of switched-off
// features left out, and the message hook of the settings-status row.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// Characters of the text of a control with a status list, and without one.
constexpr DWORD kStatusTextChars = 10240;
constexpr DWORD kStatusPlainTextChars = 1025;

// Composes the control's text and sets it when it differs from what the
// control shows.
void StatusTextBuild(DriverContext *context, PageRecord *page, ItemControl *control);

// Message hook of the settings-status row: on the STATUS dialog it builds
// the summary when the framework refreshes it. Always 0, so the framework
// goes on with its own handling.
LONG_PTR StatusModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                             LONG_PTR lParam, void *state);
