// The per-printer bidi switches INI, created open to the users who print.
#pragma once

struct DriverContext;

// <settings directory>\KT00C171.ini: an existing file gets the shared
// access list; a missing one is created with it, holding one line end.
void BidiIniCreateFile(DriverContext *context);
