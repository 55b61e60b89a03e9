// Install defaults of a printer: read from "KT00C170.ini" once when an
// installer left them there, else derived from the user's locale, checked
// against the language of the driver's help file and written into the items.
#include "ui/setup/install_defaults.h"

#include "data/model_constants.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "storage/user_codes.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kItemPaperSize = 8;          // dmPaperSize
constexpr WORD kItemLanguageId = 169;       // qdmLanguageID
constexpr WORD kItemDspLanguageId = 170;    // qdmDspLanguageID
constexpr WORD kItemLocaleId = 172;         // qdmLocaleID
constexpr WORD kItemBodyPrint = 697;        // qdmBodyPrint
constexpr WORD kItemFinishedSize = 707;     // qdmPfectBindFinSize
constexpr WORD kItemLogCodeUse = 10002;     // qdmLogCodeUse
constexpr WORD kItemLogCode = 10003;        // qdmLogCode

// Passed as the default of a number read to tell a missing key from a stored 0.
constexpr INT kUnset = 32767;
constexpr WORD kPaperLetter = 1, kPaperA4 = 9;
constexpr WORD kLanguageNotListed = 0xFFFF;

// False when no path could be built. The buffer must hold kPathCapacity characters.
bool IniPath(LPWSTR path, DriverContext *context) {
  return JoinSettingsDirPath(path, kPathCapacity, kInstallDefaultsIni, context)[0] != 0;
}

// Takes the key before the value; IniWriteInt wants them the other way round.
void WriteNumber(LPCWSTR path, LPCWSTR section, LPCWSTR key, int value) { IniWriteInt(path, section, value, key); }

// Country classes that get Letter paper and inches; the others, such as 0, get A4 and millimetres.
bool IsLetterClass(ULONG_PTR countryClass) { return countryClass == 1 || countryClass == 2 || countryClass == 5; }

}  // namespace

// The pointer leads into the interface's work area, so callers must not free it.
InstallDefaults *InstDefaultsOf(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  return ui ? &ui->installDefaults : nullptr;
}

LPCWSTR InstDefaultsSection(LPCWSTR printerName, DriverContext *context) {
  return printerName && printerName[0] ? printerName : GetPrinterNameCached(context);
}

// The record is touched only after both checks below have passed, so a return of 0 leaves it as it
// was.
int InstDefaultsRead(LPCWSTR printerName, DriverContext *context) {
  InstallDefaults *d = InstDefaultsOf(context);
  WCHAR path[kPathCapacity];
  if (!d || !IniPath(path, context) || !FileExists(path)) return 0;
  LPCWSTR section = InstDefaultsSection(printerName, context);
  if (!section || !section[0]) return 0;
  // Only a stored 0 goes on. A missing key reads as 32767 and a section already used as 1, and
  // both stop here.
  if (INT(IniGetInt(section, u"VornInstDone", kUnset, path)) != 0) return 0;
  if (INT(IniGetInt(section, u"DispLang", kUnset, path)) == kUnset) return 0;
  d->userCodeOn = BYTE(IniGetInt(section, u"UserCode", 0, path));
  d->userCodeFixed = BYTE(IniGetInt(section, u"UserCodeFIX", 0, path));
  // The 9 is the full size of userCode: eight characters and the terminator.
  IniGetString(section, u"UserCodeString", u"", d->userCode, 9, path);
  d->displayLanguage = WORD(IniGetInt(section, u"DispLang", 0, path));
  d->defaultPaper = WORD(IniGetInt(section, u"DefPaper", 0, path));
  d->defaultUnit = WORD(IniGetInt(section, u"DefUnit", 0, path));
  // Marks the values as used, so the next call returns 0 until InstDefaultsWrite, or an installer,
  // sets the key back to 0.
  IniWriteString(section, u"VornInstDone", u"1", path);
  return 1;
}

int InstDefaultsFromLocale(DriverContext *context) {
  InstallDefaults *d = InstDefaultsOf(context);
  WORD language = LanguageFromUserLocale();
  // A locale outside the language list falls back to the language of the help file.
  if (language == kLanguageNotListed) language = UiLanguageIdFromHelpFile(context);
  const DWORD countryClass = LocaleCountryClass(context);
  // Without a record there is nowhere to keep the values, yet the result is still 1, so callers
  // that need the record have to check it themselves.
  if (!d) return 1;
  d->displayLanguage = language;
  d->countryClass = WORD(countryClass);
  d->defaultPaper = IsLetterClass(countryClass) ? kPaperLetter : kPaperA4;
  d->defaultUnit = IsLetterClass(countryClass) ? 1 : 0;
  return 1;
}

