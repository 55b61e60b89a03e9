// Settings files: one section of an INI file holding item values under
// their key names, imported into or exported from a context.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 1 = written, 0 = failed.
int RstSaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// 1 = imported, 0 = failed or refused (the reason in LastImportStatus).
int RstImportFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
