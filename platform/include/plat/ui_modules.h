// The in-process modules of the system directory that the window system
// stands in for: "compstui.dll" (the property-sheet host), "UxTheme.DLL",
// "comctl32.dll" (DllGetVersion) and "hhctrl.ocx" (the HTML-help control,
// ordinal 15). Each can be removed by a test with
// plat::ModuleUnregisterInProcess.
#pragma once

#include "plat/base.h"

namespace plat::ui {

// Registers the four modules, and again after every machine reload.
void SystemModulesRegister();

// The visual theme: on (the default) or off.
void ThemeSetActive(bool active);
// The common-controls version DllGetVersion answers (6.0 by default).
void CommonControlsSetVersion(DWORD major, DWORD minor);

}  // namespace plat::ui
