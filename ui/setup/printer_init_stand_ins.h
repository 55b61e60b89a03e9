// Batch-install steps the initialisation calls until their own code lands:
// each answers its failure path and records the call.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 0: no batch INI was taken up.
int InstBatchSetup(DriverContext *context);
// 0: no default settings file was applied.
int InstBatchApply(DWORD flags, DriverContext *context, DWORD installPass);
// 1, nothing applied.
int InstApplyCommonDefaultRst(DWORD flags, int installType, DriverContext *context);
