// Feature bits of the application interface: "VORNAPIFunc1" of section
// "VORNAPI" in the shipped defaults INI of the context's printer.
#pragma once

#include "plat/base.h"

struct DriverContext;

int ApiFeatureBit0(DriverContext *context);
int ApiFeatureBit1(DriverContext *context);
int ApiFeatureBit2(DriverContext *context);
// 1 when the feature word shares a bit with the mask.
int ApiFeatureAny(DriverContext *context, DWORD mask);
