// The printer-interface library's command layer over the job-control
// plug-in: guarded operations, item clearing, the kinds' items in printer
// data, queue set-up and the job-capability probe. Kind masks use the bits
// of the library's 14-row group table (storage/job_control.h).
#pragma once

#include "plat/base.h"

struct DriverContext;

// Guarded by the plug-in build switch; each answers the dispatcher's code.
DWORD JobCtlResetFlags(DriverContext *context);
DWORD JobCtlBeginChange(DriverContext *context);
DWORD JobCtlEndChange(DriverContext *context);
DWORD JobCtlFetchKinds(DriverContext *context, DWORD kinds);
DWORD JobCtlSendKinds(DriverContext *context, DWORD kinds);
DWORD JobCtlResetKinds(DriverContext *context, DWORD kinds);
DWORD JobCtlSendLanguage(DriverContext *context);
DWORD JobCtlClearKinds(DriverContext *context, DWORD kinds);

// One command to the open session; 0 without one.
DWORD JobCtlCall(DriverContext *context, DWORD code);
// Mode bits and properties: only on an open session of version 0x205 or
// more; 0 otherwise.
DWORD JobCtlSetMode(DriverContext *context, DWORD setBits, DWORD clearBits);
DWORD JobCtlGetProperty(DriverContext *context, DWORD property, DWORD *value);

// The kinds' items in printer data under their key names. The per-user
// password kinds (3, 8, 10) are never stored there: every user reads it.
DWORD JobCtlLoadKindItems(DriverContext *context, DWORD kinds);
DWORD JobCtlStoreKindItems(DriverContext *context, DWORD kinds);
DWORD JobCtlLoadKindItem(DriverContext *context, DWORD kind);
DWORD JobCtlStoreKindItem(DriverContext *context, DWORD kind);
// Change flags applied as kinds: their items loaded from printer data.
void JobCtlApplyFlags(DriverContext *context, DWORD flags);

// Sets a queue up for the plug-in; the answer of the final notification.
DWORD JobCtlInitPrinter(DriverContext *context);
// 1 when the plug-in reports the job capability (property 9, bit 0x100).
int JobCtlHasJobCapability(DriverContext *context);

constexpr DWORD kJobCtlAuthenticationKinds = 0x3800;  // kinds 9-11
// Per-user passwords: kinds 3 (job), 8 (stored) and 10 (authentication).
constexpr DWORD kJobCtlKindsNotStored = 0x4 | 0x80 | 0x1000;
// The mask without kinds 9-11 where the first model feature is off.
DWORD JobCtlKindMask(DWORD kinds);
