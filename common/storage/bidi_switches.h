// The per-printer bidi INI copy (KT00C171.ini in the settings directory)
// that a device answer leaves when the user may not write printer data.
#pragma once

#include "plat/base.h"

struct DriverContext;

// True when "BidiFlag" of the printer's section is nonzero (default 0).
BOOL BidiIniFlagOn(DriverContext *context);
// Imports the printer's section (printer-level items).
int BidiIniImport(DriverContext *context);
// True when "BidiFlag" of the printer data can be read and written back.
BOOL BidiDataWritable(DriverContext *context);
// Removes the printer's section; 1 (0 without memory).
int BidiIniDeleteSection(DriverContext *context);
