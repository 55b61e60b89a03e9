// One question per call to the machine registry: a value of a key under
// HKEY_LOCAL_MACHINE or of the driver's own key, the companion products of
// the maker's suite, and the per-user settings switch.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The driver's key under HKEY_LOCAL_MACHINE.
inline constexpr char16_t kDriverRegistryKey[] = u"SOFTWARE\\TAVEN\\VornDrv";

// Sizes in bytes. True when the key opens and the value was read.
BOOL RegGetHklmValue(LPCWSTR subKey, LPCWSTR valueName, LPVOID buffer, DWORD size);
// A read repeated while nothing it looked at has changed answers as before
// without asking the registry again.
BOOL RegGetDriverValue(LPCWSTR valueName, LPVOID buffer, DWORD size);
// How many reads were answered so (for tests and benchmarks).
DWORD RegDriverValuesKept();

// Companion products: 2 the job binder, 8 the preview.
constexpr int PRODUCT_JOB_BINDER = 2;
constexpr int PRODUCT_PREVIEW = 8;
BOOL ProductSuiteCheck(int kind, DriverContext *context);
// Both products at once, each answer as ProductSuiteCheck gives it.
// A missing suite key is answered again from the last look-up while nothing
// it looked at has changed, in this process or another.
void ProductSuiteCheckBoth(DriverContext *context, BOOL *jobBinder, BOOL *preview);
// How many suite look-ups were answered so (for tests and benchmarks).
DWORD RegSuiteChecksKept();

// The per-user switch "Enabled" of the settings key: 1 gives 2, 0 gives 1,
// any other value 0. 1 when the value was read, else 0.
int RegGetSettingsEnabled(DWORD *value);
