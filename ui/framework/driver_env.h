// Where the driver's files are and what they are called: the spooler's
// driver information, the printer data the library writes for the other
// deliverables, the print-log registry defaults and the path builders.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The part after the last backslash of the driver path / help-file path of
// the context's printer's driver (level 3) into the buffer (260
// characters); 0 when the information, the path or a backslash is missing.
int DrvInfoRenderFileName(void *unused, LPWSTR buffer, DWORD unusedSize, DriverContext *context);
int DrvInfoHelpFileName(void *unused, LPWSTR buffer, DWORD unusedSize, DriverContext *context);

// The language code / id of the driver's help file; "us" / 1 when it
// cannot be read.
LPCWSTR UiLanguageCodeFromHelpFile(DriverContext *context);
WORD UiLanguageIdFromHelpFile(DriverContext *context);
