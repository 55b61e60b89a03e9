// vorn setup upgrade-check PRINTER [--user NAME]: the upgrade check that
// every printer-interface entry point makes first, run once for the user
// (the machine's user, else NAME for this run): the user's copy state
// before and after and the action the check took.
#include <cstdio>
#include <cstring>
#include <string>

#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/upgrade_check.h"
#include "cmd_setup.h"
#include "vorn_context.h"

namespace {

// Runs the upgrade check once and shows the user's copy state around it. VornSetupUpgradeCheck
// opens the printer, changes the machine's user if one is named, calls Run, then restores the
// profile. Run reads the state before calling the check, because the check may change it, and
// StateText and ActionText turn the values into words. The printer handle stays open throughout
// and is closed on both ways out.
constexpr size_t kUserNameMax = 256;

const char *StateText(WORD state) {
  switch (state) {
    case USER_COPY_CURRENT: return "0 (up to date, or nothing to compare)";
    case USER_COPY_MISSING: return "1 (no copy of the user's yet)";
    case USER_COPY_OLDER: return "2 (older driver version, or neither copy stamped)";
    case USER_COPY_OUTDATED: return "3 (the machine-wide copy was set up again)";
    case USER_COPY_UNSTAMPED: return "4 (the user's copy has no install stamp)";
    default: return "unknown";
  }
}

// The action is worked out from the state before the check, not reported by the check itself. Off
// a terminal server the state is ignored and only the connection flag counts.
const char *ActionText(bool terminal, bool connection, WORD state) {
  if (!terminal) return connection ? "the connection's settings version checked" : "none";
  switch (state) {
    case USER_COPY_MISSING: return "the user's copy made";
    case USER_COPY_OLDER: return "the user's copy refreshed by settings version";
    case USER_COPY_OUTDATED:
    case USER_COPY_UNSTAMPED: return "the user's copy set up again";
    default: return "none";
  }
}

int Run(HANDLE printer) {
  const bool terminal = OsIsTerminalServerCached(printer) != FALSE;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  const bool connection = PrnInfoIsConnection(info) != FALSE;
  // The information block belongs to this function, so it is freed as soon as the connection flag
  // is taken from it.
  if (info) GlobalFree(info);
  std::printf("terminal server: %s\nconnection: %s\n", terminal ? "yes" : "no", connection ? "yes" : "no");
  WORD before = USER_COPY_CURRENT;
  if (terminal) {
    if (!InstUserCopyState(printer, &before, nullptr)) return SetupFail("the printer's information cannot be read");
    std::printf("user copy state: %s\n", StateText(before));
  }
  const int answer = InstUpgradeCheckEntry(printer);
  std::printf("action: %s\n", ActionText(terminal, connection, before));
  if (terminal) {
    WORD after = USER_COPY_CURRENT;
    InstUserCopyState(printer, &after, nullptr);
    std::printf("user copy state afterwards: %s\n", StateText(after));
  }
  std::printf("result: %d\n", answer);
  // Only 1 counts as success; the action and result lines are printed before a failure is
  // reported.
  return answer == 1 ? 0 : SetupFail("the upgrade check failed");
}

}  // namespace

int VornSetupUpgradeCheck(int argc, char **argv) {
  const char *user = nullptr;
  for (int i = 3; i < argc; ++i) {
    // A second --user is refused, as is one with no name after it.
    if (std::strcmp(argv[i], "--user") == 0 && i + 1 < argc && !user) user = argv[++i];
    else return SetupMisuse(std::string("unknown argument '") + argv[i] + "'");
  }
  // Refuses an empty name, one over 256 bytes, and characters Windows forbids in file names, so
  // a\b does not pass.
  if (user && (!user[0] || std::strlen(user) > kUserNameMax || std::strpbrk(user, "\\/:*?\"<>|")))
    return SetupMisuse(std::string("--user '") + user + "': not a user name");
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(argv[2], &printer, &error);
  if (!context) return SetupFail(SetupPrinterError(error));
  // The context goes but the handle stays, as Run works from the handle alone.
  ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  const plat::MachineProfile saved = plat::MachineGet();
  if (user) {
    plat::MachineProfile as = saved;
    as.userName = user;
    if (!plat::MachineSave(as)) {
      ClosePrinter(printer);
      return SetupFail("the machine cannot be given the user " + std::string(user));
    }
    OsQueryReset();
  }
  const int result = Run(printer);
  if (user) {
    // Run hands its failures back as a result, so this restoration happens after them too.
    plat::MachineSave(saved);
    OsQueryReset();
  }
  ClosePrinter(printer);
  return result;
}
