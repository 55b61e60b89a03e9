// The finished devmode for an application: the three output modes, the
// merge of a caller's devmode, and the steps they share.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;

// The body of VORNDrvGetDevmode on a context: DmTotalSize after a mode ran
// (copied into out when given), -1 on failure.
LONG ApiDevmodeOutput(DriverContext *context, LONG mode, BYTE *out);
LONG ApiGetDevmode(DrvApiHandle handle, LONG mode, BYTE *out);
LONG ApiGetDevmodeEx(DrvApiHandle handle, LONG mode, BYTE *out, const BYTE *callerDevmode);

void ApiDevmodePrepare(DriverContext *context);
void ApiDevmodeResetUi(DriverContext *context, LONG mode);
void ApiKeepUserQualityPlanes(DriverContext *context);
// The item's change handler: kind 1 the paper change, others the command
// broadcast.
void ApiNotifyItem(DriverContext *context, WORD itemId);

// Job-control values of the flagged kinds fetched from the plug-in into the
// items, or one kind's item handed to it.
void JobControlFetchValues(DriverContext *context, DWORD flags);
void JobControlStoreValue(DriverContext *context, DWORD flag);
