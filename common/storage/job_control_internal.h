// Shared pieces of the job-control exchange (storage/job_control*.cpp).
#pragma once

#include "plat/base.h"
#include "plat/modules.h"
#include "storage/job_control.h"

struct DriverContext;
struct JobControlPlugin;

JobControlPlugin *JcPluginOf(DriverContext *context);
// The interface of the context's open connection; null without one.
const JcInterface *JcOpenInterface(DriverContext *context);
const JcGroup *JcFindGroup(DWORD kind);

// Asks JCGetInterface for each version in turn; the version asked last and
// the interface come back. 0 when an interface was handed over.
DWORD JcAskInterface(FARPROC getInterface, JcInterface **iface, WORD *version);

// The second half of a fetch, once the plug-in named the size it needs:
// into the buffer, or into a buffer of the needed size when that is larger,
// copied back up to the buffer's size. Text ends in a NUL within the buffer
// whatever the plug-in wrote. The get entry's result.
DWORD JcFetchValue(const JcInterface *iface, HANDLE connection, DWORD kind, DWORD format, void *buffer,
                   DWORD bytes, DWORD needed);

// Clears memory that held a value, where the compiler cannot drop it.
void JcWipe(void *memory, SIZE_T bytes);
// Frees a zero-filled block after wiping it; null is allowed.
void JcWipeAndFree(void *memory, SIZE_T bytes);
