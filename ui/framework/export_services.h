// Services of the printer set-up, the pages and the driver environment that
// the spooler-facing entry points call.
#pragma once

#include <string>
#include <vector>

#include "plat/base.h"
#include "plat/window.h"
#include "ui/framework/item_controls.h"
#include "ui/setup/default_settings_files.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/install_defaults.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/lock_printer_data.h"
#include "ui/setup/user_lists.h"
#include "ui/setup/model_registration.h"
#include "ui/setup/printer_init.h"
#include "ui/setup/user_code.h"
#include "ui/setup/upgrade_check.h"
#include "ui/setup/work_dir.h"

struct DriverContext;
struct DEVMODEW;
struct PRINTER_INFO_2W;
struct ItemRuntimeDescriptor;

// Set-up of a queue and its install state.
int MgmtSyncFromServer(DriverContext *context);
BOOL InstBatchIsDone(HANDLE printer, DWORD unused);
BOOL InstBatchHasPrinterSection(HANDLE printer);
int InstBatchMarkDone(LPCWSTR iniPath, LPCWSTR section, int value);
BOOL InstBatchIniHasWork(LPCWSTR section);
BOOL InstCommonIniHasWork(LPCWSTR section);
int SyncFetchDevmode(DriverContext *context, BYTE *devmode, BYTE *serverType);

// The device and its settings.
int BidiRefreshSilent(DriverContext *context);

// Printer set-up services of the sheets.
int BidiRefreshOnOpen(DriverContext *context, HWND owner);
int BidiExFlagIsOn(DriverContext *context);
void BidiApplyTrayDefaults(DriverContext *context);
void BidiSetExFlagOn(DriverContext *context);
int HookBidiRefresh(DriverContext *context, HWND owner);
void RstWriteDefaultDeviceItems(DriverContext *context);
// Presets (ui/setup/preset_*.cpp): select (0-15; other values clear the
// name and comment), load by list key, the ANSI name (37) and comment (513)
// bytes of items 945 and 946, one stored field (1 name, 2 comment; at most
// 1025 characters), names stored, the user file made writable, the next
// free user file into 260 characters (empty when every name is taken or
// the folder leaves no room for one), read-only or not.
void PresetSelect(DriverContext *context, int index);
void PresetLoad(DriverContext *context, LPCWSTR key);
char *PresetNameBuffer(DriverContext *context);
char *PresetCommentBuffer(DriverContext *context);
void PresetReadField(DriverContext *context, const ItemControl *list, int entry, int field, LPWSTR buffer);
void PresetSaveNames(DriverContext *context, int index);
void PresetEnsureUserFile(DriverContext *context, int index);
void RstNextUserFile(DriverContext *context, LPWSTR buffer);
BOOL PresetIsWritable(DriverContext *context, int index);

