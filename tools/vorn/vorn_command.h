// The subcommands of the vorn program, one file each (cmd_<name>.cpp).
#pragma once

struct VornCommand {
  const char *name;
  int (*run)(int argc, char **argv);  // argv[0] is the subcommand's name
  const char *summary;
};

int VornCmdDecode(int argc, char **argv);
int VornCmdProps(int argc, char **argv);
int VornCmdDevmode(int argc, char **argv);
int VornCmdSettings(int argc, char **argv);
int VornCmdBidi(int argc, char **argv);
int VornCmdApi(int argc, char **argv);
int VornCmdDevice(int argc, char **argv);
int VornCmdPrint(int argc, char **argv);
int VornCmdOptions(int argc, char **argv);
