// User-code defaults of the install defaults file KT00C170.ini: per
// printer whether a user code is used, the code and whether it is fixed,
// and the most recently used code of the machine's user.
#pragma once

#include "plat/base.h"

struct DriverContext;

inline constexpr char16_t kUserCodeIniName[] = u"KT00C170.ini";
inline constexpr char16_t kUserCodeMruSection[] = u"TAVEN UserCode";

// Loads the defaults into the context (writing the printer's first entries
// when it has none); 1, or 0 when no memory.
int UserCodeLoad(DriverContext *context);
// 1 without loading when the print server manages user codes.
int UserCodeLoadUnlessServer(DriverContext *context);
// The devmode merge's entry; its switch is off in this build.
int UserCodeLoadIfSwitched(DriverContext *context);
