// Printer escapes sent through a print job's device context: the standard
// queries, raw pass-through for job-binder devices, and the private escapes
// that hand the job's identity and interface texts to this library.
#pragma once

#include "gr_pdev.h"
#include "job/job_header.h"
#include "plat/engine_device.h"

ULONG DrvEscape(SURFOBJ *surface, ULONG escape, ULONG inputSize, void *input, ULONG outputSize, void *output);
// 1 when the device answers the escape (19 only on a job-binder device).
int GrEscapeSupported(const GrPdev *device, ULONG escape);
// Flushes the pending records, then writes the bytes unframed after them.
BOOL GrPassThrough(GrRecordBuffer *buffer, const BYTE *bytes, DWORD count);
// Copies each text of the input rows into the own row at the same position,
// up to the own table's ending row or the last whole input row; ids stay.
// Input rows need not be aligned. Writers of the process-wide table call it
// under the table's lock.
void GrCopyGraphicsStrings(GraphicsStringRow *own, const BYTE *inputRows, DWORD inputBytes);
// True when the path, once ".." and "." are resolved, lies inside the
// folder (not the folder itself).
bool GrPathInsideFolder(LPCWSTR path, LPCWSTR folder);
