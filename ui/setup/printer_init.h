// Preparation of a queue at install, connection and upgrade: the one
// initialisation sequence, the follow-up after a rename, the lists copied
// from the shipped defaults and the install stamps.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct DEVMODEW;

// Initialisation types as callers pass them.
constexpr DWORD INST_TYPE_DEFAULT_DEVMODE = 0;
constexpr DWORD INST_TYPE_INSTALL = 1;
constexpr DWORD INST_TYPE_CONNECTION = 2;
constexpr DWORD INST_TYPE_DEFAULT_AFTER_UPGRADE = 5;
constexpr DWORD INST_TYPE_INSTALL_AGAIN = 6;
constexpr DWORD INST_TYPE_CONNECTION_REFRESH = 7;

// 1 when done, 0 when no context could be opened (nothing changed then).
// Type 0 with a devmode: the context's devmode is copied into it.
int InstInitPrinter(HANDLE printer, DEVMODEW *devmode, DWORD type);
// 1 when the queue's stored name differed (or none was stored) and the
// settings were brought to the current name, else 0.
int InstFollowRename(DriverContext *context);
// 1 when the printer data "ClientName" reads and is not empty.
int PrnIsClientQueue(DriverContext *context);
// Mode 0: the shipped free sizes and stamps carried over; other modes only
// the settings version, and nothing in mode 1 once the shipped defaults are
// marked done. Without a context one is made with the options. 1 when done
// or nothing to do, 0 when no context could be had.
int InstCopyCommonLists(HANDLE printer, void *options, DWORD mode, DriverContext *context);
// On a terminal server: "DrvInstTime", in path mode 2 "DrvFirstInstTime",
// "DrvInstType" and "DrvInstVersion" in the printer's section of the settings
// INI of the path mode (1 the per-user folder). 1 on success or off a
// terminal server, 0 when the INI path or printer name cannot be had.
int InstStampTime(HANDLE printer, DWORD installType, DWORD pathMode);
