// Process attach and detach of the printer-interface library.
#pragma once

#include "plat/base.h"

// The library's own module handle (null before attach).
HMODULE UiModuleHandle();
// Attach: the module handle, the settings library's locks, the library's
// versions of the settings operations.
void UiModuleAttach(HMODULE module);
// Detach: every model image and cached context, then the locks.
void UiModuleDetach();
