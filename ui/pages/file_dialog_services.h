// Services of the feature pages that the file dialogs call. Until the
// pages land they are stand-ins (file_dialog_stand_ins.cpp) that keep what
// they are given and record each call in the recorder of export_services.h.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The last-file path, in characters.
constexpr DWORD kUiLastFilePathChars = 1025;

// The context's buffer for the path chosen in the last file dialog
// (kUiLastFilePathChars); null without a context.
LPWSTR UiLastFilePath(DriverContext *context);
// Remembers where the file name starts in that path.
void UiSetFileNameOffset(UINT offset);

// Settings files written and deleted from the settings-file dialog.
// True when the file's printer section does not mark it read-only.
BOOL RstIsWritable(DriverContext *context, LPCWSTR path);
// Reads the device settings file's items back after a settings file was
// written; 1 when read.
int RstReadDeviceFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// The path of the scenario export for a settings file into a buffer of
// 520 bytes; non-zero when it was made.
int ScenarioBackupPath(LPCWSTR target, LPWSTR buffer, DriverContext *context);
// Writes the scenario files; non-zero when all were written.
int ScenarioExport(LPCWSTR target, LPWSTR exportPath, DriverContext *context);
// Removes the scenario export that belongs to a settings file.
int ScenarioRemoveExport(LPCWSTR path);
// Deletes the files of the path's folder and the folder; non-zero when done.
int DeleteFolderOfFile(LPCWSTR path);
