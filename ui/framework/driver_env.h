// Where the driver's files are and what they are called: the spooler's
// driver information, the printer data the library writes for the other
// deliverables, the print-log registry defaults and the path builders.
// Every path builder either gives the whole path or an empty one (and its
// failure): a path that does not fit is never cut.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// The part after the last backslash of the driver path / help-file path of
// the context's printer's driver (level 3) into the buffer (260
// characters); 0 when the information, the path or a backslash is missing.
int DrvInfoRenderFileName(void *unused, LPWSTR buffer, DWORD unusedSize, DriverContext *context);
int DrvInfoHelpFileName(void *unused, LPWSTR buffer, DWORD unusedSize, DriverContext *context);

// The language code / id of the driver's help file; "us" / 1 when it
// cannot be read.
LPCWSTR UiLanguageCodeFromHelpFile(DriverContext *context);
WORD UiLanguageIdFromHelpFile(DriverContext *context);

// A text entry of the context's model constants (the model's own without a
// context); "" when the entry is empty.
LPCWSTR ModelConstantText(DriverContext *context, int slot);

// --- Printer data --------------------------------------------------------

// "SPLUserModePrinterDriver" and "DriverIniFileName" (without terminator;
// an empty model entry counts as written), then "DriverGRFileName" and
// "DriverEDFileName", whose outcome does not count.
BOOL InstWriteDriverFileNames(HANDLE printer, DriverContext *context);
BOOL InstWriteGrFileName(DriverContext *context);
BOOL InstWriteEdFileName(DriverContext *context);
BOOL InstWriteHelpFileName(DriverContext *context);
// The print-log registry defaults; with a flag also "LogFileName".
BOOL InstWriteLogFileName(DWORD flag, DriverContext *context);
// Writes "LogFileDirectory" and "MaxLogFileSize" when missing (the
// directory also when empty); 1.
int PrintLogRegistryEnsure(DriverContext *context);
BOOL PrnStorePrinterName(HANDLE printer);
BOOL PrnStoreDriverName(HANDLE printer);
// "VORNPrinterName" into the buffer (261 characters), or into the
// context's printer-name buffer when none is given; 1 or 0.
int PrnReadStoredPrinterName(HANDLE printer, LPWSTR buffer, DriverContext *context);
BOOL PrnWritePermission(HANDLE printer, const void *data, DWORD size);
// REG_SZ of `size` bytes; false when an argument is missing or the write fails.
BOOL PrnDataSetString(HANDLE printer, LPCWSTR text, DWORD size, LPCWSTR valueName);
// "HelpFileName" into a buffer of `size` bytes; 1, or 0 for no buffer,
// size 0 or a failed read.
int PrnGetHelpFileNameFor(LPWSTR buffer, DWORD size, HANDLE printer);
// True for a plain file name that may be joined to the driver directory:
// no separator, no drive, no "..", shorter than 260 characters.
BOOL HelpFileNameIsBaseName(LPCWSTR name);

// --- Registry ------------------------------------------------------------

int RegSetHklmValue(LPCWSTR subKey, LPCWSTR valueName, const void *data, DWORD size, DWORD type);
int EnvWriteDriverKey(LPCWSTR valueName, LPCWSTR data, DWORD size);
// "SaveDeviceSetup" starts with the 16-bit word 1.
BOOL SaveDeviceSetupOn(DriverContext *context);

// --- Names and paths -----------------------------------------------------

// The queue's printer name when it is shorter than `length`; the buffer
// stays as it was otherwise. Null without a buffer.
LPWSTR PrnCopyPrinterName(HANDLE printer, LPWSTR buffer, DWORD length);
LPWSTR PrnCopyPrinterNameFrom(void *unused, LPWSTR buffer, DWORD length, const PRINTER_INFO_2W *info);
// The queue's driver name, else the model's fallback section name, within
// `size` characters.
LPWSTR PrnDriverNameFill(HANDLE printer, LPWSTR buffer, DWORD size);
// The per-printer settings INI's path (260 characters): mode 1 in the
// per-user work directory, else in the printer's settings directory.
int GetDriverIniPathForPrinterInfo(LPWSTR buffer, void *unused, int mode, HANDLE printer,
                                   const PRINTER_INFO_2W *info);
// The common INI's path (260 characters).
LPWSTR GetCommonIniPathFor(HANDLE printer, LPWSTR buffer, DWORD unused);
// The install INI's path, in the context's own buffer.
LPCWSTR InstIniPath(DriverContext *context);
// The help file's path, in the driver-directory buffer: the printer's
// "HelpFileName" in the driver directory, else the resource library's path
// with the extension "chm" (HTML help) or "hlp".
LPCWSTR UiHelpFilePath(DriverContext *context);
// The picture library's path, in the driver-directory buffer.
LPCWSTR UiPictureDllPath(DriverContext *context);
// <the printer's driver directory><name> (260 characters).
LPWSTR DriverDirPathFor(HANDLE printer, LPWSTR buffer, LPCWSTR name);

// --- Build switches ------------------------------------------------------

BOOL UiBuildSwitch(DWORD number);
DWORD UiBuildFlagTrayText();
