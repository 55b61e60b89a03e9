/*
 * Answers from the section's set count alone; a section without that key counts as empty.
 */
#include "ui/setup/quality_files_stand_ins.h"

#include "settings/ini_access.h"

int InstQualityFiles(LPCWSTR setupFile, LPCWSTR section, DWORD, DriverContext *context) {
  if (!context || !setupFile || !section) return 0;
  return IniGetInt(section, u"NumDefqualityfiles", 0, setupFile) == 0 ? 1 : 0;
}
