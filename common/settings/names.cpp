// Names of a context's printer, driver, language and model, and the paths
// built from them. Each is kept in the context's work area.
#include "settings/names.h"

#include <cstring>

#include "data/model_constants.h"
#include "data/template_context.h"
#include "model/model_image_cache.h"
#include "plat/local_writes.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/printer_data.h"
#include "storage/saved_lists.h"

using paths::Concat;
using paths::CopyOut;
using paths::Length;

namespace {

constexpr WORD kItemLanguageId = 169;           // qdmLanguageID
constexpr DWORD kKindSharedSettings = 0x40000;  // reads the machine-wide settings INI
constexpr UINT kModelNameCapacity = 33;

// Falls back to the built-in kModelConstants when the context or its constants are missing, and
// turns a null text into an empty one, so callers such as IsFullPath can read name[0] without a
// null test.
LPCWSTR Slot(DriverContext *context, int slot) {
  const ModelConstants *constants = context && context->constants ? context->constants : &kModelConstants;
  LPCWSTR text = constants->slot[slot].text;
  return text ? text : u"";
}

// A drive letter form such as "C:\x.ini" counts as full; a name starting with two backslashes does
// not and is joined to a folder. Testing name[0] first keeps an empty name from being read past
// its terminator.
bool IsFullPath(LPCWSTR name) { return name[0] && name[1] == u':'; }

// Fills the names of the printer information into the context, where still
// empty; false when the information cannot be read.
bool CachePrinterInfo(DriverContext *context) {
  // The information block belongs to this function once returned, so it is released here after
  // PrnCacheInfo2 has used it.
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(context->printer, 2));
  if (!info) return false;
  PrnCacheInfo2(info, context);
  GlobalFree(info);
  return true;
}

}  // namespace

LPCWSTR GetPrinterNameCached(DriverContext *context) {
  if (!context || !context->work) return u"";
  // An empty first character marks the name as not yet read. A failed read leaves it empty, so the
  // next call asks again.
  if (!context->work->printerName[0]) CachePrinterInfo(context);
  return context->work->printerName;
}

LPCWSTR GetIniSectionName(DriverContext *context) { return GetPrinterNameCached(context); }

LPCWSTR GetDriverNameCached(DriverContext *context) {
  if (!context || !context->work) return u"";
  WorkArea &w = *context->work;
  if (!w.driverName[0]) {
    CachePrinterInfo(context);
    // Tested a second time because the read may fail or bring no driver name. A non-empty fallback
    // then stays in the work area and stops further reads.
    if (!w.driverName[0]) CopyOut(w.driverName, 260, Slot(context, kMcDriverNameFallback));
  }
  return w.driverName;
}

LPCWSTR GetLanguageCodeCached(DriverContext *context) {
  if (!context || !context->work) return u"us";
  // Looked up afresh at each call, so a changed item shows at once: id 6 gives "fr", while id 19
  // has no row and gives "us". The capacity of 3 is two letters and the terminator.
  DWORD id = DWORD(ItemGetValue(context, kItemLanguageId));
  CopyOut(context->work->languageCode, 3, LanguageCodeOfId(id));
  return context->work->languageCode;
}

// Writes the same languageCode buffer as GetLanguageCodeCached, so a call of either replaces the
// text the other returned.
LPCWSTR GetLanguageCodeFromHelpFile(DriverContext *context) {
  if (!context || !context->work) return u"us";
  WCHAR help[kPathCapacity];
  // The size is passed in bytes, not characters. A name ending in "fr.hlp" yields "fr".
  LPCWSTR code = PrnGetHelpFileName(help, sizeof help, context) ? FileNameLanguageCode(help) : u"us";
  CopyOut(context->work->languageCode, 3, code);
  return context->work->languageCode;
}

LPCWSTR GetModelNameFromIni(DriverContext *context) {
  if (!context || !context->work) return nullptr;
  WorkArea &w = *context->work;
  // Cleared first, so a name left by an earlier call cannot pass the test at the end if the read
  // stores nothing.
  std::memset(w.modelName, 0, sizeof w.modelName);
  LPCWSTR driver = GetDriverNameCached(context);
  IniGetString(u"Models", driver, u"", w.modelName, kModelNameCapacity, GetCommonIniPath(context));
  return w.modelName[0] ? w.modelName : nullptr;
}

LPCWSTR GetDriverIniPath(DriverContext *context) {
  if (!context || !context->work) return u"";
  WorkArea &w = *context->work;
  LPCWSTR name = Slot(context, kMcSettingsIni);
  if (IsFullPath(name)) {
    CopyOut(w.driverIniPath, 260, name);
    return w.driverIniPath;
  }
  WCHAR folder[kPathCapacity] = {};
  UINT n = 0;
  // On a terminal server the INI comes from the per-user work directory, unless the context's kind
  // asks for the shared settings. A result of 0 there still leads to the settings directory below.
  if (OsIsTerminalServerCached(context->printer) && !(w.kind & kKindSharedSettings))
    n = GetUserWorkDirectoryCtx(folder, kPathCapacity, context);
  if (n == 0) n = GetSettingsDirectory(folder, kPathCapacity, context);
  // With no folder, or a path that does not fit, the result is an empty string and not a partial
  // path.
  if (n == 0 || !Concat(w.driverIniPath, 260, folder, u"\\", name)) w.driverIniPath[0] = 0;
  return w.driverIniPath;
}

