// The driver's default settings files at install, upgrade and refresh: the
// files the common INI names brought into place, the shipped presets and
// quality sets registered in the printer's settings INI, and the one-time
// preset refresh after a pack of options was installed.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Flags of InstQualityFiles (the preset installer shares them).
constexpr DWORD QUALITY_INST_REGISTER = 0x1;   // list each set in the settings INI (the list reset first)
constexpr DWORD QUALITY_INST_COPY = 0x2;       // bring each file from the driver directory
constexpr DWORD QUALITY_INST_MERGE = 0x10;     // merge the listed file into the work copy
constexpr DWORD QUALITY_INST_DELETE = 0x20;    // delete the work copy afterwards
constexpr DWORD QUALITY_INST_INSTALL = 0x100;  // retry, create work copies, mark done
constexpr DWORD QUALITY_INST_NO_MERGE = 0x1000;  // leave existing work copies alone

// Flags of InstApplyDefaultSettingsFiles: 0 at install, this at upgrade and refresh.
constexpr DWORD DEFAULT_FILES_REFRESH = 0x1000;

// Caller kinds of InstRefreshPresets.
constexpr DWORD PRESET_REFRESH_DOCUMENT = 0;  // document sheet opened
constexpr DWORD PRESET_REFRESH_SILENT = 1;    // device sheet applied, or opened after its defaults
constexpr DWORD PRESET_REFRESH_DEVICE = 2;    // device sheet opened

// 1; 0 only when memory runs out. Single copies that fail do not change it.
int InstApplyDefaultSettingsFiles(DriverContext *context, DWORD flags);
// Brings "Installfiles<n>" of the section from the driver directory to
// each expanded target, replacing only older files; 1.
int InstInstallFiles(LPCWSTR iniPath, LPCWSTR section, DriverContext *context);
// The quality sets "Defqualityfiles<n>" of a setup file's section. 1 when
// every copy went well or nothing is listed; 0 when any copy failed (the
// later entries are still done, and no done marker is written) or the
// settings INI path is not absolute.
int InstQualityFiles(LPCWSTR setupFile, LPCWSTR section, DWORD flags, DriverContext *context);
// Drops the listed presets that no longer apply (asking first with the
// warn flag) and adds the shipped ones that do: the installer's result, 0
// when the user cancelled or there is no default settings file.
int UiPresetInstallDefaults(DriverContext *context, int warn);
// The pending preset refresh, once, by caller kind; 1.
int InstRefreshPresets(DriverContext *context, DWORD kind);
// "PresetRefresh" = 1 in the printer's section and in printer data.
void PresetRefreshMark(DriverContext *context);
