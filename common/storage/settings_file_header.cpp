// The header of a settings file: the keys that tie a section to this model,
// its settings-file version and the language of the settings, checked on
// import and written on export. An older minor version is converted.
#include <cstdio>

#include "data/model_constants.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/ini_text.h"
#include "storage/settings_files.h"

namespace {
constexpr WORD kItemLanguageId = 169;  // qdmLanguageID
constexpr WORD kItemOSKind = 727;      // qdmOSKind
// Serves as the default for a key that is not found, so a stored 65535 also reads as absent.
constexpr int32_t kAbsent = 0xFFFF;

// The context's own table takes precedence over the built-in one when it is set.
DWORD Constant(DriverContext *context, int slot) {
  const ModelConstants &c = context->constants ? *context->constants : kModelConstants;
  return DWORD(c.slot[slot].value);
}

// The longest 64-bit long takes 20 characters with its sign, so 24 hold it and the terminator;
// digits are ASCII and widen one by one.
int AppendNumber(uint32_t *offset, LPCWSTR key, long value, IniSectionBuffer *buffer) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  WCHAR text[24];
  int i = 0;
  for (; digits[i]; ++i) text[i] = WCHAR(digits[i]);
  text[i] = 0;
  return IniTextAppendKey(offset, key, text, buffer);
}

// An older minor version of the same generation is brought up to date by
// the model's conversion steps.
void ConvertOlder(DWORD fileVersion, DriverContext *context) {
  const DWORD settings = Constant(context, kMcSettingsVersion);
  // The file's version is measured against kMcSettingsVersion, not against the settings-file
  // version that RstCheckHeader compares. Below 300 on either side no step runs.
  if (fileVersion >= 300 && settings >= 300 && DmVersionCompare(fileVersion, settings) == 1) {
    DmRunConvertSteps(fileVersion, settings, context);
  }
}
}  // namespace

// Integer division drops the last two digits: 305 and 310 both give 3, while 299 and 300 differ.
BOOL RstVersionMajorEqual(WORD a, WORD b) { return a / 100 == b / 100; }

// The first three keys go out in the order in which RstCheckHeader reads them with its shared
// offset. Stamp and free-size transfers ask for versionOnly and get RstVersion alone.
int RstWriteHeader(LPCWSTR, IniSectionBuffer *buffer, DriverContext *context, LPCWSTR, uint32_t *offset,
                   BOOL versionOnly) {
  if (!context || !buffer || !offset) return 0;
  int result = AppendNumber(offset, u"RstVersion", long(Constant(context, kMcSettingsFileVersion)), buffer);
  if (versionOnly) return result;
  result = AppendNumber(offset, u"RstMachine", long(Constant(context, kMcModelNumber)), buffer);
  result = AppendNumber(offset, u"RstLanguage", long(ItemGetValue(context, kItemLanguageId)), buffer);
  return AppendNumber(offset, u"RstOSKind", long(ItemGetValue(context, kItemOSKind)), buffer);
}

// Returns 1 to go on and 0 to refuse. Only a read without RST_NO_HEADER_CHECK can be refused for
// its contents.
int RstCheckHeader(LPCWSTR path, LPCWSTR section, DWORD flags, DriverContext *context, const char *body,
                   IniSectionBuffer *buffer, uint32_t *offset, BOOL strict) {
  if (!context) return 0;
  const bool reading = (flags & RST_READ) && !(flags & RST_NO_HEADER_CHECK);
  const bool writing = (flags & RST_WRITE) != 0;
  const bool shortHeader = (flags & (RST_STAMP | RST_FREE_SIZE)) != 0;

  if (flags & (RST_STAMP | RST_FREE_SIZE | RST_FREE_SIZE_SRC | RST_PRINTER_VARIANT)) {
    // RST_FREE_SIZE_SRC or RST_PRINTER_VARIANT without a stamp or free-size flag has no header at
    // all, neither read nor written.
    if (!shortHeader) return 1;
    if (!reading) {
      if (writing) RstWriteHeader(path, buffer, context, section, offset, TRUE);
      return 1;
    }
    const int32_t version = IniTextGetInt(u"RstVersion", kAbsent, body, offset);
    // A missing version does not refuse a stamp or free-size transfer; it only skips the
    // conversion.
    if (version != kAbsent) ConvertOlder(DWORD(version), context);
    return 1;
  }

  if (!reading) {
    if (writing) RstWriteHeader(path, buffer, context, section, offset, FALSE);
    return 1;
  }
  const int32_t version = IniTextGetInt(u"RstVersion", kAbsent, body, offset);
  const int32_t machine = IniTextGetInt(u"RstMachine", kAbsent, body, offset);
  const int32_t language = IniTextGetInt(u"RstLanguage", kAbsent, body, offset);
  // One missing key is enough to refuse the file; RstOSKind is written on export but not required
  // here.
  if (version == kAbsent || machine == kAbsent || language == kAbsent) return 0;
  if (DWORD(machine) != Constant(context, kMcModelNumber)) return 0;
  if (DWORD(language) != DWORD(ItemGetValue(context, kItemLanguageId))) return 0;
  const DWORD own = Constant(context, kMcSettingsFileVersion);
  // Setting strict loosens this test to the same hundred: with an own version of 310, a file of
  // 305 passes with strict and is refused without it.
  if (strict ? !RstVersionMajorEqual(WORD(version), WORD(own)) : DWORD(version) != own) return 0;
  // Conversion waits until each check has passed, so a refused header does not start the model's
  // steps on the context.
  ConvertOlder(DWORD(version), context);
  return 1;
}