// Works in layers, each overriding the one before: stored or locale values, then the help file's
// language, then the driver type. The items are set once, at the end, from what is left in the
// record.
int InstDefaultsApply(LPCWSTR printerName, DriverContext *context) {
  InstallDefaults *d = InstDefaultsOf(context);
  if (!d) return 0;
  WCHAR path[kPathCapacity];
  if (!IniPath(path, context)) path[0] = 0;
  LPCWSTR section = InstDefaultsSection(printerName, context);
  // Writes without a file or a section are dropped; the items still follow
  // the values in memory.
  auto write = [&](LPCWSTR key, int value) {
    if (path[0] && section && section[0]) WriteNumber(path, section, key, value);
  };

  if (InstDefaultsRead(printerName, context) == 1) {
    ItemSetValue(context, kItemLogCodeUse, d->userCodeOn);
    ItemSetString(context, ItemFindDescriptor(context, kItemLogCode), d->userCode);
    DmSetUserCodeFIX(context, d->userCodeFixed);
    // The country class has no key in the INI, so it comes from the locale even when the other
    // values were read.
    d->countryClass = WORD(LocaleCountryClass(context));
  } else {
    // These values are recorded without touching VornInstDone. Where that key is missing or 1, the
    // next call derives them from the locale again.
    InstDefaultsFromLocale(context);
    write(u"DispLang", d->displayLanguage);
    write(u"DefPaper", d->defaultPaper);
    write(u"DefUnit", d->defaultUnit);
  }

  // The help file's language wins; a Japanese help file brings its paper
  // and unit along.
  const WORD help = UiLanguageIdFromHelpFile(context);
  // With language 1 stored and a help file of language 0, the record changes to language 0, A4 and
  // millimetres. A help file of another language changes the language alone.
  if (help != d->displayLanguage) {
    d->displayLanguage = help;
    write(u"DispLang", help);
    if (help == 0) {
      d->defaultPaper = kPaperA4;
      d->defaultUnit = 0;
      write(u"DefPaper", kPaperA4);
      write(u"DefUnit", 0);
    }
  }
  // Comes after the locale and help file steps so that A4 wins for this driver type. The unit is
  // not changed, so a Letter country can end up with A4 and inches.
  if (context->constants && context->constants->slot[kMcDriverType].value == 0) {
    d->defaultPaper = kPaperA4;
    write(u"DefPaper", kPaperA4);
  }

  ItemSetValue(context, kItemLanguageId, d->displayLanguage);
  ItemSetValue(context, kItemDspLanguageId, d->displayLanguage);
  ItemSetValue(context, kItemLocaleId, d->countryClass);
  ItemSetValue(context, kItemDspUnit, d->defaultUnit);
  // Paper size, finished size and body print size all start from the same paper code.
  for (WORD item : {kItemPaperSize, kItemFinishedSize, kItemBodyPrint}) ItemSetValue(context, item, d->defaultPaper);
  return 1;
}

int InstDefaultsWrite(LPCWSTR printerName, DriverContext *context) {
  if (!InstDefaultsOf(context)) return 0;
  WCHAR path[kPathCapacity];
  LPCWSTR section = InstDefaultsSection(printerName, context);
  if (IniPath(path, context) && section && section[0]) {
    WriteNumber(path, section, u"DispLang", int(ItemGetValue(context, kItemLanguageId)));
    // The paper follows the locale class, not the current paper.
    WriteNumber(path, section, u"DefPaper",
                IsLetterClass(ItemGetValue(context, kItemLocaleId)) ? kPaperLetter : kPaperA4);
    WriteNumber(path, section, u"DefUnit", int(ItemGetValue(context, kItemDspUnit)));
    // Mode 0 clears the old user code first, so a code no longer in use does not stay in the
    // section.
    InstUserCodeDefaultsWrite(section, 0, context);
    // Written after the values, because a 0 here tells InstDefaultsRead that they are ready.
    IniWriteString(section, u"VornInstDone", u"0", path);
  }
  // Takes the values back from the file into the record and turns the mark to 1, so the record
  // matches what was written, narrowed to its field sizes.
  InstDefaultsRead(section, context);
  return 1;
}

int InstUserCodeDefaultsWrite(LPCWSTR printerName, int mode, DriverContext *context) {
  if (!context || mode < 0 || mode > 2) return 0;
  WCHAR path[kPathCapacity];
  LPCWSTR section = InstDefaultsSection(printerName, context);
  if (!IniPath(path, context) || !section || !section[0]) return 0;
  if (mode == 0 || mode == 2) {
    IniWriteString(section, u"UserCode", u"0", path);
    IniWriteString(section, u"UserCodeFIX", u"0", path);
    // Mode 2 leaves UserCodeString in place; only the two switches go to 0.
    if (mode == 2) return 1;
    IniWriteString(section, u"UserCodeString", u"", path);
  }
  WCHAR code[16] = {};
  if (ItemRuntimeDescriptor *descriptor = ItemFindDescriptor(context, kItemLogCode))
    ItemGetString(context, descriptor, code, 16);
  // With no code in use, mode 0 has still cleared the keys and reports 1, while mode 1 has written
  // nothing and reports 0.
  if (!ItemGetValue(context, kItemLogCodeUse) || !code[0]) return mode == 0 ? 1 : 0;
  IniWriteString(section, u"UserCode", u"1", path);
  IniWriteString(section, u"UserCodeFIX", u"1", path);
  IniWriteString(section, u"UserCodeString", code, path);
  if (mode == 1) IniWriteString(kUserCodeMruSection, u"MRUUserCode", code, path);
  return 1;
}
