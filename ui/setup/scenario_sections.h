// Whole INI sections copied from one file to another through a caller's
// buffer, as the scenario package and its install-time split move them.
#pragma once

#include "plat/base.h"

enum ScenarioSectionCopy : int {
  SCENARIO_SECTION_COPIED = 0,
  SCENARIO_SECTION_MISSING = 1,  // missing or empty: nothing written
  SCENARIO_SECTION_FAILED = 2,   // the write failed, or the section filled the buffer
};

// A section that fills the buffer is refused rather than copied cut short.
ScenarioSectionCopy ScenarioCopySection(LPCWSTR fromFile, LPCWSTR fromSection, LPCWSTR toFile, LPCWSTR toSection,
                                        LPWSTR buffer, DWORD bufferChars);
