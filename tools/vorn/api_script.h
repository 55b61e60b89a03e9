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
  FILE *out = stdout;  // where every line of the run goes
};

// Runs the commands of a script text, echoing each; 0 when every command
// did what it asked, else 1.
int ApiScriptRun(ApiSession &session, const std::string &text);
