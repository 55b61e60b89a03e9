// Binding the job stream to the output library in the driver directory, or
// to a filter plug-in in front of it, and the document and page calls.
#pragma once

#include "gr_pdev.h"

// The output library's procedures, looked up by name when needed.
using GrSplStartDoc = HANDLE (*)(HANDLE printer, DWORD jobId);
using GrSplSpool = BOOL (*)(HANDLE spool);
using GrSplClose = void (*)(HANDLE spool);

// The driver directory (from the printer's driver path) into `path`, a
// buffer of MAX_PATH characters, and onto the process's PATH; with
// `addLibraryName` followed by "\" and the output library's name.
BOOL GrAddDriverDirToPath(GrPdev *device, HANDLE printer, LPWSTR path, BOOL addLibraryName);

// The chain of names for a filter: the install paths of the list's entries
// that have one, then the output library's path, then null. Null when the
// path is missing or memory runs out.
PluginIdList *GrCopyFilterNames(const PluginList *filters, const char *outputLibraryPath);

// Binds IVORNGetInterface / IVORNDisposeInterface of the loaded library and
// asks for the table.
BOOL GrBindFilterInterface(GrPdev *device);

// Document start: loads and binds the output and starts the document for
// the job. On failure nothing stays bound.
BOOL GrBindOutput(GrPdev *device, DWORD jobId);
void GrOutputStartPage(GrPdev *device);
// FALSE when a filter refuses the page end.
BOOL GrOutputEndPage(GrPdev *device);
// Ends and closes the document and unloads the library.
void GrOutputEndDoc(GrPdev *device);
