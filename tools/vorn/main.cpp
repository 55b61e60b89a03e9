// vorn: the one host program through which a user meets the system.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "demo_printer.h"
#include "vorn_command.h"

namespace {

// One row per command: Find matches the name, Run calls the function, and List and Help print the
// summary. The order here is the order of the printed list. List pads names to nine characters,
// the length of "reinstall", so a longer name would push its summary out of line. "help" has no
// row, because Run handles it before looking in the table.
const VornCommand kCommands[] = {
    {"print", VornCmdPrint, "print [--printer NAME] [--scene FILE] [--set KEY=VALUE]... [--clamp] [--out FILE]: print a document through the driver"},
    {"decode", VornCmdDecode, "decode [--png DIR [--dpi N]] FILE: check a job stream, list it, and draw its pages as PNG"},
    {"props", VornCmdProps, "props template FILE ID [--png OUT] | caps PRINTER | defaults PRINTER [--out FILE]: the printer interface"},
    {"devmode", VornCmdDevmode, "devmode --printer NAME [--merge FILE]: the default devmode, or what a merge changes"},
    {"bidi", VornCmdBidi, "bidi --printer NAME [--device FILE] [--short]: ask the device and show what it set"},
    {"api", VornCmdApi, "api [--lib FILE] [-e COMMANDS | SCRIPT]: call the application interface as an application does"},
    {"device", VornCmdDevice, "device [--printer NAME] [--set KEY=VALUE]... [--clamp]: enable the rendering library's device for a job devmode"},
    {"options", VornCmdOptions, "options [PRINTER]: every setting a job can set by key name, what it takes and holds"},
    {"settings", VornCmdSettings, "settings export|import --printer NAME [--flags N] FILE: write or read a settings file"},
    {"printers", VornCmdPrinters, "printers: the machine root and each printer with its driver and the build of its files"},
    {"reinstall", VornCmdReinstall, "reinstall [PRINTER]: install this build's driver files afresh"},
    {"setup", VornCmdSetup, "setup state|workdir|lists|export|query|sync|init|upgrade-check PRINTER ...: work directory, printer data, user lists, device query, server sync, initialisation, upgrade check"},
};

// Commands that never load the driver's modules, or mend them: they run
// whatever build the installed files came from.
bool RunsOnAnyBuild(const char *name) {
  // A command not named here stops in Run when VornDriverCurrent fails, so a new command is held
  // to the matching build by default. "reinstall" has to stay in the list, or the failure it mends
  // would keep it from running.
  return std::strcmp(name, "printers") == 0 || std::strcmp(name, "reinstall") == 0 ||
         std::strcmp(name, "decode") == 0;
}

void List(FILE *out) {
  std::fprintf(out, "usage: vorn COMMAND [ARGS]   (vorn COMMAND --help: its options and an example)\ncommands:\n");
  for (const VornCommand &c : kCommands) std::fprintf(out, "  %-9s %s\n", c.name, c.summary);
  std::fprintf(out, "  %-9s %s\n", "help", "help [COMMAND]: this list, or a command's help");
  std::fprintf(out, "exit status: 0 success, 1 failure, 2 misuse\n");
}

// The match is exact and case counts; null means unknown, and "help" gives null too.
const VornCommand *Find(const char *name) {
  for (const VornCommand &c : kCommands)
    if (std::strcmp(name, c.name) == 0) return &c;
  return nullptr;
}

int Help(const char *name) {
  if (!name) {
    List(stdout);
    return 0;
  }
  // Both lookups come before the check because "help" has a help text to show but no table row, so
  // a null row alone does not make the name unknown.
  const VornCommand *c = Find(name);
  const char *text = VornCommandHelp(name);
  if (!c && std::strcmp(name, "help") != 0) {
    std::fprintf(stderr, "vorn help: unknown command '%s'\n", name);
    List(stderr);
    return 2;
  }
  // A command without a text of its own falls back to its table summary. That fallback reads the
  // row, so for "help" the text has to come from VornCommandHelp.
  if (text) {
    std::fputs(text, stdout);
  } else {
    std::printf("usage: vorn %s\n", c->summary);
  }
  std::printf("exit status: 0 success, 1 failure, 2 misuse\n");
  return 0;
}

int Run(int argc, char **argv) {
  if (argc < 2) {
    List(stderr);
    return 2;
  }
  const char *name = argv[1];
  if (std::strcmp(name, "help") == 0 || std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
    if (argc > 3) {
      std::fprintf(stderr, "vorn help: one command at most\n");
      return 2;
    }
    // Without this case "--help" would be looked up as a command name and reported as unknown.
    if (argc == 3 && std::strcmp(argv[2], "--help") == 0) return Help("help");
    return Help(argc == 3 ? argv[2] : nullptr);
  }
  const VornCommand *c = Find(name);
  if (!c) {
    std::fprintf(stderr, "vorn: unknown command '%s'\n", name);
    List(stderr);
    return 2;
  }
  // This runs before the driver check, so help for a command needs no usable driver. It also means
  // that "--help" at any position wins over the command, even where it was meant as an option's
  // value.
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return Help(name);
  std::string error;
  // The driver check stands first in the condition, so it runs, and may refresh the installed
  // files, for commands that go on regardless of its result.
  if (!VornDriverCurrent(&error) && !RunsOnAnyBuild(name)) {
    std::fprintf(stderr, "vorn %s: %s\n", name, error.c_str());
    return 1;
  }
  // The command sees its own name as argv[0]: "vorn decode job.prn" reaches it with argc 2 and
  // "job.prn" as argv[1].
  return c->run(argc - 1, argv + 1);
}

}  // namespace

int main(int argc, char **argv) {
  // Nothing a user gives ends the program by an abort: whatever escapes a
  // command is its failure.
  try {
    return Run(argc, argv);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "vorn %s: %s\n", argc > 1 ? argv[1] : "", e.what());
  } catch (...) {
    // The name is taken only when argc says it is there, since an exception may also come from a
    // run without arguments.
    std::fprintf(stderr, "vorn %s: failed\n", argc > 1 ? argv[1] : "");
  }
  return 1;
}
