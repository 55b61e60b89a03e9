// Setters that keep the items behind a devmode field in step: paper size in
// dots, printable size and offsets for the input and the output paper, the
// resolutions, the public duplex value and the media type. A null devmode
// means the context's own.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct DEVMODEW;

// Paper ids of the free-size table (the ten slots, 256 and 448), and the
// slot index of the input / output paper when it is 384-393, else -1.
BOOL IsFreeSizePaperId(DWORD paperId);
int FreeSizeSlotOfPaper(DriverContext *context);
int FreeSizeSlotOfOutPaper(DriverContext *context);

// Apply an input or output paper choice to the items and the devmode; the
// oriented twins swap a free-size slot's width and length in landscape.
// TRUE when the paper was applied.
// A free-size paper applied to the items (source-paper dots, over-size
// flag) and to the devmode's length and width; mode 1 follows the devmode's
// orientation. The second keeps the landscape exchange for the devmode's
// fields too (the user interface's build).
BOOL DmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int mode);
BOOL DmApplyFreeSizePaperKeepExchange(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode,
                                      int mode);
BOOL DmApplyPaperSize(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
BOOL DmApplyPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
// Goes to the deliverable's version when one is installed.
BOOL DmApplyOutPaperSize(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
BOOL DmApplyOutPaperSizeLibrary(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
BOOL DmApplyOutPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
// Output paper 1024 always takes the input paper's items (and refreshes a
// free-size input's slot); a free-size output paper is turned when its own
// slot is landscape.
BOOL DmApplyOutPaperSizeBySlot(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);

// Source dot items from the devmode's user-defined size.
void DmSetPaperDotSizes(BYTE *devmode, DriverContext *context);
// dmPrintQuality -> y-resolution and destination resolutions (with the
// balance macro); and destination width -> the other three.
void DmSyncResolutionFromQuality(BYTE *devmode, DriverContext *context);
void DmSyncResolutionFromItems(BYTE *devmode, DriverContext *context);
// The public duplex value from the private switch and binding type; the
// public media type from qdmMediaType.
void DmDeriveDuplex(BYTE *devmode, DriverContext *context);
void DmMediaTypeFromItem(BYTE *devmode, DriverContext *context);
// Output size items of the perfect binding from the model.
void PerfectBindSyncMmItems(DriverContext *context);

// Typed reads and writes of items 14, 17, 38 and 39; writes mark the item.
SHORT DmGetPrintQuality(DriverContext *context);
void DmSetPrintQuality(DriverContext *context, SHORT value);
void DmSetYResolution(DriverContext *context, SHORT value);
DWORD DmGetDstResolutionW(DriverContext *context);
void DmSetDstResolutionW(DriverContext *context, DWORD value);
DWORD DmGetDstResolutionH(DriverContext *context);
void DmSetDstResolutionH(DriverContext *context, DWORD value);

// qdmWmID while the watermark is on, else -1.
LONG DmCurrentWatermarkId(DriverContext *context);
// Resolution ceiling of the resolution lock: 0, no ceiling.
DWORD LockResolutionLimit(DriverContext *context);

// Writes a field of a devmode of this driver's shape: through the item store
// when it is the context's own, else into the given bytes.
void DmPutField(DriverContext *context, BYTE *devmode, WORD itemId, DWORD value);
// Reads a field the same way (numbers only).
DWORD DmGetField(DriverContext *context, const BYTE *devmode, WORD itemId);

// Loads user paper slot n (0-9) into the context.
int FreeSizeLoad(DriverContext *context, int n);

// Whether sorting can be chosen: the enabled values of the sort type hold
// more than the single value 0.
BOOL CollateIsAvailable(DriverContext *context);
