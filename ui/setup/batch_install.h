// The batch-install INI "VORN.ini" in the system directory: an
// administrator's section per queue, applied once at the queue's
// initialisation, and the common INI's default settings file applied when
// no batch section does. The queries the framework asks are declared in
// export_services.h and setup_services.h.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Identity bits of the work area (UiWorkArea::batchIdentityBits).
constexpr BYTE BATCH_ID_MODE = 0x01;
constexpr BYTE BATCH_ID_SECURE_MODE = 0x02;
constexpr BYTE BATCH_ID_KEY_SET = 0x04;
constexpr BYTE BATCH_ID_KEY_CLEARED = 0x08;
constexpr BYTE BATCH_ID_USER_SET = 0x10;
constexpr BYTE BATCH_ID_USER_CLEARED = 0x20;

// The second form of InstBatchIniPath: the path into a caller buffer of 260
// characters (empty when it does not fit).
LPWSTR InstBatchIniPathFill(LPWSTR buffer260);
// 1 when the section holds batch work; 0 for a missing section name.
BOOL InstBatchHasWork(LPCWSTR iniPath, LPCWSTR section);
// The common INI of the printer's driver directory holds batch work.
BOOL InstCommonIniHasWorkFor(LPCWSTR section, HANDLE printer);

// 1 when the batch INI was taken up (or held nothing for this printer); 0
// when it is missing, memory ran out, or the section named no default
// settings file.
int InstBatchSetup(DriverContext *context);
// 1 when the section's default settings file was applied, else 0.
int InstBatchApply(DWORD flags, DriverContext *context, int installPass);
// The common INI's default settings file; 1. Type 2 (a connection) keeps
// the printer data marker unwritten.
int InstApplyCommonDefaultRst(DWORD flags, int installType, DriverContext *context);
// "SetUserCode" of the section; *applied is 1 when the key set or cleared
// a code or carried another value. 1.
int InstUserCode(LPCWSTR iniPath, LPCWSTR section, int *applied, DriverContext *context);
// The identity and authentication keys; 1 when any was present.
int InstUserIdentity(LPCWSTR iniPath, LPCWSTR section, DriverContext *context);
// "BatchInstallDone" = value into the section, and with printerData also
// into the printer data (4 bytes).
void InstMarkBatchDone(LPCWSTR iniPath, LPCWSTR section, int value, BOOL printerData, DriverContext *context);
