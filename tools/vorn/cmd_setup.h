// The parts of vorn setup: state and workdir (cmd_setup.cpp), lists
// (cmd_setup_lists.cpp), export (cmd_setup_export.cpp), query
// (cmd_setup_query.cpp), sync (cmd_setup_sync.cpp) and init
// (cmd_setup_init.cpp).
#pragma once

#include <string>

#include "plat/base.h"

struct DriverContext;

// A command line the command cannot take: the message and the help; 2.
int SetupMisuse(const std::string &message);
// A failure named with its reason; 1.
int SetupFail(const std::string &message);
// The reason a printer could not be opened, naming the printer as the
// command's word (not an option).
std::string SetupPrinterError(const std::string &error);

// argv[1] is "query" or "sync", argv[2] the printer.
int VornSetupQuery(int argc, char **argv);
int VornSetupSync(int argc, char **argv);
// argv[1] is "init", argv[2] the printer.
int VornSetupInit(int argc, char **argv);
// Every printer-data value by name, type and size.
void SetupPrintPrinterData(HANDLE printer);
// argv[2] the printer; [--user NAME].
int VornSetupUpgradeCheck(int argc, char **argv);
// "vorn setup lists PRINTER [--reload]" on the opened printer.
int VornSetupLists(HANDLE printer, bool reload);
// "vorn setup export PRINTER FILE" once the printer's context is open.
int VornSetupExport(HANDLE printer, DriverContext *context, const char *file);
