// Where the settings library's files live: system, Windows, driver and work
// directories, the per-user work directory on a terminal server, folder
// macros of data and setup files, path parts, the sibling names of settings
// files and copies out of the driver directory.
//
// Paths are wide strings of at most 260 characters with the terminator.
// Capacities are in characters.
#pragma once

#include "plat/base.h"

struct DriverContext;

constexpr UINT kPathCapacity = 260;

// --- Directories (length of the result, 0 on failure) ---------------------

UINT GetSystemDirectoryCtx(LPWSTR buffer, UINT capacity, DriverContext *context);
UINT GetSettingsDirectory(LPWSTR buffer, UINT capacity, DriverContext *context);
UINT GetSettingsDirectoryFor(LPWSTR buffer, UINT capacity, HANDLE printer);
UINT GetWorkDirectory(LPWSTR buffer, UINT capacity, DriverContext *context);
UINT GetWorkDirectoryFor(LPWSTR buffer, UINT capacity, HANDLE printer);
// The same once the caller knows whether the queue is a connection.
UINT GetWorkDirectoryOf(LPWSTR buffer, UINT capacity, HANDLE printer, BOOL connection);
UINT GetUserWorkDirectory(LPWSTR buffer, UINT capacity);
// Keeps the folder of the context's driver-INI path once that is absolute.
UINT GetUserWorkDirectoryCtx(LPWSTR buffer, UINT capacity, DriverContext *context);
UINT GetUserProfileDir(LPWSTR buffer, UINT capacity);
BOOL GetLocalAppDataLowDir(LPWSTR buffer, UINT capacity);

// --- Joins (each returns the destination) ----------------------------------

// <system directory>\<name>; empty when it does not fit.
LPWSTR JoinSystemDirPath(LPWSTR destination, UINT capacity, LPCWSTR name);
// <Windows directory>\<name>: JoinWindowsDirPath of the spooler queries.
// <settings directory>\<name>; empty when there is no directory or it does
// not fit.
LPWSTR JoinSettingsDirPath(LPWSTR destination, UINT capacity, LPCWSTR name, DriverContext *context);
// <driver directory of the printer><name>. Null, with the destination left
// as it was, when the driver information cannot be had or the path would
// not fit the capacity (at most 260).
LPWSTR JoinDriverDirPath(LPWSTR destination, UINT capacity, LPCWSTR name, HANDLE printer);
// The system directory less one trailing folder per leading "..\" of the
// name, then "\" and the rest; empty when there are too few folders or it
// does not fit.
LPWSTR JoinSystemRelativePath(LPWSTR destination, UINT capacity, LPCWSTR name);
// <system drive root><name>; empty when it does not fit.
LPWSTR JoinSystemDrivePath(LPWSTR destination, UINT capacity, LPCWSTR name);

// --- Expansion (in place) --------------------------------------------------

// "%windir%", "%sysdir%", "..\", ".\" or a bare name, into the Windows,
// system, driver or settings directory by mode (1: the driver's own files).
BOOL PathExpandDirMacros(LPWSTR path, UINT capacity, int mode, DriverContext *context);
// Mode 1, and the result must have a short extension.
BOOL PathExpandFileName(LPWSTR path, UINT capacity, DriverContext *context);
// "%SYSTEMDRIVE%" and "%SYSTEMROOT%"; an absolute path stays.
BOOL PathExpandSystemVars(LPWSTR path, UINT capacity, DriverContext *context);
// A work-directory override held in printer data: 1 resolved, 0 absent,
// empty, too long or missing folder, -1 no memory or no per-user directory.
int PrnDataGetWorkDir(HANDLE printer, LPCWSTR valueName, LPWSTR destination, UINT capacity);

// True when a path read from a file or from printer data may be used: an
// absolute drive path without "." or ".." folders that lies inside the
// settings directory, the per-user work directory or the driver directory.
BOOL PathIsInSettingsFolders(LPCWSTR path, DriverContext *context);
// The same test against one folder, which the path may also name itself.
BOOL PathIsInFolder(LPCWSTR path, LPCWSTR folder);

// --- Parts (pointers into the given string) --------------------------------

LPCWSTR PathFileNamePart(LPCWSTR path);
// The extension and its length; a name without '.' gives the whole name
// and length 0.
LPCWSTR PathExtensionPart(LPCWSTR path, int *length);
// The file-name part and the number of its characters before the first '.'.
LPCWSTR PathBaseNameLength(LPCWSTR path, int *length);
BOOL PathHasShortExtension(LPCWSTR path);
int PathHasShortExtensionFlag(LPCWSTR path);
BOOL PathIsAbsolute(LPCWSTR path);

// --- Settings-file sibling names -------------------------------------------

// Destinations hold kPathCapacity characters. 0 for a missing or empty
// source, or a result that would not fit.
int PathReplaceExtension(LPWSTR destination, LPCWSTR source, LPCWSTR extension);
int PathWithDefaultExtension(LPWSTR destination, LPCWSTR source, DriverContext *context);
int PathWithQualityExtension(LPWSTR destination, LPCWSTR source, DriverContext *context);

constexpr DWORD RST_PATH_DEFAULT_EXT = 0x4;   // "rsd"
constexpr DWORD RST_PATH_QUALITY_EXT = 0x10;  // "rsq"
int RstDriverDirPath(LPWSTR destination, LPCWSTR source, UINT capacity, DWORD flags, DriverContext *context);
int RstDriverQualityPath(LPWSTR destination, LPCWSTR source, UINT capacity, DriverContext *context);
// <settings or per-user work directory>\<file name> with extension "rsr".
int RstWorkCopyPath(LPWSTR destination, LPCWSTR source, UINT capacity, DriverContext *context);

// --- Files -------------------------------------------------------------------

BOOL FileExists(LPCWSTR path);
int FileDelete(LPCWSTR path);
BOOL FileCopy(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
// Mode 0: equal last-write times; mode 1: the second is not older.
BOOL FileCompareWriteTime(LPCWSTR first, LPCWSTR second, int mode);
int FileReadBytes(HANDLE file, LPVOID buffer, DWORD count);
int FileWriteBytes(HANDLE file, LPCVOID buffer, DWORD count);

constexpr int FILE_INSTALL_IF_MISSING = 1;  // other types replace when out of date
int FileInstallFromDriverDirEx(LPCWSTR target, LPCWSTR sourceName, int type, DriverContext *context,
                               int compareMode);
int FileInstallFromDriverDir(LPCWSTR target, LPCWSTR sourceName, int type, DriverContext *context);
int FileInstallToSystemDir(LPCWSTR target, LPCWSTR sourceName, int type, DriverContext *context);
