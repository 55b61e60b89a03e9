// Small file operations the set-up shares.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Deletes the folder's contents (not the folder); 1 when it could be
// listed. Links are neither followed nor removed, and nothing on another
// device than the folder's is entered.
int DeleteTree(LPCWSTR folder);
// Deletes the files a pattern ("folder\*.ext") matches; 1 when at least
// one had its attributes reset.
int DeleteFilesMatching(LPCWSTR pattern);
// Drops the read-only attribute; 1.
int ClearReadOnly(LPCWSTR path);
// True when the folder was created or is there already.
bool CreateDirectoryIfMissing(LPCWSTR path);

// Brings a file up to date from another. Type 1: copies only when the
// target is missing; other types: replaces it when the write times differ.
// 0 for relative paths, a missing source or equal times.
constexpr int SYNC_IF_MISSING = 1;
int SyncFile(LPCWSTR target, LPCWSTR source, int type);

// Writes an INI key and puts the file's last-write time back as it was.
BOOL IniWriteKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR iniPath);

int FileInstallFromDriverDirExFwd(LPCWSTR target, LPCWSTR name, int type, DriverContext *context, int mode);
