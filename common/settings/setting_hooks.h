// Setting-hook dispatch, settings history and saved slots.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Starts the context's hook modules (once, after the work area exists).
int HookModulesInit(DriverContext *context);
// Tears them down (once, at context destruction).
void HookModulesTerm(DriverContext *context);
