// Merge of one settings file into another: the target keeps the source's
// applicability rules and takes its values as this driver exports them.
#include <cstring>
#include <string>

#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/settings_history.h"
#include "storage/ini_text.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"

namespace {

// Copies a whole rule section: a cut section would change which presets
// apply. A section the source lacks is removed from the target.
bool CopyRuleSection(DriverContext *context, LPCWSTR target, const char *source, LPCWSTR section,
                     const char *ansiName) {
  uint32_t span = 0;
  const char *at = source ? IniTextFindSectionSpan(ansiName, source, uint32_t(std::strlen(source)), &span) : nullptr;
  if (!at) {
    IniWriteString(section, nullptr, nullptr, target);
    return true;
  }
  std::string text(at, span);
  // The spliced section must end its last line before the next one begins.
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, target);
  return IniTextWriteFile(context, target, section, text.data(), uint32_t(text.size())) != FALSE;
}

}  // namespace

void RstMergeFile(LPCWSTR target, LPCWSTR source, DWORD flags, DriverContext *context) {
  if (!context || !RstPathUsable(target) || !RstPathUsable(source)) return;
  RstText text;
  text.data = IniTextLoadFile(source, FALSE);
  if (!CopyRuleSection(context, target, text.data, u"condition", "condition") ||
      !CopyRuleSection(context, target, text.data, u"disable", "disable")) {
    return;
  }
  HistoryPush(context);
  if (RstImportFile(context->printer, source, flags | RST_NO_HEADER_CHECK, context)) {
    RstSaveSettingsFile(context->printer, target, flags, context);
  }
  WCHAR readOnly[260];
  if (IniGetString(GetRsdSectionName(context), u"Readonly", u"", readOnly, 260, source)) {
    IniWriteString(GetPrinterNameCached(context), u"Readonly", readOnly, target);
  }
  HistoryPop(context, TRUE);
}

BOOL RstHasVersion(LPCWSTR path, DriverContext *context) {
  if (!context || !RstPathUsable(path)) return FALSE;
  WCHAR version[16];
  IniGetString(GetPrinterNameCached(context), u"RstVersion", u"*", version, 16, path);
  return !(version[0] == u'*' && version[1] == 0);
}

int RstFileCheckHook(LPCWSTR, DriverContext *) { return 1; }
