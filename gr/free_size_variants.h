// Free-size papers in the rendering build: a free size reaches the job
// already turned to the page's orientation.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PaperSize;

// The slot's length and width are exchanged whenever the devmode is
// landscape, and stay exchanged in the items and the devmode.
BOOL GrDmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
// Flag 0: the slot's size, exchanged when the slot itself is landscape;
// flag 1: as the library.
int GrFreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperId, int flag);
// The slot's size, exchanged when the slot is landscape.
int GrFreeSizeDimsRaw(DriverContext *context, PaperSize *size, DWORD paperId);
// Nothing: the chapter default trays keep their values in this build.
void GrChapterResetDefTrays(DriverContext *context);
