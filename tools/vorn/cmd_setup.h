// The parts of vorn setup: state and workdir (cmd_setup.cpp), query
// (cmd_setup_query.cpp) and sync (cmd_setup_sync.cpp).
#pragma once

#include <string>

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
