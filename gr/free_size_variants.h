// Free-size papers in the rendering build: a free size reaches the job
// already turned to the page's orientation.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct HookModule;
struct PaperSize;

// The slot's length and width are exchanged whenever the devmode is
// landscape, and stay exchanged in the items and the devmode.
BOOL GrDmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
// Output paper 1024 takes the input paper's items whatever it is (and a
// free-size input's slot is refreshed); a free-size output paper is turned
// when its own slot is landscape.
BOOL GrDmApplyFreeSizeOutPaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
// Flag 0: the slot's size, exchanged when the slot itself is landscape;
// flag 1: as the library.
int GrFreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperId, int flag);
// The slot's size, exchanged when the slot is landscape.
int GrFreeSizeDimsRaw(DriverContext *context, PaperSize *size, DWORD paperId);
// Slot n from the output (935-939) or source (940-944) free-size items,
// the item's name in all three name fields.
void GrFreeSizeItemsToSlot(DriverContext *context, int n);
void GrFreeSizeSrcItemsToSlot(DriverContext *context, int n);
// Nothing: the chapter default trays keep their values in this build.
void GrChapterResetDefTrays(DriverContext *context);

// The library's hooks less the events this library never raises: the
// custom-size hook leaves event 47, the limit hook events 17 and 21.
DWORD GrCustomSizeEventHook(DriverContext *context, DWORD code, void *record, void *state);
DWORD GrLimitEventHook(DriverContext *context, DWORD code, void *record, void *state);
// The hook-module table of this library (rows 3 and 9 replaced).
const HookModule *GrHookModuleTable();
