// Names of the printer, its driver, the settings language and the device
// model, and the paths of the per-printer settings INI, the shipped
// defaults INI, the driver directory and the language resource library.
// The getters return text kept in the context's work area, valid until the
// next call of the same getter or the end of the context.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The printer name, read once from the printer information.
LPCWSTR GetPrinterNameCached(DriverContext *context);
// The section of the printer's own settings in every INI file.
LPCWSTR GetIniSectionName(DriverContext *context);
// The driver name, read once from the printer information, else the
// model's fallback name; kept in the work area.
LPCWSTR GetDriverNameCached(DriverContext *context);
// The code of qdmLanguageID ("us" when not listed).
LPCWSTR GetLanguageCodeCached(DriverContext *context);
// The settings language code taken from the printer's help-file name
// ("us" when missing or not listed), kept in the work area.
LPCWSTR GetLanguageCodeFromHelpFile(DriverContext *context);
// The device model name under the driver name in section "Models" of the
// shipped defaults INI; null when there is none.
LPCWSTR GetModelNameFromIni(DriverContext *context);

// Full path of the per-printer settings INI (rebuilt at every call).
LPCWSTR GetDriverIniPath(DriverContext *context);
// The same without a context, into 260 characters: mode 1 the per-user work
// directory, else the printer's settings directory. 1, or 0 without folder.
int GetDriverIniPathForPrinter(LPWSTR destination, int mode, HANDLE printer);
// Full path of the shipped defaults INI.
LPCWSTR GetCommonIniPath(DriverContext *context);

// The driver directory, ending in a backslash; when the spooler cannot say,
// the system directory's "spool\drivers\w32x86\2\" (GetDriverDirectoryFor).
LPCWSTR GetDriverDirectory(DriverContext *context);
// The spooler's driver directory of the printer without a fallback; false
// when the driver information cannot be had.
BOOL GetDriverDirectoryOf(HANDLE printer, LPWSTR destination260);
// <driver directory><name>, built in the driver-directory buffer (empty
// when it would not fit).
LPCWSTR GetDriverDirFilePath(DriverContext *context, LPCWSTR name);
// <driver directory><resource library of the data file> with the language
// code in place of the two characters before the extension; empty when the
// data file names none.
LPCWSTR GetResourceDllPath(DriverContext *context);
BOOL ResDllIsJapanese(DriverContext *context);

// The default font face for header/footer and copy-protect text: the
// Japanese Gothic face when the language resource library is the Japanese
// one, else "Arial". The buffer holds a face name (32 characters).
constexpr DWORD kFaceNameCapacity = 32;
void GetDefaultFontName(DriverContext *context, LPWSTR buffer);

// The section that saved-setting lists, preset and quality files use for
// the settings language: its two-letter code.
LPCWSTR GetRsdSectionName(DriverContext *context);
