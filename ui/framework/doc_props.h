// Document properties without a dialog, the size answers of the document
// entry points and the no-dialog path of the document property sheets.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DEVMODEW;
struct DOCUMENTPROPERTYHEADER;
struct DriverContext;
struct PROPSHEETUI_INFO;

LONG DocPropsNoDialog(DOCUMENTPROPERTYHEADER *header);
LONG DocPropsRun(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in, DWORD mode);

LONG UiDocumentPropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter);
LONG UiDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in, DWORD mode);
LONG UiAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in);

// The environment items of a request: who asks, on which system, with
// which rights.
void UiRecordRequestEnvironment(DriverContext *context, DWORD mode);

// The companion products and the user code of the session, which a merge
// must not take from the caller's devmode.
struct UiCompanions {
  DWORD jobBinder, preview, userCode;
  explicit UiCompanions(DriverContext *context);
  void PutBack(DriverContext *context) const;
};

// The context's own devmode made this driver's of the current version:
// reset when its sizes are not the driver's, upgraded when it is of the
// family and convertible, else reset.
void UiCheckOwnDevmode(DriverContext *context);
