// The process-wide cache of released contexts: two tables of two slots,
// table 1 under critical section 1, table 2 under critical section 2.
// A released context is taken back by a request for the same printer,
// kind and name within 500 ms.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

constexpr DWORD kContextCacheMaxAge = 500;  // milliseconds

// Empties both tables without destroying anything (process attach).
void ContextCacheInit();
// Destroys cached contexts older than 500 ms, or all with the flag set;
// returns how many were taken out.
int ContextCachePurge(BOOL all);
// A cached context that suits the request, taken out of its slot, or null.
DriverContext *ContextCacheFind(HANDLE printer, WORD creationMode, DWORD kind, DWORD match,
                                const PRINTER_INFO_2W *info);
// Offers a released context to table 1 (disposal 4) or 2 (disposal 0);
// true when the cache took it (the older slot's context may be destroyed).
bool ContextCacheStore(DriverContext *context, WORD disposal);
