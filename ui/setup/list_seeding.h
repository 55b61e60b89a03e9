// The user lists of the settings INI seeded from the shipped defaults INI
// when a printer is installed, connected, renamed or upgraded, and repaired
// where an entry lacks keys.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Items of a free size and of a stamp, in the order their keys are copied
// and checked.
constexpr int kFreeSizeItemCount = 5;
extern const WORD kFreeSizeItems[kFreeSizeItemCount];
constexpr int kStampItemCount = 27;
extern const WORD kStampItems[kStampItemCount];

// The free sizes, stamps and model keys of the language section copied
// when the settings INI is new or of another major settings version;
// event 15 tells the modules either way. 1, or 0 when the printer name or
// the language is missing.
int InstCarryOverLists(LPCWSTR settingsIni, LPCWSTR shippedIni, DriverContext *context);
// "RstVersion" of the language section; 1, or 0 without a language.
int InstCopyRstVersion(LPCWSTR settingsIni, LPCWSTR shippedIni, DriverContext *context);
// "TAVENINFO" of "PrinterInformation" (the section argument is not read); 1.
int InstCopyPrinterInformation(LPCWSTR section, LPCWSTR settingsIni, LPCWSTR shippedIni);
// The free-size values of the default settings file that the shipped
// defaults name ("DefaultRst"), then the completion mark in the shipped
// defaults with its last-write time kept. 1 when done, 0 when none is named.
int InstApplyDefaultRstFreeSizes(LPCWSTR settingsIni, LPCWSTR shippedIni, DriverContext *context);
// Free sizes with a missing size key and stamps with a missing key (or
// none at all) rebuilt from the shipped defaults, the user's keys laid over
// them. The open context's items are the same afterwards. 1 when done.
int InstSeedUserLists(DriverContext *context);

// Shipped-default readers of the seeding.
// "FreeSizeCount" of the shipped language section when it is exactly 10,
// else 0.
int FreeSizeDefaultCount(DriverContext *context);
void FreeSizeSetCount(DriverContext *context, int n);
int FreeSizeLoadDefault(DriverContext *context, LPCWSTR section);
int FreeSizeLoadDefaultAt(DriverContext *context, int n);
int StampDefaultCount(DriverContext *context);
int StampLoadDefault(DriverContext *context, LPCWSTR section);
int StampLoadDefaultAt(DriverContext *context, int n);
