// Whole INI sections copied between files.
#include "ui/setup/scenario_sections.h"

#include "plat/profile_ini.h"

ScenarioSectionCopy ScenarioCopySection(LPCWSTR fromFile, LPCWSTR fromSection, LPCWSTR toFile, LPCWSTR toSection,
                                        LPWSTR buffer, DWORD bufferChars) {
  if (!fromFile || !fromSection || !toFile || !toSection || !buffer || bufferChars < 3)
    return SCENARIO_SECTION_FAILED;
  const DWORD length = GetPrivateProfileSectionW(fromSection, buffer, bufferChars, fromFile);
  if (length == 0) return SCENARIO_SECTION_MISSING;
  // The system's answer for a section that did not fit: the rest is lost.
  if (length >= bufferChars - 2) return SCENARIO_SECTION_FAILED;
  return WritePrivateProfileSectionW(toSection, buffer, toFile) ? SCENARIO_SECTION_COPIED : SCENARIO_SECTION_FAILED;
}
