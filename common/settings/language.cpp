#include "settings/language.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "plat/change_stamps.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/printer_data.h"

namespace {

const LanguageRow kLanguageTable[] = {
    {0, 17, 0, u"jp"},  {1, 9, 0, u"us"},   {2, 5, 0, u"cz"},   {3, 6, 0, u"dn"},
    {4, 7, 0, u"gm"},   {5, 10, 0, u"sp"},  {6, 12, 0, u"fr"},  {7, 16, 0, u"it"},
    {8, 14, 0, u"hn"},  {9, 19, 0, u"dt"},  {10, 20, 0, u"nw"}, {11, 21, 0, u"pl"},
    {12, 22, 0, u"pr"}, {13, 11, 0, u"fn"}, {14, 29, 0, u"sw"}, {16, 4, 2, u"cs"},
    {17, 4, 1, u"ct"},  {18, 18, 0, u"kr"}, {15, 25, 0, u"ru"}, {20, 31, 0, u"tr"},
    {21, 3, 0, u"ca"},  {LANGUAGE_TABLE_END, 0, 0, nullptr},
};

constexpr char16_t kUs[] = u"us";

const LanguageRow *RowOfId(DWORD id) {
  for (const LanguageRow *row = kLanguageTable; row->id != LANGUAGE_TABLE_END; ++row)
    if (row->id == id) return row;
  return nullptr;
}

const LanguageRow *RowOfCode(LPCWSTR code) {
  if (code == nullptr) return nullptr;
  for (const LanguageRow *row = kLanguageTable; row->id != LANGUAGE_TABLE_END; ++row)
    if (lstrcmpiW(row->code, code) == 0) return row;
  return nullptr;
}

// The two characters just before the extension of the last path component;
// empty when the name has no such pair.
WString CodeBeforeExtension(LPCWSTR fileName) {
  WStringView name(fileName);
  size_t start = name.find_last_of(u"\\/:");
  start = (start == WStringView::npos) ? 0 : start + 1;
  WStringView last = name.substr(start);
  size_t dot = last.find_last_of(u'.');
  if (dot == WStringView::npos) dot = last.size();
  if (dot < 2) return WString();
  return WString(last.substr(dot - 2, 2));
}

}  // namespace

const LanguageRow *CfgGetLanguageTable() { return kLanguageTable; }

LPCWSTR LanguageCodeOfId(DWORD languageId) {
  const LanguageRow *row = RowOfId(languageId);
  return row ? row->code : kUs;
}

WORD LanguageIdFromCode(LPCWSTR code) {
  const LanguageRow *row = RowOfCode(code);
  return row ? row->id : LANGUAGE_ID_US;
}

LPCWSTR LanguageCodeCanonical(LPCWSTR code) {
  const LanguageRow *row = RowOfCode(code);
  return row ? row->code : kUs;
}

WORD LanguageToWindowsLangId(DWORD languageId, WORD *subLang) {
  if (subLang) *subLang = 0;
  const LanguageRow *row = RowOfId(languageId & 0xFF);
  if (row == nullptr) return 0;
  if (subLang && row->subLang != 0) *subLang = row->subLang;
  return row->primaryLang;
}

BOOL LanguageIdKnown(DWORD languageId) { return RowOfId(languageId) ? TRUE : FALSE; }

WORD FileNameLanguageId(LPCWSTR fileName) {
  if (fileName == nullptr) return LANGUAGE_ID_US;
  WString code = CodeBeforeExtension(fileName);
  return LanguageIdFromCode(code.c_str());
}

LPCWSTR FileNameLanguageCode(LPCWSTR fileName) {
  if (fileName == nullptr) return kUs;
  WString code = CodeBeforeExtension(fileName);
  return LanguageCodeCanonical(code.c_str());
}

namespace {
constexpr WORD kItemLanguageId = 169;  // qdmLanguageID
}  // namespace

BOOL LanguageIdInList(DriverContext *context) {
  DWORD id = static_cast<DWORD>(ItemGetValue(context, kItemLanguageId));
  return (id >= 2 && id <= 15) ? TRUE : FALSE;
}

LPCWSTR GetLanguageCodeCore(DriverContext *context) {
  return LanguageCodeOfId(static_cast<DWORD>(ItemGetValue(context, kItemLanguageId)));
}

LPCWSTR SettingsLangCode(DriverContext *context) { return GetLanguageCodeCore(context); }

namespace {

// The last help-file name read, with the recording of that read: every
// interface context asks for it at its creation, and it stays the answer
// for the same printer while nothing the read looked at has changed. The
// whole text buffer is kept as the read left it.
struct KeptHelpFile {
  std::string printer;
  WCHAR text[std::size(WorkArea{}.textBuffer)];
  int found = 0;
  plat::ChangeStampsHeld stamps;
};
std::mutex gHelpLock;
KeptHelpFile gHelp;

// The printer's help-file name, read into the context's text buffer; null
// when there is no context or the value cannot be read.
LPCWSTR HelpFileNameOf(DriverContext *context) {
  if (!context || !context->work) return nullptr;
  WCHAR *text = context->work->textBuffer;
  constexpr DWORD kBytes = sizeof context->work->textBuffer;
  const std::string printer = plat::PrinterHandleKey(context->printer);
  if (!printer.empty()) {
    std::lock_guard<std::mutex> hold(gHelpLock);
    if (gHelp.printer == printer && plat::ChangeStampsReuse(gHelp.stamps.get())) {
      std::memcpy(text, gHelp.text, kBytes);
      return gHelp.found ? text : nullptr;
    }
  }
  plat::ChangeStamps *stamps = printer.empty() ? nullptr : plat::ChangeStampsStart();
  const int found = PrnGetHelpFileName(text, kBytes, context);
  plat::ChangeStampsStop(stamps);
  // A read answered from what a load pass holds looked at no file: such a
  // recording would vouch for nothing, so it is not kept.
  if (stamps && plat::ChangeStampsFileCount(stamps) != 0) {
    std::lock_guard<std::mutex> hold(gHelpLock);
    gHelp.stamps.reset(stamps);
    try {
      gHelp.printer = printer;
    } catch (...) {
      gHelp.printer.clear();  // without memory nothing is kept
      gHelp.stamps.reset();
    }
    std::memcpy(gHelp.text, text, kBytes);
    gHelp.found = found;
  } else {
    plat::ChangeStampsFree(stamps);
  }
  return found ? text : nullptr;
}

}  // namespace

WORD HelpFileLanguageId(DriverContext *context) {
  LPCWSTR name = HelpFileNameOf(context);
  return name ? FileNameLanguageId(name) : LANGUAGE_ID_US;
}

LPCWSTR HelpFileLanguageCode(DriverContext *context) {
  LPCWSTR name = HelpFileNameOf(context);
  return name ? FileNameLanguageCode(name) : u"us";
}
