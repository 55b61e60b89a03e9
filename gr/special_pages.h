// Special pages: for the options flagged in qdmFrontFunc the output paper
// and its scaling are switched to the regional standard paper before the
// job prints; the replaced values are kept in the work area so that the
// settings snapshot can show the user's own choice.
#pragma once

#include "plat/base.h"

struct DriverContext;

void GrApplySpecialPageItems(DriverContext *context);
void GrApplyRegionalFit(DriverContext *context);
void GrApplyStandardPaper(DriverContext *context);
// save 0 only clears the mark; otherwise the three items are saved and the
// mark set.
void GrSaveFitItems(DriverContext *context, int save);
// Puts the saved values back when the mark is set; the mark stays.
void GrRestoreFitItems(DriverContext *context);
DWORD GrFitSaved(DriverContext *context);
void GrSetFitSaved(DriverContext *context, DWORD value);
void GrSaveStdItems(DriverContext *context, int save);
void GrRestoreStdItems(DriverContext *context);
DWORD GrStdSaved(DriverContext *context);
void GrSetStdSaved(DriverContext *context, DWORD value);
