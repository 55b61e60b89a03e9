// The demo printer "VORN Demo": installed on first use into the machine
// under VORN_ROOT from the model's files the program carries and the
// components built beside it. The driver files carry the build that
// installed them; a run of another build refreshes them.
#pragma once

#include <string>

#include "model_install.h"
#include "plat/base.h"

inline constexpr char16_t kVornDemoPrinter[] = u"VORN Demo";

// Installs the driver and the printer when they are missing; true when the
// printer exists afterwards. With `colour`, a machine that has no demo
// printer yet gets one of the colour machine (ModelDeriveColour): the
// benchmarks' colour runs.
bool VornEnsureDemoPrinter(bool colour = false);

// This program's build: the folder it was built in, its kind and a
// fingerprint of the model's files it carries and the components beside it.
ModelBuild VornThisBuild();

// Compares the build recorded beside the installed driver files with this
// one and, when they differ, installs this build's files over them as a
// driver upgrade does (printers, their data and devmodes stay). False with
// the reason when the files cannot be refreshed and the installed modules
// are of the other kind (sanitized or plain) than this process. Nothing is
// done on a machine without the model driver.
bool VornDriverCurrent(std::string *error);

// Installs this build's driver files afresh, whatever the record says.
bool VornReinstallDriver(std::string *error);
