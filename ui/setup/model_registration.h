// The model registration INI "tvndb.ini" of the system directory, where the
// maker's other components look up which library files serve a printer
// model, and the file-expansion commands the shipped defaults list.
#pragma once

#include "plat/base.h"

struct DriverContext;

// A model name read from the INIs: at most 32 characters and the terminator.
constexpr DWORD kModelNameChars = 33;

// The first character that is not a blank.
LPCWSTR SkipLeadingBlanks(LPCWSTR text);

// 1 when done or nothing had to be done, 0 without a model name or memory.
int InstRegisterModel(DriverContext *context);
// 0 when the shipped defaults have no Models1 entry for the driver (or no
// memory), else 1 after registering every listed model.
int InstRegisterModels(DriverContext *context);
// As InstRegisterModel; registers again when the recorded entry differs.
int InstCheckModelRegistration(DriverContext *context);
// 0 when there is no Models1 entry, else 1.
int InstCheckModelsRegistration(DriverContext *context);
// "LoadDll32" and "Version32" of the model's section of the install INI;
// 1, or 0 without a model name. Sizes in characters.
int InstReadInstallFiles(LPCWSTR model, LPWSTR loadDll, DWORD loadDllSize, LPWSTR version, DWORD versionSize,
                         DriverContext *context);
// "LoadDll", "ResDll" and "Version" of the model's section of tvndb.ini.
int InstReadModelRegistration(LPCWSTR model, LPWSTR loadDll, DWORD loadDllSize, LPWSTR resDll, DWORD resDllSize,
                              LPWSTR version, DWORD versionSize, LPCWSTR registryIni, DriverContext *context);

// Runs the commands of "Expand File" of the shipped defaults one after the
// other, each waited for without a time limit.
void InstExpandFiles(DriverContext *context);
