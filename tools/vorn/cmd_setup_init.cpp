// vorn setup init PRINTER --type N [--batch FILE] [--terminal-server]: the
// printer's initialisation of one type, as the spooler's callers run it,
// with the batch-install file put in place and the machine made a terminal
// server for the run when asked; then the state left: the printer's section
// of its settings INI and its printer data.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checked_file.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/sync.h"
#include "ui/framework/ui_context.h"
#include "ui/setup/printer_init.h"
#include "cmd_setup.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// 1,048,576 bytes, the size limit handed to CheckedReadFile for the batch file.
constexpr size_t kBatchFileMaxBytes = size_t(1) << 20;
constexpr DWORD kSectionChars = 32768;

// Compares the whole word, so "01" or "12" is refused along with 3 and 4. Each accepted word is
// one digit, which makes the subtraction of '0' enough: "5" gives 5. On refusal *type is left
// alone.
bool ParseType(const char *text, DWORD *type) {
  for (const char *known : {"0", "1", "2", "5", "6", "7"}) {
    if (std::strcmp(text, known) == 0) {
      *type = DWORD(text[0] - '0');
      return true;
    }
  }
  return false;
}

bool PutBatchFile(const std::string &bytes) {
  WCHAR folder[MAX_PATH + 1] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small, so
  // both ends are checked before the folder is used.
  if (n == 0 || n >= MAX_PATH) return false;
  std::string host;
  if (!plat::ToHostPath((std::u16string(folder) + u"\\VORN.ini").c_str(), host)) return false;
  std::FILE *out = std::fopen(host.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, because buffered bytes may only fail to reach the disk at that point.
  return std::fclose(out) == 0 && written;
}

void PrintIniSection(HANDLE printer) {
  WCHAR ini[MAX_PATH + 1] = {};
  std::printf("settings INI");
  if (!GetDriverIniPathForPrinter(ini, 0, printer)) {
    std::printf(": (no path)\n");
    return;
  }
  // This context is opened only to learn the section name, which is copied into a string before
  // the release. Without a context the name stays empty.
  DriverContext *context = ContextCreate(printer, printer, nullptr, UI_KIND_SHEET);
  const std::u16string section = context ? GetIniSectionName(context) : u"";
  if (context) ContextRelease(context);
  std::printf(" %s [%s]\n", VornAscii(ini).c_str(), VornAscii(section.c_str()).c_str());
  std::vector<WCHAR> lines(kSectionChars, 0);
  const DWORD n = GetPrivateProfileSectionW(section.c_str(), lines.data(), kSectionChars, ini);
  if (n == 0) std::printf("  (none)\n");
  // The section arrives as null-terminated lines one after another, ended by an empty one. With
  // "A=1" and "B=2" the first line starts at 0, the next at 3 + 1 = 4, and the walk stops at 8.
  for (const WCHAR *line = lines.data(); line < lines.data() + n && *line;) {
    const std::u16string one = line;
    std::printf("  %s\n", VornAscii(one.c_str()).c_str());
    line += one.size() + 1;
  }
}

int Initialise(const char *name, DWORD type) {
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(name, &printer, &error);
  if (!context) return SetupFail(SetupPrinterError(error));
  // Opening the context proves the printer usable; the initialisation below needs just the handle,
  // which stays open until the end.
  ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  // Far larger than the public DEVMODEW, since a driver's private data follows that part in the
  // same block.
  std::vector<BYTE> devmode(65536, 0);
  int done = 0;
  // Setup mode is switched on around the initialisation alone and off again whether or not the
  // lock was obtained. Without the lock InstInitPrinter is skipped and done stays 0.
  SpoolerSetupSet(true);
  if (SettingsLock(nullptr)) {
    done = InstInitPrinter(printer, reinterpret_cast<DEVMODEW *>(devmode.data()), type);
    SettingsUnlock(nullptr);
  }
  SpoolerSetupSet(false);
  // Stamping follows only a successful initialisation, after the lock is released. A nonzero
  // result on a machine that is no terminal server prints "none" and still counts as success for
  // the exit code.
  const int stamped = done ? InstStampTime(printer, 1, 0) : 0;
  std::printf("init type %u: %s\n", unsigned(type), done ? "done" : "no context could be opened");
  std::printf("stamps: %s\n", !stamped                             ? "not written"
                              : OsIsTerminalServerCached(printer) ? "written"
                                                                    : "none (not a terminal server)");
  PrintIniSection(printer);
  SetupPrintPrinterData(printer);
  ClosePrinter(printer);
  return done && stamped ? 0 : 1;
}

}  // namespace

int VornSetupInit(int argc, char **argv) {
  // Help is looked for among all the arguments before any is parsed, so it wins even over a faulty
  // option.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("%s", VornCommandHelp("setup"));
      return 0;
    }
  }
  DWORD type = 0;
  bool typed = false, terminalServer = false;
  const char *batch = nullptr;
  for (int i = 3; i < argc; ++i) {
    // An option that takes a value matches only when a word follows it; a trailing "--type"
    // therefore ends up as an unknown argument.
    if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc) {
      if (!ParseType(argv[++i], &type))
        return SetupMisuse(std::string("--type: '") + argv[i] + "' is not one of 0, 1, 2, 5, 6, 7");
      typed = true;
    } else if (std::strcmp(argv[i], "--batch") == 0 && i + 1 < argc) {
      batch = argv[++i];
    } else if (std::strcmp(argv[i], "--terminal-server") == 0) {
      terminalServer = true;
    } else {
      return SetupMisuse(std::string("unknown argument '") + argv[i] + "'");
    }
  }
  if (!typed) return SetupMisuse("init needs --type N");
  std::string bytes;
  std::string error;
  // Read before the printer is opened or the machine touched, so an unreadable or oversized file
  // ends the command with nothing changed.
  if (batch && !CheckedReadFile(batch, &bytes, &error, kBatchFileMaxBytes)) return SetupFail(error);
  // The printer (the demo printer installed when missing) before the
  // machine changes for this run.
  HANDLE printer = nullptr;
  DriverContext *context = VornOpenContext(argv[2], &printer, &error);
  if (!context) return SetupFail(SetupPrinterError(error));
  // Closed again at once: Initialise opens the printer anew by name, under the machine profile set
  // for the run.
  VornCloseContext(context, printer);
  if (batch && !PutBatchFile(bytes)) return SetupFail(std::string(batch) + ": cannot be put in place as VORN.ini");
  // Taken before any change and written back after the run. The batch file is not part of this:
  // VORN.ini stays in the system folder.
  const plat::MachineProfile saved = plat::MachineGet();
  if (terminalServer) {
    plat::MachineProfile terminal = saved;
    terminal.productType = VER_NT_SERVER;
    terminal.terminalServer = true;
    if (!plat::MachineSave(terminal)) return SetupFail("the machine cannot be made a terminal server");
  }
  // Reset once the run's profile is in place and again after the saved one is back, so that
  // answers about the system taken under one profile do not serve the other.
  OsQueryReset();
  const int result = Initialise(argv[2], type);
  // Initialise reports failure through its return value, so this line is reached either way. An
  // early return added between the two saves would leave the machine a terminal server.
  if (terminalServer) plat::MachineSave(saved);
  OsQueryReset();
  return result;
}
