// The demo printer "VORN Demo": installed on first use into the machine
// under VORN_ROOT from the model's files the program carries and the
// components built beside it.
#pragma once

#include "plat/base.h"

inline constexpr char16_t kVornDemoPrinter[] = u"VORN Demo";

// Installs the driver and the printer when they are missing; true when the
// printer exists afterwards. With `colour`, a machine that has no demo
// printer yet gets one of the colour machine (ModelDeriveColour): the
// benchmarks' colour runs.
bool VornEnsureDemoPrinter(bool colour = false);
