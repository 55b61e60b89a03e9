// The plug-ins registered for a category, gathered from the machine registry
// ("Software\TAVEN\VornPlugins\<category>\<id>") and from "VORNPLUG.ini" in
// the driver directory, and the printer's own plug-in ids in printer data
// ("PluginIDCount", "PluginID%d"), which say whether the printer is set up
// for the WexelUI plug-in.
//
// A list read is kept for the process with the recording of what it read
// (plat/change_stamps.h): a later call gets a copy of it while none of that
// changed, and reads its sources again otherwise.
#pragma once

#include "plat/base.h"

struct DriverContext;

// One registered plug-in. Texts are ANSI; a missing name or install path is
// null, missing numbers are 0.
struct PluginEntry {
  LPSTR id;
  LPSTR Name;
  // A full path inside the driver directory, or null.
  LPSTR installPath;
  DWORD ForceRAW;
  DWORD PerPrinter;
};

// Registry entries first, then INI entries, each in the order of its source.
struct PluginList {
  DWORD count;
  PluginEntry **entries;
};

// The ids met while gathering.
struct PluginIdList {
  DWORD count;
  LPSTR *ids;
};

// The registration category of the WexelUI plug-in and its identifier.
inline constexpr char kWexelUiCategory[] = "WexelUI";
inline constexpr char kWexelUiPluginId[] = "com.taven.vorndriver.wexelUI";

// The plug-ins of the category; the driver directory comes without its
// trailing backslash. Null when the category has none or memory runs out;
// the caller frees the list with PluginListFree.
PluginList *PluginListLoad(LPCSTR category, LPCSTR driverDirectory);
// Both accept null.
void PluginListFree(PluginList *list);
void PluginIdListFree(PluginIdList *list);

// 1 when the printer's plug-in ids include the WexelUI identifier, else 0.
int PluginHasWexelUI(DriverContext *context);
// True when the WexelUI plug-in is registered with an install path; the path
// is copied into the buffer of `capacity` bytes when one is given. A path
// that does not fit the buffer gives false and an empty buffer.
BOOL PluginGetWexelUiPath(DriverContext *context, LPSTR buffer, DWORD capacity);
