// Condition evaluator and rule walker.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The context's evaluator stack: 0, or -1 when it cannot be allocated.
int MdEvalStackInit(DriverContext *context);
void MdEvalStackFree(DriverContext *context);
