// vorn: dispatches to the subcommand named by the first argument.
#include <cstdio>
#include <cstring>

#include "vorn_command.h"

namespace {

const VornCommand kCommands[] = {
    {"devmode", VornCmdDevmode, "print the default devmode of a printer, or what a merge changes"},
};

int Usage() {
  std::fprintf(stderr, "usage: vorn <command> [arguments]\ncommands:\n");
  for (const VornCommand &c : kCommands) std::fprintf(stderr, "  %-10s %s\n", c.name, c.summary);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return Usage();
  for (const VornCommand &c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "vorn: unknown command '%s'\n", argv[1]);
  return Usage();
}
