// Build switches compiled into this driver.
#pragma once

#include "plat/base.h"

// Features 0-5 of the model engine are on in this build.
BOOL CfgIsFeatureOn(WORD feature);

// The compiled-in feature set: four 32-bit words, feature n is bit (n mod 32)
// of word (n div 32). Features 2, 7, 11, 13, 14 and 20 are on.
BOOL BuildFeatureEnabled(DWORD feature);
const DWORD *BuildFeatureWords();

// Fixed switches whose callers take one branch only.
BOOL CfgSwitchOff();
BOOL CfgSwitchOn();
