// Services of the printer set-up that the framework calls. Until the set-up
// code lands these are stand-ins that do the least that keeps their
// callers' paths running, and count their calls for the tests.
#pragma once

#include "plat/base.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/work_dir.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// The batch-install INI "VORN.ini" in the system directory.
LPCWSTR InstBatchIniPath(DriverContext *context);
// Reads / writes the key "DrvInstSet" of a section of that INI.
BOOL InstIsDrvInstSet(LPCWSTR iniPath, LPCWSTR section);
BOOL InstMarkDrvInstSet(LPCWSTR iniPath, LPCWSTR section, int value);
// The interface library's own settings-file load (settings_file_ui.cpp;
// flags as RstImportFile); sets the work area's import status.
int RstLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
