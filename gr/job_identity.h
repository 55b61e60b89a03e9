// The job's user identity at document start: the device settings are
// reloaded and the job's devmode merged again, while what the user entered
// for this job (user ID, user code, names, passwords, telephone) is kept.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 1 always.
int GrSetJobUserIdentity(DriverContext *context, const BYTE *devmode, DWORD mergeFlags, HANDLE printer, DWORD jobId);
// Asks the job-control plug-in for the identity it holds for the printer;
// 1 always.
int GrCallJobControlPlugin(DriverContext *context, HANDLE printer, DWORD jobId);
