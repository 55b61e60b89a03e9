// Trays, paper and sheet orientation.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 1 when the printed sheet lies in landscape.
int CondPrintPaperOrient(DriverContext *context);
