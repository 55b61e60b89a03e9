// vorn: the one host program through which a user meets the system.
#include <cstdio>
#include <cstring>

#include "vorn_command.h"

namespace {

const VornCommand kCommands[] = {
    {"print", VornCmdPrint, "print [--printer NAME] [--scene FILE] [--set KEY=VALUE]... [--out FILE]: print a document through the driver"},
    {"decode", VornCmdDecode, "decode [--png DIR [--dpi N]] FILE: check a job stream, list it, and draw its pages as PNG"},
    {"props", VornCmdProps, "props template FILE ID [--png OUT] | caps PRINTER | defaults PRINTER [--out FILE]: the printer interface"},
    {"devmode", VornCmdDevmode, "devmode --printer NAME [--merge FILE]: the default devmode, or what a merge changes"},
    {"bidi", VornCmdBidi, "bidi --printer NAME [--device FILE] [--short]: ask the device and show what it set"},
    {"api", VornCmdApi, "api [--lib FILE] [-e COMMANDS | SCRIPT]: call the application interface as an application does"},
    {"device", VornCmdDevice, "device [--printer NAME] [--set KEY=VALUE]...: enable the rendering library's device for a job devmode"},
    {"options", VornCmdOptions, "options [PRINTER]: every setting a job can set by key name, what it takes and holds"},
    {"settings", VornCmdSettings, "settings export|import --printer NAME [--flags N] FILE: write or read a settings file"},
};

int Usage() {
  std::fprintf(stderr, "usage: vorn COMMAND [ARGS]\ncommands:\n");
  for (const VornCommand &c : kCommands) std::fprintf(stderr, "  %-8s %s\n", c.name, c.summary);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return Usage();
  for (const VornCommand &c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  std::fprintf(stderr, "vorn: unknown command '%s'\n", argv[1]);
  return Usage();
}
