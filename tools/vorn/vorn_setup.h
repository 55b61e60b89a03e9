// The parts of "vorn setup" kept in files of their own.
#pragma once

#include <string>

#include "plat/base.h"

struct DriverContext;

// Prints the message and the command's usage; 2.
int VornSetupMisuse(const std::string &message);
// "vorn setup export PRINTER FILE" once the printer's context is open.
int VornSetupExport(HANDLE printer, DriverContext *context, const char *file);
