// Stand-ins for services another part of the set-up provides; each goes
// when that part lands.
#pragma once

#include "plat/base.h"

struct DriverContext;

// A path with a drive letter stays; any other gets the driver directory in
// front when that fits. Returns the buffer (260 characters).
LPWSTR SettingsMakeFullPath(LPWSTR path, DriverContext *context);
