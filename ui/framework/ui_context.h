// The printer-interface library's context builder: the settings library's
// builder with the sheet's language and the batch-install step, and a
// release that knows the release modes of the sheets.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;
struct UiWorkArea;

// Kind bit added to every context made while a spooler-side set-up runs.
constexpr DWORD UI_KIND_SPOOLER_SETUP = 0x40000;
constexpr DWORD UI_KIND_SHEET = 0x80000000;
constexpr DWORD UI_KIND_DOCPROPS = 0x2000000;
constexpr DWORD UI_KIND_DEVCAPS = 0x1000000;

// Release modes of UiContextClose.
constexpr WORD UI_RELEASE_CACHE2 = 0;
constexpr WORD UI_RELEASE_CACHE1 = 4;
constexpr WORD UI_RELEASE_NOW = 5;

// 1 while a spooler-side set-up step runs (several threads read it).
void SpoolerSetupSet(bool active);
bool SpoolerSetupActive();

DriverContext *UiContextCreate(HANDLE printer, HANDLE printer2, void *options, WORD openFlags, DWORD kind,
                               DWORD match, const PRINTER_INFO_2W *info);
DriverContext *UiContextOpen(HANDLE printer, HANDLE printer2, void *options, WORD openFlags, DWORD kind);
DriverContext *UiContextOpenMatch(HANDLE printer, HANDLE printer2, void *options, DWORD kind, DWORD match);
DriverContext *UiContextOpenWithInfo(HANDLE printer, HANDLE printer2, void *options, DWORD kind,
                                     const PRINTER_INFO_2W *info);
void UiContextClose(DriverContext *context, WORD mode);
void UiContextReleaseMode(DriverContext *context, WORD mode);

// The library's part of the context's work area; null for a context that
// another builder made.
UiWorkArea *UiWork(DriverContext *context);

// The context's language code: from the driver's help file for open mode
// 1, else from the printer's "HelpFileName"; "us" when neither is listed.
LPCWSTR UiLanguageCodeLoad(DriverContext *context);

// Open mode 0: when the batch-install INI marks the printer's section as
// freshly installed, hand its settings to the plug-ins and clear the mark.
void UiBatchInstallStep(DriverContext *context);
