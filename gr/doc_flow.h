// The document and page flow of a print job: the engine's document, page
// and band calls, and the template elements they write around each page.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_device.h"

BOOL DrvStartDoc(SURFOBJ *surface, LPWSTR documentName, DWORD jobId);
BOOL DrvStartPage(SURFOBJ *surface);
BOOL DrvSendPage(SURFOBJ *surface);
BOOL DrvEndDoc(SURFOBJ *surface, FLONG flags);
BOOL DrvStartBanding(SURFOBJ *surface, POINTL *origin);
BOOL DrvNextBand(SURFOBJ *surface, POINTL *origin);

// Template elements: the JobStart text (0xF3), the PageStart text (0xF4)
// followed by an empty page-data element (0xF0), and the PageEnd text
// (0xF1).
BOOL GrPutJobStart(GrRecordBuffer *buffer, DriverContext *context);
BOOL GrPutPageHeader(GrRecordBuffer *buffer, DriverContext *context);
BOOL GrPutPageTrailer(GrRecordBuffer *buffer, DriverContext *context);

// The job name of the document: the engine's, or under EMF spooling the
// spooler's document name of the job when it has one; kept in the device
// heap as ANSI text. A name that cannot be had leaves the job without one.
void GrSetJobName(GrPdev *device, LPCWSTR documentName);
