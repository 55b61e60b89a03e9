// The user information file: an administrator's INI file that switches up
// to sixteen special functions per user, per driver or per printer.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Sets wdmSpecial1 .. wdmSpecial16 (items 1200-1215) from the file; every
// function is off when the file is not named, cannot be used or names an
// unknown section kind.
void UserInfoLoad(DriverContext *context);
// Sets wdmSpecial2 from the per-user settings switch (build feature 1 only).
void SpecialSwitchLoad(DriverContext *context);