// Differs from GetDriverIniPath in taking the INI name from the template context, joining it
// without the full-path test, and returning 0 when the chosen folder is missing instead of trying
// the other one.
int GetDriverIniPathForPrinter(LPWSTR destination, int mode, HANDLE printer) {
  if (!destination) return 0;
  WCHAR folder[kPathCapacity] = {};
  UINT n = mode == 1 ? GetUserWorkDirectory(folder, kPathCapacity)
                     : GetSettingsDirectoryFor(folder, kPathCapacity, printer);
  if (n == 0) return 0;
  LPCWSTR name = CfgGetTemplateContext()->modelConstants->slot[kMcSettingsIni].text;
  return Concat(destination, kPathCapacity, folder, u"\\", name) ? 1 : 0;
}

// Unless the name is a full path, this goes through GetDriverDirectory and so resets the shared
// driverDirectory buffer. A path obtained earlier from GetDriverDirFilePath or GetResourceDllPath
// is lost, also when the call comes through GetModelNameFromIni.
LPCWSTR GetCommonIniPath(DriverContext *context) {
  if (!context || !context->work) return u"";
  WorkArea &w = *context->work;
  LPCWSTR name = Slot(context, kMcDefaultsIni);
  if (IsFullPath(name)) {
    CopyOut(w.commonIniPath, 260, name);
  } else if (!Concat(w.commonIniPath, 260, GetDriverDirectory(context), name, nullptr)) {
    w.commonIniPath[0] = 0;
  }
  return w.commonIniPath;
}

BOOL GetDriverDirectoryOf(HANDLE printer, LPWSTR destination260) {
  if (!destination260) return FALSE;
  auto *info = static_cast<DRIVER_INFO_3W *>(PrnGetDriverInfo(printer, 3));
  if (!info) return FALSE;
  BOOL found = FALSE;
  if (LPCWSTR path = info->pDriverPath) {
    LPCWSTR name = PathFileNamePart(path);
    UINT n = UINT(name - path);  // through the last backslash
    // For "C:\drv\x.dll" n is 7, which copies "C:\drv\" and puts the terminator at index 7. A path
    // without a folder gives 0 and is refused; the upper limit leaves room for the terminator.
    if (n > 0 && n < kPathCapacity) {
      std::memcpy(destination260, path, n * sizeof(WCHAR));
      destination260[n] = 0;
      found = TRUE;
    }
  }
  GlobalFree(info);
  return found;
}

LPCWSTR GetDriverDirectory(DriverContext *context) {
  if (!context || !context->work) return u"";
  WorkArea &w = *context->work;
  // Every load pass asks (through the common INI's path); the spooler is
  // asked again only after this process changed printers or drivers.
  const uint64_t now = plat::LocalWriteGeneration() + 1;
  // The kept number is one above the write generation, so a field still at 0 does not pass for
  // generation 0. The printer handle is compared too, because the kept directory belongs to one
  // printer.
  if (w.driverDirectoryGeneration != now || w.driverDirectoryPrinter != context->printer) {
    GetDriverDirectoryFor(context->printer, w.driverDirectoryKept);
    w.driverDirectoryPrinter = context->printer;
    w.driverDirectoryGeneration = now;
  }
  // The caller may build a file's path in the returned buffer.
  CopyOut(w.driverDirectory, 260, w.driverDirectoryKept);
  return w.driverDirectory;
}

LPCWSTR GetDriverDirFilePath(DriverContext *context, LPCWSTR name) {
  if (!context || !context->work) return u"";
  LPWSTR buffer = context->work->driverDirectory;
  // Must run before the append: it puts the bare directory back into the buffer, where an earlier
  // call may have left a file name. The name is then added in place, the buffer being both source
  // and destination.
  GetDriverDirectory(context);
  if (!Concat(buffer, 260, buffer, name, nullptr)) buffer[0] = 0;
  return buffer;
}

LPCWSTR GetResourceDllPath(DriverContext *context) {
  if (!context || !context->work) return u"";
  LPWSTR buffer = context->work->driverDirectory;
  GetDriverDirectory(context);
  LPCWSTR library = MdUiResDllName(context);
  if (!library || !library[0] || !Concat(buffer, 260, buffer, library, nullptr)) {
    buffer[0] = 0;
    return buffer;
  }
  // The two letters before the extension name the language.
  LPCWSTR name = PathFileNamePart(buffer);
  int extension = 0;
  LPWSTR ext = const_cast<LPWSTR>(PathExtensionPart(buffer, &extension));
  LPCWSTR code = GetLanguageCodeCached(context);
  // Here ext stands just after the dot, so the two letters are ext[-3] and ext[-2]. The length
  // test keeps the replacement inside the file name and out of the folder part. With code "fr",
  // "abcus.dll" becomes "abcfr.dll".
  if (ext > name && ext[-1] == u'.' && ext - 1 - name >= 2 && Length(code) == 2) {
    ext[-3] = code[0];
    ext[-2] = code[1];
  }
  return buffer;
}

BOOL ResDllIsJapanese(DriverContext *context) {
  LPCWSTR path = GetResourceDllPath(context);
  int extension = 0;
  LPCWSTR ext = PathExtensionPart(path, &extension);
  // Guards the step back by three characters below; an empty path, as returned when no library is
  // named, ends here with FALSE.
  if (extension != 3 || ext - path < 3) return FALSE;
  WStringView code(ext - 3, 2);
  return plat::EqualNoCase(code, u"jp") ? TRUE : FALSE;
}

void GetDefaultFontName(DriverContext *context, LPWSTR buffer) {
  if (!buffer) return;
  LPCWSTR face = ResDllIsJapanese(context) ? u"ＭＳ Ｐゴシック" : u"Arial";
  // With both further parts null, Concat serves as a copy bounded to the face name capacity.
  Concat(buffer, kFaceNameCapacity, face, nullptr, nullptr);
}

LPCWSTR GetRsdSectionName(DriverContext *context) { return SettingsLangSection(context); }
