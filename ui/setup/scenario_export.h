// The scenario-install package written beside a settings file saved from
// the settings-file dialog: an export folder under the work directory with a
// default settings file (.rsb), one file per preset (.rsd) and per quality
// set (.rsq), and a file list (.lst) next to the saved file. Its names, its
// writers, its removal, and the install-time split of a bundle file.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct SYSTEMTIME;

// Paths of the package are 260 characters with the terminator.
constexpr UINT kScenarioPathChars = 260;
// The section buffer of the writers, in characters (0xFFFE bytes).
constexpr DWORD kScenarioSectionChars = 0xFFFE / sizeof(WCHAR);
// The counter's length in the file names.
constexpr int kScenarioCounterChars = 6;

// --- Names -------------------------------------------------------------------

// Seconds since 1970 in a calendar of 372-day years of 31-day months.
DWORD ScenarioTimeSeconds(const SYSTEMTIME &time);
// Six base-36 digits ("0"-"9", "A"-"Z"), most significant first, into a
// buffer of seven characters; the value is taken modulo 36^6.
void ScenarioBase36(DWORD value, LPWSTR digits7);
// Six digits one up ("Z" becomes "0" and carries; six "Z" wrap to "0") or one
// down ("0" becomes "Z" and borrows).
void ScenarioNameIncrement(LPWSTR digits);
void ScenarioNameDecrement(LPWSTR digits);
// The character of list position k: "0"-"9", then "A"-"Z"; 0 past "Z".
WCHAR ScenarioPositionChar(int k);

// The .rsb path of a new package for a chosen settings file into `buffer`
// (kScenarioPathChars); non-zero when the work directory and both folders
// were created. The buffer stays as it was when the work directory cannot
// be had, the chosen name has no extension or the path would not fit.
int ScenarioBackupPath(LPCWSTR target, LPWSTR buffer, DriverContext *context);
// The .lst path beside a settings file: its whole extension replaced;
// 0 (destination emptied) for a name without one or a path that does not fit.
int ScenarioListPath(LPWSTR destination, LPCWSTR settingsFile);

// --- Writers (1 written, 0 failed) -----------------------------------------

// What the settings-file dialog does before it saves a chosen file: the
// package's folder, the current settings into its .rsb, then the package;
// a package that cannot be written whole is removed again. 1 when written;
// rsbPath (kScenarioPathChars) keeps the .rsb path, or stays empty.
int ScenarioSaveBackup(HANDLE printer, LPCWSTR target, LPWSTR rsbPath, DriverContext *context);

// Writes the package after the dialog saved the current settings into the
// .rsb. The .rsb buffer ends up holding the .lst path; after a failure it
// holds a path inside the export folder again.
int ScenarioExport(LPCWSTR target, LPWSTR rsbPath, DriverContext *context);
int ScenarioWriteInstallData(LPCWSTR path, DriverContext *context);
int ScenarioWriteDefaultRst(LPWSTR rsbPath, LPWSTR sectionBuffer, LPCWSTR target, DriverContext *context);
int ScenarioWritePresetFiles(LPWSTR rsbPath, LPWSTR sectionBuffer, DriverContext *context);
int ScenarioWriteQualityFiles(LPWSTR rsbPath, LPWSTR sectionBuffer, DriverContext *context);
int ScenarioWriteFileList(LPWSTR rsbPath, LPCWSTR target, DriverContext *context);

// --- Removal -----------------------------------------------------------------

// Removes the package a settings file's .lst names, and the .lst; 1, or 0
// when memory runs out. Only an export folder of the context's work
// directory is ever emptied.
int ScenarioRemoveExport(LPCWSTR path, DriverContext *context);
// True when the path names the default settings file of an export folder:
// <work directory>\vorn\<14 digits>...\Q??????1.rsb.
bool ScenarioIsExportedRsb(LPCWSTR path, DriverContext *context);
// Deletes the files of the path's folder and then the folder; non-zero when
// both were done. Nothing for a path without a backslash.
int DeleteFolderOfFile(LPCWSTR path);

// --- Install -----------------------------------------------------------------

// Copies the per-file sections a default settings file's bundle carries into
// the preset and quality files it lists; 1, or 0 when memory runs out.
int InstSplitCombinedSections(DriverContext *context);
