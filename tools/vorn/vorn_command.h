// The subcommands of the vorn program. Each lives in its own file
// cmd_<name>.cpp; argv[0] is the subcommand's name.
#pragma once

struct VornCommand {
  const char *name;
  int (*run)(int argc, char **argv);
  const char *summary;
};

int VornCmdDevmode(int argc, char **argv);
