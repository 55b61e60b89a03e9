// Install-time default presets: the shipped settings files a setup file
// lists per language are kept as work copies in the settings folder and
// registered in the printer's preset list when they apply to it.
#pragma once

#include "plat/base.h"

struct DriverContext;

// One entry of the printer's preset list, held while the list is pruned.
struct PresetListRecord {
  WCHAR defaultName[260];  // the entry's path with the extension "rsd"
  WCHAR file[260];
  WCHAR name[513];
  WCHAR comment[513];
  WCHAR drop;  // 1: left out when the list is written again
};

// Flags of PresetInstallFiles.
constexpr DWORD PRESET_INST_REGISTER = 0x1;
constexpr DWORD PRESET_INST_COPY = 0x2;
constexpr DWORD PRESET_INST_REBUILD = 0x10;
constexpr DWORD PRESET_INST_DELETE = 0x20;
constexpr DWORD PRESET_INST_CHECKED = 0x40;
constexpr DWORD PRESET_INST_KEEP_LIST = 0x80;
constexpr DWORD PRESET_INST_INSTALL = 0x100;
constexpr DWORD PRESET_INST_NO_REFRESH = 0x1000;
constexpr int PRESET_LIST_LIMIT = 16;

// The setup file named by "DefaultRst" of the printer's section; false when
// it is absent, the settings INI path is not absolute, or the setup file
// lies outside the settings folders.
// "<stem><n>" into 32 characters (the stem cut at 20).
LPWSTR SetupFileEntryKey(LPWSTR key32, const char *stem, DWORD n);
// Entry n of a setup file's list ("Deficonfiles", "Defqualityfiles"), its
// folder macros expanded: false when it is empty, does not end in a file
// name with a short extension, or lies outside the settings folders.
BOOL SetupFileEntryPath(LPCWSTR setup, LPCWSTR section, const char *stem, DWORD n, LPWSTR path260,
                        DriverContext *context);
BOOL PresetDefaultRstPath(LPWSTR destination260, DriverContext *context);
int PresetInstallFiles(LPCWSTR setupFile, LPCWSTR section, DWORD flags, DriverContext *context, int recordCount,
                       PresetListRecord *records);
// Re-reads the printer's preset list, drops the entries that no longer
// apply and adds the shipped presets that do. When entries are to go the
// confirmation (if any) sees the list with their drop marks; its refusal
// answers 0 with the list unchanged. The installer's result, 0 without a
// setup file or when one of its entries is unusable.
using PresetDropConfirm = BOOL (*)(DriverContext *context, const PresetListRecord *records, int count, void *data);
int PresetInstallDefaultsConfirmed(DriverContext *context, PresetDropConfirm confirm, void *data);
BOOL PresetInstallDefaults(DriverContext *context);
// False when the file's settings select a preset number that the model's
// conditions refuse; the context's settings are as before.
BOOL PresetFileAcceptable(LPCWSTR file, DriverContext *context);
BOOL PresetFindInList(LPCWSTR workCopy, LPCWSTR name, int recordCount, const PresetListRecord *records,
                      int *index);
BOOL PresetReadNameComment(LPCWSTR file, LPCWSTR section, LPWSTR name260, LPWSTR comment260);
