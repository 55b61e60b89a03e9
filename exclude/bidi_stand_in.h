// Stand-in for the settings library's device query without a user
// interface, until the library carries it: it answers as a query that got
// no answer does (0, no setting changed) and counts its calls.
#pragma once

#include "plat/base.h"

struct DriverContext;

int BidiRefreshNoUi(DriverContext *context);
// Calls since the process started (tests).
DWORD BidiRefreshNoUiCalls();
