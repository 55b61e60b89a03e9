// The document and device property sheets as the host calls them, reason
// by reason, and the printer properties that run the device sheet.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DOCUMENTPROPERTYHEADER;
struct PROPSHEETUI_INFO;
struct PROPSHEETUI_INFO_HEADER;
struct DriverContext;

// The document sheet's reasons once the header and the install check are
// settled: 1 (or the reason's answer), -1 on failure.
LONG DocumentSheetReason(PROPSHEETUI_INFO *info, DOCUMENTPROPERTYHEADER *header, LPARAM parameter);
LONG UiDevicePropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter);
BOOL UiPrinterProperties(HWND window, HANDLE printer);

// A sheet's context for the printer with its own devmode checked; null
// when it cannot be built or has no model description.
DriverContext *UiSheetContextOpen(HANDLE printer);
// The session items: terminal server, administrator.
void UiRecordSession(DriverContext *context);
// The per-printer bidi copy imported when the printer is not on a print
// server and the copy is on.
void UiImportBidiCopy(DriverContext *context);
// The install defaults that "KT00C170.ini" records for the printer: its
// display language, or the defaults applied once.
void UiInstallDefaults(DriverContext *context);
// Both sheets' answers to the information header, the result and the icon
// (and 1 to reasons they do not know).
LONG SheetOtherReason(PROPSHEETUI_INFO *info, LPWSTR title, LPARAM parameter);
// Both sheets' information header: no apply button, "Properties" after
// the title.
void SheetInfoHeader(PROPSHEETUI_INFO_HEADER *out, LPWSTR title);
// What a sheet left in its context (page windows, host callback, apply
// page) forgotten before the context goes back to the cache.
void UiSheetEnd(DriverContext *context);

// The icon the sheets' header names (an icon of the host).
constexpr ULONG_PTR kSheetIconId = 64082;
