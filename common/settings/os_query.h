// Questions about the operating system that the settings depend on:
// platform, version, server product, terminal server and administrator.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct OSVERSIONINFOW;

// Zero-fills the record, sets its size and asks the system.
BOOL OsGetVersionInfo(OSVERSIONINFOW *info);
BOOL OsIsNt5OrLater();  // kept for the process after the first answer
BOOL OsIsNt6OrLater();
BOOL OsIsWin9x();
BOOL OsIsWin98OrMe();
// Version 6 or later, or 5.2 and later on a product other than a workstation.
BOOL OsIsServerOrNewer();

// On a server product with a printer: the answer of the terminal-server test
// library in the printer's driver directory; otherwise the system's suite.
BOOL OsIsTerminalServer(HANDLE printer);
BOOL OsIsTerminalServerCached(HANDLE printer);

// Whether the effective caller (the thread's impersonation, else the
// process) belongs to the administrators.
BOOL OsIsAdministrator();
// 1 when the context's administrator test is off.
BOOL OsIsAdministratorCtx(DriverContext *context);

// Name of the terminal-server test library and its export.
constexpr char16_t TSE_TEST_LIBRARY[] = u"KT00C150.dll";
constexpr char TSE_TEST_EXPORT[] = "_IsTSE_WMICOM_VORN_Printer_Driver";

// Forgets the answers kept for the process (tests change the machine).
void OsQueryReset();
// How many terminal-server tests were answered from a kept look-up that
// found no test library (for tests and benchmarks).
DWORD OsTerminalServerMissingKept();
