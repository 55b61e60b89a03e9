// Making a sheet's settings effective: the caller's output devmode, the
// stored items, the device side and the host's result.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Job-control kinds of the exchanges.
constexpr DWORD JOBCTL_KINDS_DOCUMENT_APPLY = 6302;
constexpr DWORD JOBCTL_KINDS_DEVICE = 8192;
constexpr DWORD JOBCTL_KINDS_FETCH = 1;
constexpr DWORD JOBCTL_KINDS_EXCHANGE = 14495;
// The host's set-result operation.
constexpr UINT COMPROPSHEET_SET_RESULT = 9;

int CommitOnApply(DriverContext *context);
int CommitSheetSettings(DriverContext *context);
int CommitDocumentSheet(DriverContext *context);
int CommitDeviceSheet(DriverContext *context);
int DocumentCommit(DriverContext *context, DWORD mode);
int DocumentWriteBackAndStore(DriverContext *context);
int DocumentWriteBack(DriverContext *context);
int DeviceReload(DriverContext *context, DWORD mode);
// The device sheet's credential step (also run when the sheet closes).
void DeviceCredentialStep(DriverContext *context);
// Windows 2000 before its fourth service pack.
BOOL UiOsIsWin2000PreSp4();
