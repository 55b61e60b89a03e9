// The default section of the per-printer settings INI (the printer's name
// followed by ".DefaultSection"), and the locked defaults that it mirrors
// together with the printer-data value "LockDefaultData".
#pragma once

#include "plat/base.h"

struct DriverContext;

// True when the section exists (a value under the key of qdmMachineID) and
// was imported into the current settings.
BOOL DefaultSectionLoad(DriverContext *context);
// Exports the current settings into the default section; true.
BOOL DefaultSectionSave(DriverContext *context);
// Passes the current value of every item of firstId..lastId back through
// the checked write, so values the model's rules reject are corrected.
void ItemsRecheckRange(DriverContext *context, WORD firstId, WORD lastId);
// Reconciles the default section with "LockDefaultData" and refreshes the
// context's locked-default copy; the current settings are as before.
// 0 when the context has no locked-default copy or no scratch buffer.
int LockDefaultsRebuild(DriverContext *context);
