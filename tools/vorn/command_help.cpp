// The help of each subcommand, by its name: the synopsis, the options with
// their defaults and one example. "vorn help NAME" and "vorn NAME --help"
// print it.
#include <cstring>

#include "vorn_command.h"

namespace {

// Keeps each command's help as one ready-made string and finds it by the command's name. The table
// kHelp pairs a name with its text; VornCommandHelp walks it from the top, comparing names, and
// hands back the stored text or a null pointer. Nothing is built at run time and no state changes,
// so calls can come in any order. The texts repeat syntax, limits and defaults that other code
// decides, so a changed option has to be edited here by hand as well.
struct CommandHelp {
  // The key of the search, compared byte by byte with case counting: print finds its row, while
  // Print and a shortened pri do not. It has to be the bare command word. Subcommands are no keys
  // of their own, so setup has a row but sync has none; the synopsis and options of sync stand
  // inside the text of setup. A null pointer here would break the comparison, so a row cannot go
  // without a name.
  const char *name;
  // Points to a string literal, which lives as long as the program: a caller may keep the pointer
  // but must not free it or write through it. The last line of a text ends in a newline like the
  // others, so whoever prints it need not add one. The columns are made of plain spaces, so a
  // longer option name means shifting the descriptions beside it by hand.
  const char *text;
};

// The compiler joins neighbouring literals, so a row holds just two values, and a stray comma
// between two lines of a text would not compile. A forgotten \n does compile and runs two lines
// together. A doubled backslash reaches the reader as one, and the single quotes around such paths
// in the examples keep a shell from removing it. The array has no end marker: the search takes its
// length from the type, so a new row needs no other change in this table.
const CommandHelp kHelp[] = {
    {"print",
     "usage: vorn print [--printer NAME] [--scene FILE] [--set KEY=VALUE]... [--clamp] [--out FILE]\n"
     "Prints a document through the printer's rendering library into a job stream file.\n"
     "options:\n"
     "  --printer NAME   the printer (default \"VORN Demo\", installed on first use)\n"
     "  --scene FILE     a scene to print (default: the built-in two-page demo document)\n"
     "  --set KEY=VALUE  a job setting by its key name, as 'vorn options' lists them (repeatable)\n"
     "  --clamp          take the nearest allowed value of a setting out of range (default: refuse it)\n"
     "  --out FILE       the job stream file (default job.vjs)\n"
     "example:\n"
     "  vorn print --scene doc.scene --set dmCopies=2 --out job.vjs\n"},
    {"decode",
     "usage: vorn decode [--png DIR [--dpi N]] FILE\n"
     "Checks a job stream file and lists its records; with --png draws its pages as the printer prints them.\n"
     "options:\n"
     "  --png DIR  write DIR/page-N.png for each page (default: no pictures)\n"
     "  --dpi N    the pictures' resolution, 1 to 9600 (default 150)\n"
     "example:\n"
     "  vorn decode --png out --dpi 300 job.vjs\n"},
    {"props",
     "usage: vorn props template [RESOURCE-FILE] DIALOG-ID [--png OUT.png]\n"
     "       vorn props caps PRINTER\n"
     "       vorn props defaults PRINTER [--out FILE]\n"
     "       vorn props document PRINTER --script FILE [--set KEY=VALUE]... [--png DIR] [--devmode FILE]\n"
     "       vorn props device PRINTER --script FILE [--png DIR]\n"
     "The printer interface: a property page, the device capabilities, the default devmode, and the\n"
     "document and device sheets run by a script as a user would (each action, each message box and\n"
     "each changed setting printed; the document sheet ends \"DrvDocumentProperties answered N\", the\n"
     "device sheet \"PrinterProperties answered TRUE|FALSE\").\n"
     "options:\n"
     "  RESOURCE-FILE   a resource file (default: the model's language library the program carries)\n"
     "  --png OUT.png   template: also draw the page into a picture (default: list its controls only)\n"
     "  --out FILE      defaults: also write the default devmode's bytes (default: list its fields only)\n"
     "  --script FILE   document, device: the user's actions, one a line (required)\n"
     "  --set KEY=VALUE document: a setting of the queue's devmode changed before the sheet opens (repeatable)\n"
     "  --png DIR       document, device: DIR/page-N.png as the sheet opens, after each change of page\n"
     "                  and after each wait (a tip then shows) (default: none)\n"
     "  --devmode FILE  document: the sheet's devmode written into FILE (default: none)\n"
     "example:\n"
     "  vorn props template 1001 --png page.png\n"
     "  vorn props document \"VORN Demo\" --script tools/examples/tabs.sheet --png out\n"},
    {"devmode",
     "usage: vorn devmode --printer NAME [--merge FILE]\n"
     "Lists the printer's default devmode, or what merging a devmode file changes in it.\n"
     "options:\n"
     "  --printer NAME  the printer (required)\n"
     "  --merge FILE    a devmode file to merge as an application does (default: none)\n"
     "example:\n"
     "  vorn devmode --printer \"VORN Demo\" --merge dm.bin\n"},
    {"bidi",
     "usage: vorn bidi --printer NAME [--device FILE] [--short]\n"
     "Asks the printer's device and lists the trays, options and memory its answer set.\n"
     "options:\n"
     "  --printer NAME  the printer (required)\n"
     "  --device FILE   the scripted device's description (default: the one already in the machine)\n"
     "  --short         the short refresh (default: the full one of the property sheet)\n"
     "example:\n"
     "  vorn bidi --printer \"VORN Demo\" --device platform/components/bidi/sample_device.txt\n"},
    {"api",
     "usage: vorn api [--lib FILE] [-e COMMANDS | SCRIPT]\n"
     "Loads the application-interface library as an application does and runs commands against it.\n"
     "options:\n"
     "  --lib FILE   the library (default: lib/libvornexc.so of this build)\n"
     "  -e COMMANDS  commands separated by ';' (default: read SCRIPT, or standard input)\n"
     "example:\n"
     "  vorn api -e 'setup Office; enable Office; init h1 18; caps h1 0; lasterr h1; disable h1'\n"},
    {"device",
     "usage: vorn device [--printer NAME] [--set KEY=VALUE]... [--clamp]\n"
     "Enables the rendering library's device for a job devmode and lists what the driver reported.\n"
     "options:\n"
     "  --printer NAME   the printer (default \"VORN Demo\")\n"
     "  --set KEY=VALUE  a job setting by its key name, as 'vorn options' lists them (repeatable)\n"
     "  --clamp          take the nearest allowed value of a setting out of range (default: refuse it)\n"
     "example:\n"
     "  vorn device --set dmPrintQuality=300\n"},
    {"settings",
     "usage: vorn settings export|import --printer NAME [--flags N] FILE\n"
     "Writes the printer's settings into a settings file, or imports one and lists what changed.\n"
     "options:\n"
     "  --printer NAME  the printer (required)\n"
     "  --flags N       the export or import flags, 0 to 0xFFFFFFFF (default 0)\n"
     "  FILE            a host path (./a.rst) or a path of the machine (C:\\_vorn\\a.rst)\n"
     "example:\n"
     "  vorn settings export --printer \"VORN Demo\" ./a.rst\n"},
    {"options",
     "usage: vorn options [PRINTER]\n"
     "Lists every setting a job can set: its key name, type, allowed values or range, and default.\n"
     "options:\n"
     "  PRINTER  the printer (default \"VORN Demo\")\n"
     "example:\n"
     "  vorn options \"VORN Demo\"\n"},
    {"printers",
     "usage: vorn printers\n"
     "Lists the machine root, and each printer with its driver and the build its driver files came from.\n"
     "options: none\n"
     "example:\n"
     "  vorn printers\n"},
    {"reinstall",
     "usage: vorn reinstall [PRINTER]\n"
     "Installs this build's driver files afresh; the printer, its settings and its data stay.\n"
     "options:\n"
     "  PRINTER  a printer of the model driver (default \"VORN Demo\", installed when missing)\n"
     "example:\n"
     "  vorn reinstall \"VORN Demo\"\n"},
    {"setup",
     "usage: vorn setup state PRINTER\n"
     "       vorn setup workdir PRINTER [--reset]\n"
     "       vorn setup lists PRINTER [--reload]\n"
     "       vorn setup export PRINTER FILE\n"
     "       vorn setup query PRINTER [--device FILE]\n"
     "       vorn setup sync PRINTER --server FILE\n"
     "       vorn setup init PRINTER --type N [--batch FILE] [--terminal-server]\n"
     "       vorn setup upgrade-check PRINTER [--user NAME]\n"
     "The printer's set-up: its work directory with the owner and rights asked for it, its printer data,\n"
     "its user lists, a save with its scenario-install package, the device query of the document sheet\n"
     "and the synchronisation with a print server.\n"
     "options:\n"
     "  state          the work directory, the owner and access list asked for it, its mode and group on\n"
     "                 disk, and every printer-data value by name, type and size\n"
     "  workdir        the work directory and the files directly in it\n"
     "  --reset        with workdir: set their owner and rights again and print each change (default: list only)\n"
     "  lists          the presets and quality sets with their files and names, the numbers of stamps and\n"
     "                 free sizes\n"
     "  --reload       with lists: rewrite every list entry (device settings, job-merge keys, presets, quality\n"
     "                 sets, stamps, free sizes) and print each file rewritten\n"
     "  export         save the printer's settings into FILE (a path of the machine, 'C:\\...') as the\n"
     "                 settings-file dialog does, with the scenario-install package: prints the package's\n"
     "                 folder, its files and the list written beside FILE; fails (1) when the package cannot\n"
     "                 be written whole\n"
     "  query          the sheet's open-time decision (stored answer or a query of the scripted device), the\n"
     "                 device items and the bidi switches in printer data and KT00C171.ini; exit 1 when the\n"
     "                 device did not answer\n"
     "  --device FILE  with query: the device description (as vorn bidi --device; default: the one in place)\n"
     "  sync           on the machine made a terminal server for the run, the printer installed afresh against\n"
     "                 the scripted print server: the download, the merge a sheet's open makes, the management\n"
     "                 component's calls and the printer's lists; exit 1 when either step did nothing\n"
     "  --server FILE  with sync: the server description (tools/examples/server.txt shows every statement)\n"
     "  init           initialise the printer as the spooler's callers do and print the printer's section of\n"
     "                 its settings INI and its printer data; exit 1 when no context could be opened or the\n"
     "                 stamps could not be written\n"
     "  --type N       with init: 0 default devmode, 1 install, 2 connection, 5 default devmode with batch work\n"
     "                 pending, 6 install again, 7 connection from the upgrade check\n"
     "  --batch FILE   with init: a batch-install file (host path) put in place as the system's VORN.ini\n"
     "  --terminal-server  with init: the machine is a terminal server for the run (the stamps are written)\n"
     "  upgrade-check  the check every entry point of the printer interface makes first: on a terminal server\n"
     "                 the state of the user's copy of the settings before and after, and the action taken;\n"
     "                 exit 1 when the check fails\n"
     "  --user NAME    with upgrade-check: run as that user of the machine (default: the machine's user)\n"
     "example:\n"
     "  vorn setup workdir \"VORN Demo\" --reset\n"
     "  vorn setup lists \"VORN Demo\" --reload\n"
     "  vorn setup export \"VORN Demo\" 'C:\\_vorn\\my.rst'\n"
     "  vorn setup sync \"VORN Demo\" --server tools/examples/server.txt\n"
     "  vorn setup init \"VORN Demo\" --type 1 --terminal-server\n"
     "  vorn setup upgrade-check \"VORN Demo\" --user alice\n"},
    {"help",
     "usage: vorn help [COMMAND]\n"
     "Lists the commands, or prints one command's help (as 'vorn COMMAND --help').\n"
     "options:\n"
     "  COMMAND  the command (default: all of them)\n"
     "example:\n"
     "  vorn help print\n"},
};

}  // namespace

// Gives the help for an exact name, or null when no row has it, so the result has to be tested
// before it is printed. The name must not be null, because strcmp reads it at once; an empty one
// simply finds nothing. Asked for sync, the search compares all thirteen names from print to help
// and returns null; asked for setup, it stops at the twelfth row.
const char *VornCommandHelp(const char *name) {
  // Rows are tried in table order and the first match ends the search, so of two rows with the
  // same name the later one would never be shown. The order has no other effect and the rows need
  // not be sorted. Names that begin alike, such as device and devmode, do not hide each other,
  // since strcmp compares up to the terminator.
  for (const CommandHelp &h : kHelp)
    if (std::strcmp(h.name, name) == 0) return h.text;
  // Reached only when no row matched. Null rather than an empty text marks the unknown name, so a
  // caller can tell it from a command and choose its own message; nothing is printed here.
  return nullptr;
}
