// The script reader of "vorn api": commands separated by newlines and ';'
// ('#' starts a comment), each run against a table of the application
// interface's exports. Apart from the tool, so that a fuzz target can run
// any script text against the library it links.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vornexc.h"

// The largest script or block file a script reads.
inline constexpr size_t kApiScriptMaxBytes = size_t(1) << 20;

// The exports in the order of kVornExcExports, resolved by name.
struct ApiExports {
  decltype(&VORNDrvCheckAPIVer) checkVer;
  decltype(&VORNDrvEnable) enable;
  decltype(&VORNDrvInit) init;
  decltype(&VORNDrvDisable) disable;
  decltype(&VORNDrvGetLastError) lastError;
  decltype(&VORNDrvGetCaps) caps;
  decltype(&VORNDrvSetStatus) setStatus;
  decltype(&VORNDrvGetStatus) getStatus;
  decltype(&VORNDrvGetDevmode) devmode;
  decltype(&VORNDrvGetDevmodeEx) devmodeEx;
  decltype(&VORNDrvSaveQualityData) saveQuality;
  decltype(&VORNDrvRestoreQualityData) restoreQuality;
};
static_assert(sizeof(ApiExports) == sizeof kVornExcExports / sizeof kVornExcExports[0] * sizeof(void *));

// The PJL command family, in the order of kVornExcCommandExports.
struct ExcExports {
  decltype(&ExcGetExclusive) getExclusive;
  decltype(&ExcFreeExclusive) freeExclusive;
  decltype(&ExcSetCommandBase) setBase;
  decltype(&ExcGetCommandBase) getBase;
  decltype(&ExcUpdateCommand) update;
  decltype(&ExcGetCommandChange) getChange;
  decltype(&ExcGetCommandValue) commandValue;
  decltype(&ExcGetPrinterOption) printerOption;
  decltype(&ExcGetPrinterValue) printerValue;
  decltype(&ExcGetWaterMarkList) waterMarks;
  decltype(&ExcGetDriverDevmode) driverDevmode;
  decltype(&ExcGetIniFileName) iniFileName;
};
static_assert(sizeof(ExcExports) ==
              sizeof kVornExcCommandExports / sizeof kVornExcCommandExports[0] * sizeof(void *));

// Commands other than the interface's own (the machine set-up of the tool):
// false when the words are not one of them; *ok tells whether it did what
// was asked.
using ApiOtherCommand = bool (*)(const std::vector<std::string> &words, bool *ok);

// Handles live across commands and are named h1, h2 ...
struct ApiSession {
  ApiExports x{};
  std::map<std::string, DrvApiHandle> handles;
  int nextHandle = 1;
  ApiOtherCommand other = nullptr;
  // Exclusion handles, named e1, e2 ...; a freed one keeps its name, so
  // that a script can hand the stale pointer in again.
  ExcExports e{};
  std::map<std::string, ExcHandle *> excHandles;
  int nextExc = 1;
  FILE *out = stdout;  // where every line of the run goes
};

// The commands of the PJL command family: false when the words are not
// one of them; *ok as for ApiOtherCommand.
bool ApiExcCommand(ApiSession &session, const std::vector<std::string> &words, bool *ok);

// Runs the commands of a script text, echoing each; 0 when every command
// did what it asked, else 1.
int ApiScriptRun(ApiSession &session, const std::string &text);
