// Applicability tests of shipped settings files and their addition to the
// preset list.
#include "settings/settings_file_applicability.h"

#include <cstdio>
#include <cstring>

#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/md_text.h"
#include "model/model_queries.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kItemFuncSelectWaterMark = 60;      // qdmFuncSelectWaterMark
constexpr WORD kItemFunc2SelectTintBlockUI = 540;  // qdmFunc2SelectTintBlockUI
constexpr int kCondGroups = 10;
constexpr int kCondLines = 10;
// A condition line as read from the file: 259 characters and the
// terminator; its ANSI form may take two bytes per character.
constexpr DWORD kCondLineChars = 260;
constexpr int kCondLineBytes = 2 * kCondLineChars;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsConnector(char c) { return c == '&' || c == '|'; }

// One condition term: 0 for a name that is not an option value, else the
// option's condition of the condition keyword, inverted by '!'.
DWORD TermValue(const MdImKeyword *keyword, const char *name, int negate, DriverContext *context) {
  const OptionValueRow *row = OptionValueFindByName(name);
  if (!row) return 0;
  DWORD value = MdEvalOptionCond(keyword, WORD(row->valueIndex), context) ? 1 : 0;
  return negate ? 1 - value : value;
}

// A line evaluated left to right: after a holding term, terms behind '|' are
// skipped; a false term before '&' makes the line false. So '|' binds more
// tightly than '&'. A line without terms keeps the running value.
DWORD EvalLine(const char *line, DWORD value, const MdImKeyword *keyword, DriverContext *context) {
  char name[kCondNameCapacity];
  char connector = '&';
  int pos = 0;
  for (;;) {
    int negate = 0;
    int andFlag = 0;
    const int consumed = CondLineNextTerm(line + pos, name, &negate, &andFlag);
    if (consumed == 0 || name[0] == 0) break;
    pos += consumed;
    const bool hasConnector = IsConnector(line[pos - 1]);
    if (!(value == 1 && connector == '|')) {
      value = TermValue(keyword, name, negate, context);
      if (value == 0 && hasConnector && andFlag) return 0;
    }
    if (!hasConnector) break;
    connector = andFlag ? '&' : '|';
  }
  return value;
}

bool ReadConditionLine(LPCWSTR file, int group, int line, char *ansi) {
  char key[48];
  std::snprintf(key, sizeof key, "ConditionOption%d_%d", group, line);
  WCHAR wideKey[48];
  StrAnsiToWide(wideKey, key, 48);
  WCHAR text[kCondLineChars];
  text[0] = 0;
  IniGetString(u"condition", wideKey, u"", text, kCondLineChars, file);
  if (!text[0]) return false;
  // One byte short of the buffer, so the ANSI text always ends.
  StrWideToAnsi(ansi, text, kCondLineBytes - 1);
  ansi[kCondLineBytes - 1] = 0;
  return true;
}

bool ExtensionIs(LPCWSTR file, const char16_t *extension) {
  int length = 0;
  LPCWSTR part = PathExtensionPart(file, &length);
  if (length != 3) return false;
  return part[0] == extension[0] && part[1] == extension[1] && part[2] == extension[2];
}

}  // namespace

BOOL RstFileEnabledForDriver(LPCWSTR file, DriverContext *context) {
  // No file reads as an empty one: it applies.
  if (!file) return TRUE;
  return IniGetInt(u"disable", GetDriverNameCached(context), 0, file) == 0 ? TRUE : FALSE;
}

int CondLineNextTerm(const char *line, char *name, int *negate, int *andFlag) {
  if (!line || !name || !negate || !andFlag) return 0;
  int pos = 0;
  while (IsBlank(line[pos])) ++pos;
  *negate = 0;
  *andFlag = 0;
  if (line[pos] == '!') {
    *negate = 1;
    ++pos;
  }
  int kept = 0;
  while (line[pos] && !IsBlank(line[pos]) && !IsConnector(line[pos])) {
    if (kept < kCondNameCapacity - 1) name[kept++] = line[pos];
    ++pos;
  }
  name[kept] = 0;
  while (IsBlank(line[pos])) ++pos;
  if (IsConnector(line[pos])) {
    *andFlag = line[pos] == '&' ? 1 : 0;
    ++pos;
  }
  return pos;
}

DWORD RstConditionsHold(LPCWSTR file, DriverContext *context) {
  if (!file) return 1;
  const NamedControlRow *control = ControlFindByName("QMD_ConditionOption");
  if (!control) return 1;
  const MdImKeyword *keyword = MdFindKeywordNode(control->symbol, context);
  if (!keyword) return 1;

  char line[kCondLineBytes];
  DWORD result = 1;
  for (int group = 0; group < kCondGroups && result == 1; ++group) {
    // Lines of a group are alternatives; the first that holds ends the group.
    for (int l = 0; l < kCondLines; ++l) {
      if (!ReadConditionLine(file, group, l, line)) break;
      result = EvalLine(line, result, keyword, context);
      if (result == 1) break;
    }
  }
  return result;
}

BOOL RstFileWatermarkOff(LPCWSTR file, DriverContext *context) {
  if (ItemGetValue(context, kItemFunc2SelectTintBlockUI) == 0) return TRUE;
  if (!file) return FALSE;
  LPCWSTR section = nullptr;
  if (ExtensionIs(file, u"rsr")) {
    section = GetIniSectionName(context);
  } else if (ExtensionIs(file, u"rsd")) {
    section = GetRsdSectionName(context);
  } else {
    return FALSE;
  }
  LPCWSTR key = ItemGetKeyName(context, kItemFuncSelectWaterMark);
  if (!key) return TRUE;
  return IniGetInt(section, key, 0, file) == 0 ? TRUE : FALSE;
}

int PresetListAddFile(LPCWSTR driverIni, LPCWSTR file, LPCWSTR name, LPCWSTR comment, DWORD flags,
                      DriverContext *context) {
  (void)driverIni;  // the list lives in the context's own driver INI
  if ((flags & PRESET_ADD_CHECKED) &&
      !(RstFileEnabledForDriver(file, context) && RstConditionsHold(file, context) &&
        RstFileWatermarkOff(file, context))) {
    return 1;
  }
  if (!name || !name[0]) name = u"NoName";
  SetListAppend(context, file, name, comment ? comment : u"");
  return 1;
}
