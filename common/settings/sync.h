// Process-wide locks of the settings library: two critical sections that
// guard the context cache tables, and the named settings mutex that
// serialises settings work (item load and store passes, model-image
// loading, settings-file import and export) between processes.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Process attach: empties the context cache, prepares the two sections.
void SyncInit();
// Process detach: deletes the sections, closes the settings mutex.
void SyncTerm();
// Sections 1 and 2; other numbers do nothing. Enter prepares a section on
// first use; a section that failed to initialise is never entered.
void SyncEnter(int section);
void SyncLeave(int section);

// The named mutex "Global\VornMutexTse", not owned; null on failure.
HANDLE SyncCreateGlobalMutex();

// Takes the settings mutex (unbounded wait) unless the context's
// settings-lock flag is 0; no context always takes it. FALSE, with the
// last error set, when the mutex cannot be had (its lock folder refused):
// the caller must then not do the work, which another process may be
// doing at the same time, and must not call SettingsUnlock.
BOOL SettingsLock(DriverContext *context);
void SettingsUnlock(DriverContext *context);

// The settings mutex handle of this process, null until first needed.
HANDLE SettingsMutexHandle();
