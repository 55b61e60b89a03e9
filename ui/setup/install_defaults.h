// First-run values of a printer: display language, default paper, length
// unit, country class and user-code settings, recorded per printer in the
// install-defaults INI "KT00C170.ini" of the settings directory.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The install defaults of a context (kept in the interface's work area).
struct InstallDefaults {
  BYTE userCodeOn;
  BYTE userCodeFixed;
  WCHAR userCode[9];  // at most 8 characters and the terminator
  WORD displayLanguage;
  WORD defaultPaper;  // devmode paper code: 1 Letter, 9 A4
  WORD defaultUnit;   // 0 millimetre, 1 inch
  WORD countryClass;  // 0, 1, 2 or 5
};

inline constexpr char16_t kInstallDefaultsIni[] = u"KT00C170.ini";

// The context's record; null without the interface's work area.
InstallDefaults *InstDefaultsOf(DriverContext *context);
// The section of the printer: the given name when there is one, else the
// context's printer name.
LPCWSTR InstDefaultsSection(LPCWSTR printerName, DriverContext *context);

// 1 when keys were waiting ("VornInstDone" 0 with a "DispLang") and are now
// loaded into the record ("VornInstDone" becomes 1); else 0.
int InstDefaultsRead(LPCWSTR printerName, DriverContext *context);
// Language, paper, unit and country class from the user's locale; 1.
int InstDefaultsFromLocale(DriverContext *context);
// Loads or derives the defaults, records them and writes them into the
// items; 0 when the context has no record for them.
int InstDefaultsApply(LPCWSTR printerName, DriverContext *context);
// Records the current language, paper class and unit (and user code) as the
// install defaults and loads them back; 0 without a record.
int InstDefaultsWrite(LPCWSTR printerName, DriverContext *context);

// The user-code keys of the printer's section: mode 0 clears them and then
// writes as mode 1; mode 1 writes the code when one is in use (and the most
// recently used code); mode 2 only switches them off. 1 when written.
int InstUserCodeDefaultsWrite(LPCWSTR printerName, int mode, DriverContext *context);
