// The administrator locks in the interface: the LIMITATION dialog and its
// summary, the lock sections of the stored watermarks, the reset to the
// printer's defaults, and the lock markers of exported preset and quality
// files. The settings library's own lock hooks run under these.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Command hook of the lock row: 1 when the command was its own.
DWORD LockModuleQuery(DriverContext *context, WORD code, void *state);
// Event hook of the lock row: 1 for its events.
DWORD LockModuleEvent(DriverContext *context, DWORD code, void *record, void *state);
// Message hook of the lock row: the LIMITATION dialog and its summary.
LONG_PTR LimitationModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                                 LONG_PTR lParam, void *state);
// The LIMITATION dialog's controls; 1 when it handled the message.
LONG_PTR LimitationControls(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                            LONG_PTR lParam);

// The lock sections of the stored watermarks in the per-printer settings
// INI ("Stamp<n><language>Lock", stamp class): watermark n loaded from its
// section and selected; every watermark written to its section (the
// settings restored afterwards); every section removed.
void LockStampSectionLoad(DriverContext *context, int n);
void LockStampSectionsWrite(DriverContext *context);
void LockStampSectionsDelete(DriverContext *context);

// The lock markers ("<key>Lock") of the locks that are on, removed from the
// exported preset files (.rsd) or, for the resolution lock, from the
// exported quality files (.rsq) of the package whose file the path names.
void LockMarkersRemovePresets(DriverContext *context, LPCWSTR path);
void LockMarkersRemoveQuality(DriverContext *context, LPCWSTR path);
