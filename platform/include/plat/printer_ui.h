// The spooler's side of printer-interface libraries: the records their
// entry points take, the machine's forms, acting as the spooler itself
// while a client is impersonated, and the routes by which applications
// reach a printer's configuration file (DocumentPropertiesW,
// DeviceCapabilitiesW). Installing a printer sends its configuration file
// the initialise event and removing it the delete event.
#pragma once

#include <vector>

#include "plat/spooler.h"
#include "plat/window.h"

struct SIZEL {
  LONG cx;
  LONG cy;
};
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// A form, sizes in thousandths of a millimetre.
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
};
static_assert(sizeof(FORM_INFO_1W) == 40 && offsetof(FORM_INFO_1W, Size) == 16);

struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW *pdmIn;
  DEVMODEW *pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48 && offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 40);

struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24);

struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW *pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40 && offsetof(DEVQUERYPRINT_INFO, cchNeeded) == 36);

struct DRIVER_UPGRADE_INFO_1W {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};
static_assert(sizeof(DRIVER_UPGRADE_INFO_1W) == 16);

// Modes of DocumentPropertiesW.
constexpr DWORD DM_UPDATE = 1;
constexpr DWORD DM_COPY = 2;
constexpr DWORD DM_PROMPT = 4;
constexpr DWORD DM_MODIFY = 8;

// Printer events.
constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
constexpr INT PRINTER_EVENT_INITIALIZE = 3;
constexpr INT PRINTER_EVENT_DELETE = 4;

extern "C" {
// Level 1 only. Sizes first: no buffer or a short one fails with
// ERROR_INSUFFICIENT_BUFFER and *needed.
BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE forms, DWORD size, LPDWORD needed, LPDWORD returned);
// The thread stops impersonating and acts as the process: the client's
// token (to hand back to ImpersonatePrinterClient), or null when the thread
// was not impersonating.
HANDLE RevertToPrinterSelf();
// Impersonates the token again and closes it.
BOOL ImpersonatePrinterClient(HANDLE token);
// Through the printer's configuration file: requests without DM_PROMPT go
// to its DrvDocumentPropertySheets with a document-property header and no
// sheet information, prompted ones to its DrvDocumentProperties. The
// printer is opened by name when no handle is given. -1 on failure.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in, DWORD mode);
// Through the configuration file's DrvDeviceCapabilities; -1 on failure.
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output, const DEVMODEW *devmode);
}

namespace plat {

struct FormSpec {
  WString name;
  LONG width = 0;   // thousandths of a millimetre
  LONG length = 0;
  DWORD flags = 0;
};
// The machine's form list, in this order (replaces the previous list).
DWORD SpoolerSetForms(const std::vector<FormSpec> &forms);

// The rights asked for by every OpenPrinterW of this process since the
// last clear (0 for a call without defaults).
std::vector<ACCESS_MASK> SpoolerOpenRequests();
void SpoolerOpenRequestsClear();

// Whether installing and removing a printer send its configuration file
// the initialise and delete events (on by default).
void SpoolerSetDriverEvents(bool on);

}  // namespace plat
