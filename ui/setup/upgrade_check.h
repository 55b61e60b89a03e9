// The check every printer-interface entry point makes first: brings the
// queue's stored settings up to the running driver (a connection met for
// the first time or after an upgrade, a terminal-server user's own copy of
// the settings INI made by another driver version).
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// Mode bit of InstUpgradeCheck: stamp a connection's machine-wide INI.
constexpr DWORD UPGRADE_CHECK_CONNECTION = 0x1;

// Per-user copy states of InstUserCopyState.
enum UserCopyState : WORD {
  USER_COPY_CURRENT = 0,    // up to date, or nothing to compare
  USER_COPY_MISSING = 1,    // made from the machine-wide copy
  USER_COPY_OLDER = 2,      // refreshed by settings version
  USER_COPY_OUTDATED = 3,   // re-initialised
  USER_COPY_UNSTAMPED = 4,  // re-initialised
};

// InstUpgradeCheck(printer, UPGRADE_CHECK_CONNECTION, none).
int InstUpgradeCheckEntry(HANDLE printer);
// 1 done or nothing to do, 0 failure. Without information the queue's
// level 2 is fetched (and freed).
int InstUpgradeCheck(HANDLE printer, DWORD mode, const PRINTER_INFO_2W *info);
// 1 when the state was computed (0 only without the queue's information).
int InstUserCopyState(HANDLE printer, WORD *state, const PRINTER_INFO_2W *info);
// The per-user folder, INI, listed settings files and default paths.
int InstCreateUserCopy(HANDLE printer);
// States 2, 3 and 4; 1 success.
int InstRefreshUserCopy(HANDLE printer, WORD state);
// A connection with a valid "_VORNDirectoryClient" override is refreshed;
// 1 done or nothing to do, 0 failure.
int InstRefreshConnection(HANDLE printer, const PRINTER_INFO_2W *info);
// By the section's "RstVersion"; the INI defaults to the machine-wide
// settings INI, the section to the printer name.
int InstRefreshConnectionSettings(HANDLE printer, LPCWSTR iniPath, LPCWSTR section);
// 1 when the INI's language section has no "RstVersion" (*absent 1) or its
// major differs from the model's settings version.
int RstVersionMajorDiffers(LPCWSTR iniPath, DriverContext *context, int *absent);

// Stamp comparisons (any text; nothing is read past a terminator).
// <0, 0, >0 as the first 14 characters of a and b compare.
int InstStampCompare(LPCWSTR a, LPCWSTR b);
// True when version "M.m" a is older than b (major first, then minor).
bool InstVersionIsOlder(LPCWSTR a, LPCWSTR b);

// Shared by the two refreshes: the settings brought forward by a settings
// version compare result (1 convertible, 0 same), on an open context.
void InstRefreshSettingsOf(HANDLE printer, DriverContext *context, int result);
// A section's "RstVersion"; INST_RST_ABSENT when it has none.
constexpr DWORD INST_RST_ABSENT = 0xFFFF;
DWORD InstReadRstVersion(LPCWSTR section, LPCWSTR iniPath);
// The running driver's version text ("M.m") and settings version.
LPCWSTR InstDriverVersionText();
DWORD InstSettingsVersion();
