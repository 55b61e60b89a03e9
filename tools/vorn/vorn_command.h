// The subcommands of the vorn program, one file each (cmd_<name>.cpp).
// Every one exits 0 on success, 1 on failure and 2 on misuse.
#pragma once

struct VornCommand {
  const char *name;
  int (*run)(int argc, char **argv);  // argv[0] is the subcommand's name
  const char *summary;
};

// The help text of a subcommand (command_help.cpp); null when it has none.
const char *VornCommandHelp(const char *name);

int VornCmdDecode(int argc, char **argv);
int VornCmdProps(int argc, char **argv);
int VornCmdDevmode(int argc, char **argv);
int VornCmdSettings(int argc, char **argv);
int VornCmdBidi(int argc, char **argv);
int VornCmdApi(int argc, char **argv);
int VornCmdDevice(int argc, char **argv);
int VornCmdPrint(int argc, char **argv);
int VornCmdPrinters(int argc, char **argv);
int VornCmdReinstall(int argc, char **argv);
int VornCmdSetup(int argc, char **argv);
int VornCmdOptions(int argc, char **argv);

#include <string>
// Places a device description (a file of the host) where the scripted bidi
// library reads it; false with "--device FILE..." and the reason.
bool VornInstallBidiDevice(const char *file, std::string *error);
