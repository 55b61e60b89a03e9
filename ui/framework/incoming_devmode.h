// This library's merge of a devmode from outside into a context: the
// settings library's merge with the maker-common request carried out, the
// administrator locks of a print server reloaded on every system, and the
// user code and job-control exchange refreshed.
#pragma once

#include "plat/base.h"

struct DEVMODEW;
struct DriverContext;

// 1 done (also when the flags ask for no merge), 0 out of memory. The
// incoming devmode is read only within its declared sizes; a header too
// short for its fields counts as no devmode.
int DmApplyIncoming(DriverContext *context, const DEVMODEW *devmode, DWORD flags);
