// The user lists of a printer's settings INI as the interface and the
// install code keep them: quality sets (settings files named in the
// printer's section), stamps and the ten free paper sizes (sections of the
// language layer), and the refresh that rewrites every entry.
//
// Every refresh and multi-entry save runs inside a settings-history
// bracket: the items of the open context are the same afterwards; only the
// INI and the settings files change.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The most entries each list holds. A count read from an INI is followed
// only this far: a count anyone could have written must not drive a loop
// of file rewrites.
constexpr int kPresetListLimit = 16;
constexpr int kQualityListLimit = 8;
constexpr int kStampListLimit = 32;
constexpr int kFreeSizeListLimit = 10;
// A count as a loop may follow it: negative counts nothing.
constexpr int UserListBound(int count, int limit) { return count < 0 ? 0 : count > limit ? limit : count; }

// A settings file that a list entry may have written into it: an absolute
// path without "." or ".." folders inside the settings directory or the
// per-user work folder, with the extension rst, rsr, rsd or rsq. The
// entries come from an INI users can write, and the refreshes run with the
// rights of whoever installs or converts.
BOOL UserListPathWritable(LPCWSTR path, DriverContext *context);

// --- Quality sets ------------------------------------------------------------
void QualityResetCount(DriverContext *context);
// Appends QualityList<n> = path and its name at n = "QualityCount".
void QualityAdd(DriverContext *context, LPCWSTR path, LPCWSTR name);
// The same with "NoName" for a null or empty name; 1.
int QualityAddNamed(LPCWSTR path, LPCWSTR name, DriverContext *context);
// "QualityList%d", followed by "Name" for mode 1 (64 characters).
LPWSTR QualityFormatListKey(LPWSTR buffer, int n, int mode);
// "qualityname" of the section of a quality file into 260 characters; 0.
int QualityReadFileName(LPCWSTR file, LPCWSTR section, LPWSTR name260);
// The quality items saved into the entry's file, then <key>Name = item 947;
// 0 and nothing written for a broken entry.
int UiQualityListSaveKey(DriverContext *context, LPCWSTR key);
// Item 947 = "qualityname" of the entry's companion file (empty without).
void QualityListReadName(DriverContext *context, LPCWSTR key);
void QualityListReadNameAt(DriverContext *context, int n);
void QualityRefreshAll(DriverContext *context);

// --- Stamps ------------------------------------------------------------------
// Removes stamp n and moves the later ones down; 0, nothing changed, for a
// stamp that is not there.
int StampDeleteAt(DriverContext *context, int n);
void StampRefreshAll(DriverContext *context);
int StampCountInFile(LPCWSTR file, LPCWSTR section, DriverContext *context);
// The stamp items of a section of a settings file (the load's result).
int StampLoadFromFile(LPCWSTR file, LPCWSTR section, DriverContext *context);
int StampLoadFromFileAt(LPCWSTR file, int n, DriverContext *context);

// --- Free sizes ----------------------------------------------------------------
// The ten slots of the work area written into the settings INI.
void FreeSizeSaveAll(DriverContext *context);
// The ten slots from the strings 109-118 and the shipped defaults (A4,
// tray 4, portrait where the shipped file says nothing).
void FreeSizeLoadDefaults(DriverContext *context);
void FreeSizeRefreshAll(DriverContext *context);

// A settings file's section loaded with the item-group flags, the section
// standing in for the printer name (the interface's settings-file load).
int LoadFileSection(DriverContext *context, LPCWSTR file, LPCWSTR section, DWORD flags);

// --- Refresh -------------------------------------------------------------------
// Device settings (not for a print-server printer), default paths, presets,
// quality sets, stamps, free sizes, in this order; 1.
int ReloadUserLists(HANDLE printer, DriverContext *context);
