// The device query as the printer interface runs it: when the sheets ask
// the printer and when they keep the stored answer, the version refresh of
// the print-type dialogs, the please-wait window around a query, and the
// one-time copy of the device's default trays into the document's trays.
// BidiRefreshOnOpen, HookBidiRefresh, BidiRefreshSilent, BidiExFlagIsOn,
// BidiSetExFlagOn and BidiApplyTrayDefaults are declared with the other
// services of the entry points (ui/framework/export_services.h).
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;

constexpr WORD BIDI_WAIT_MESSAGE = 7001;     // please wait during a query
constexpr WORD BIDI_FAILED_MESSAGE = 7002;   // after a failed query
constexpr DWORD BIDI_REFRESH_SILENT = 4;     // full request, no window

// One query: 1 when the answer was applied. Flags: 2 the short request
// (versions), 8 the older platform's library. The library and its table
// live for this call only.
int BidiQueryPrinter(DWORD flags, DriverContext *context);
// BidiRefresh's query in this library: with flag 1 the please-wait window
// is shown over the owner window (uiState) while the query runs.
int BidiQueryPrinterWithUi(DWORD flags, void *uiState, DriverContext *context);
// Setting-hook event 65; nonzero forces a fresh query.
int HookBidiForceQuery(DriverContext *context);
// The two version items from the short request; cleared when it fails. 1 on
// success or when bidi is not supported.
int BidiRefreshVersions(DriverContext *context, HWND owner);

HWND BidiWaitDialogOpen(DriverContext *context, HWND owner);
void BidiWaitDialogClose(HWND owner, HWND dialog);
// The warning after a failed query; the box's answer.
int BidiShowQueryMessage(DriverContext *context, HWND owner);

// Printer data: "BidiFunc" (1 byte) and "BidiExFlag" (4 bytes).
BOOL PrnDataGetBidiFunc(HANDLE printer, BYTE *value);
BOOL PrnDataGetBidiExFlag(HANDLE printer, DWORD *value);
BOOL PrnDataSetBidiExFlag(HANDLE printer, DWORD value);
// "BidiExFlag" in the printer's section of KT00C171.ini: present (read
// with default 7 it is not 7) / on.
BOOL BidiIniHasExFlag(DriverContext *context);
BOOL BidiIniExFlagOn(DriverContext *context);
