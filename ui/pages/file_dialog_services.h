// Services of the feature pages that the file dialogs call.
#pragma once

#include "plat/base.h"
#include "ui/setup/scenario_export.h"  // the scenario-install package of a save

struct DriverContext;

// The last-file path, in characters.
constexpr DWORD kUiLastFilePathChars = 1025;

// The context's buffer for the path chosen in the last file dialog
// (kUiLastFilePathChars); null without a context.
LPWSTR UiLastFilePath(DriverContext *context);
// Remembers where the (first) file name starts in that path.
void UiSetFileNameOffset(UINT offset);
UINT UiGetFileNameOffset();

// Settings files written and deleted from the settings-file dialog.
// True when the file's printer section does not mark it read-only.
BOOL RstIsWritable(DriverContext *context, LPCWSTR path);
// Reads the device settings file's items back after a settings file was
// written; 1 when read.
int RstReadDeviceFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);

