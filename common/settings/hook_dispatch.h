// The context's setting-hook modules: started with the context, stopped
// with it, and reached through two broadcasts in which the first module
// that answers ends the walk.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Copies the module table into the context, gives each module its state
// block and sends event 1. Returns 1 (a context without modules still works:
// every broadcast then does nothing).
int HookModulesInit(DriverContext *context);
// Sends event 2, then frees the states and the rows.
void HookModulesTerm(DriverContext *context);

void HookBroadcastCommand(DriverContext *context, WORD code);
// Results come back only through the record.
void HookBroadcastEvent(DriverContext *context, DWORD code, void *record);

// Asks the modules whether chapters are at hand (event 12 with a word
// preset to 1) and returns the word.
DWORD HookQueryFlag(DriverContext *context);

// 1 when any bit of the mask is set in the model flag word of the context.
BOOL DriverHasFlag(DriverContext *context, DWORD mask);

