// Paper geometry of the model: paper sizes (tenths of a millimetre) and
// printable areas per resolution and orientation, read from the paper
// keyword of the context's compiled model description, and the sizes of
// user-defined papers, which come from the free-size slots and items.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Printable area {left, top, right, bottom} in the units of the data file.
struct PaperRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct PaperSize {
  LONG width;
  LONG length;
};

// Paper codes without an entry in the data file.
BOOL IsCustomPaperCode(DWORD paperCode);
// 1024 as an output paper: the same paper as the input paper.
BOOL IsSameAsInputPaper(DWORD paperCode);

// Printable area and paper size of a paper (option id) for the current
// resolution and orientation: 1 found, 0 not. Either out may be null.
int MdGetPaperArea(DriverContext *context, PaperRect *area, PaperSize *size, DWORD paperOptionId);
int MdPaperArea(DriverContext *context, PaperRect *area, PaperSize *size, DWORD paperOptionId);

// Nominal size of the paper chosen by the item (0: the paper keyword's
// item), exchanged for landscape: 1 or 0.
int MdPaperDims(DriverContext *context, PaperSize *size, WORD itemId);
int MdCurrentPaperSize(DriverContext *context, PaperSize *size);
int MdOutputPaperSize(DriverContext *context, PaperSize *size);
int MdBodyPrintFreeSize(DriverContext *context, PaperSize *size);
int MdPerfectBindFinFreeSize(DriverContext *context, PaperSize *size);

// Size of a user-defined paper in tenths of a millimetre; flag 1 follows
// the devmode's rules, flag 0 takes the slot as stored. Always 1.
int FreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperCode, int flag);
// The same, with flag 1 turning the devmode's own width and length to
// landscape too (the user interface's build).
int FreeSizeDimsExchangingAll(DriverContext *context, PaperSize *size, DWORD paperCode, int flag);
int FreeSizeDimsForDevmode(DriverContext *context, PaperSize *size, DWORD paperCode);
int FreeSizeDimsFromSlot(DriverContext *context, PaperSize *size, DWORD paperCode);
// The slot's size with no orientation or devmode rule.
int FreeSizeDimsRaw(DriverContext *context, PaperSize *size, DWORD paperCode);

// Perfect-binding item n (1-7) in tenths of a millimetre, rounded away from
// zero so that converting back covers the stored length.
LONG PerfectBindAdjustValue(DriverContext *context, int n);

// Stored paper code of the first paper of that size (either way round) that
// the output paper may take; 0 when none. A nonzero flag allows 17 units
// more in each dimension.
DWORD MdFindPaperBySize(DriverContext *context, LONG width, LONG length, WORD tolerance);
