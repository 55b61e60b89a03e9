// The presets of a printer from the interface library: the preset list in
// the printer's section of the settings INI ("PresetList<n>", its "Name"
// and "Comment"), each entry naming a settings file of the preset items.
// The other preset operations the framework calls are declared with its
// services (ui/framework/export_services.h).
#pragma once

#include "plat/base.h"

struct DriverContext;

// Reads the path of a list key into path260; false when the entry is
// empty or broken, naming no file a list may write (UserListPathWritable;
// path260 then holds what the entry said, cut to fit). A broken entry is
// never read or written.
bool PresetReadPath(DriverContext *context, LPCWSTR key, LPWSTR path260);

// The shipped default copy of preset n ("<settings directory>\<name>.rsd",
// its language section) into the items, with the entry's name and comment.
void PresetLoadDefaultCopy(DriverContext *context, int n);

// The preset items into the entry's file, then its name and comment into
// the list; 1 saved, 0 refused or failed. Every save forgets the saved
// slots, so the next load reads its file again.
int PresetSaveByKey(DriverContext *context, LPCWSTR key);
// The preset items only.
int PresetSaveFileByKey(DriverContext *context, LPCWSTR key);
int PresetSaveFileAt(DriverContext *context, int n);

// Rewrites every preset from its default copy and its own file, keeping
// each file's "Readonly".
void PresetRefreshAll(DriverContext *context);

// A selected stamp that no longer exists switches the stamp off.
void PresetRepairStamp(DriverContext *context);
