// Names and paths of the driver's files, and the compiled-in build switches.
#include <cstring>

#include "data/model_constants.h"
#include "model/model_image_cache.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/printer_data.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/setup_services.h"

namespace {

// Builds the names and paths of the driver's files from a directory and a file name, which comes
// from the model constants, the printer data or the model's library name. Joins go through
// paths::Concat with a limit of 260 characters. UiHelpFilePath and UiPictureDllPath return the
// context's own driverDirectory buffer, so a later call to either replaces the path returned
// before. Other functions fill a caller's buffer, and the build switches are plain constants
// looked up by number.
constexpr UINT kPathChars = 260;

// Only switch 1 (the preset refresh of the set-up) is on.
constexpr bool kBuildSwitches[8] = {true, false, false, false, false, false, false, false};
constexpr DWORD kBuildFlagTrayText = 0;


// The printer's driver directory followed by the name into a buffer of
// 260 characters; empty when it does not fit.
bool DriverDirJoin(HANDLE printer, LPWSTR buffer, LPCWSTR name) {
  WCHAR directory[kPathChars] = {};
  GetDriverDirectoryFor(printer, directory);
  // No backslash is put between the two parts, so the directory has to end with one already.
  return paths::Concat(buffer, kPathChars, directory, name, nullptr);
}

// Copies the queue's name when it is shorter than `length`.
void CopyNameIfShorter(LPCWSTR name, LPWSTR buffer, DWORD length) {
  if (!name) return;
  const DWORD n = DWORD(lstrlenW(name));
  // Strictly shorter leaves room for the terminator: a length of 5 takes names of up to four
  // characters. A longer name is skipped, not cut, and the buffer stays as it was.
  if (n < length) std::memcpy(buffer, name, (n + 1) * sizeof(WCHAR));
}

// The extension of the path (the three characters before its end) replaced;
// false when the name has no three-letter extension to replace.
bool ReplaceLastThree(LPWSTR path, LPCWSTR extension) {
  const int n = lstrlenW(path);
  // The length test comes first because path[n - 4] would otherwise lie before the start of a
  // short path.
  if (n < 4 || path[n - 4] != u'.') return false;
  std::memcpy(path + n - 3, extension, 3 * sizeof(WCHAR));
  return true;
}

}  // namespace

// Returns the buffer even when the spooler gives no information or the name is too long. The
// buffer is then unchanged, so the caller should initialise it.
LPWSTR PrnCopyPrinterName(HANDLE printer, LPWSTR buffer, DWORD length) {
  if (!buffer) return nullptr;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!info) return buffer;
  CopyNameIfShorter(info->pPrinterName, buffer, length);
  GlobalFree(info);
  return buffer;
}

// Works from information the caller already holds: it makes no spooler query, and the block
// remains the caller's to free.
LPWSTR PrnCopyPrinterNameFrom(void *, LPWSTR buffer, DWORD length, const PRINTER_INFO_2W *info) {
  if (buffer && info) CopyNameIfShorter(info->pPrinterName, buffer, length);
  return buffer;
}

LPWSTR PrnDriverNameFill(HANDLE printer, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return buffer;
  buffer[0] = 0;
  if (auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2))) {
    CopyNameIfShorter(info->pDriverName, buffer, size);
    GlobalFree(info);
  }
  // Reached with an empty buffer when the query failed or the name was empty or too long. The
  // fallback must fit as well, otherwise the result stays empty.
  if (!buffer[0]) CopyNameIfShorter(ModelConstantText(nullptr, kMcDriverNameFallback), buffer, size);
  return buffer;
}

int GetDriverIniPathForPrinterInfo(LPWSTR buffer, void *, int mode, HANDLE printer, const PRINTER_INFO_2W *info) {
  if (!buffer) return 0;
  WCHAR directory[kPathChars] = {};
  // Mode 1 takes the user's work directory; other modes take the settings directory of the given
  // printer.
  const UINT n = mode == 1 ? GetUserWorkDirectory(directory, kPathChars)
                           : UINT(GetSettingsDirectoryForPrinterInfo(directory, kPathChars, printer, info));
  if (n == 0 || n >= kPathChars) {
    buffer[0] = 0;
    return 0;
  }
  return paths::Concat(buffer, kPathChars, directory, u"\\", ModelConstantText(nullptr, kMcSettingsIni)) ? 1 : 0;
}

LPWSTR GetCommonIniPathFor(HANDLE printer, LPWSTR buffer, DWORD) {
  if (!buffer) return buffer;
  LPCWSTR name = ModelConstantText(nullptr, kMcDefaultsIni);
  // A colon in second place marks a path with a drive, which is used whole; other names are joined
  // to the driver directory. Testing name[0] first keeps an empty name from being read past its
  // terminator.
  if (name[0] && name[1] == u':') {
    if (!paths::CopyOut(buffer, kPathChars, name)) buffer[0] = 0;
  } else {
    DriverDirJoin(printer, buffer, name);
  }
  return buffer;
}

LPCWSTR InstIniPath(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return u"";
  WCHAR directory[kPathChars] = {};
  paths::CopyOut(directory, kPathChars, GetDriverDirectory(context));
  paths::Concat(ui->installIniPath, kPathChars, directory, ModelConstantText(context, kMcInstallIni), nullptr);
  return ui->installIniPath;
}

LPCWSTR UiHelpFilePath(DriverContext *context) {
  if (!context || !context->work) return u"";
  // The code relies on GetDriverDirectory and GetResourceDllPath filling this same buffer, which
  // is why their results are not used and the name is appended in place.
  LPWSTR path = context->work->driverDirectory;
  GetDriverDirectory(context);
  // The size is in bytes: 520 for 260 characters.
  auto *name = static_cast<WCHAR *>(GlobalAlloc(GPTR, 2 * kPathChars));
  if (!name) return path;
  // The printer's help-file name is outside input: only a plain file name
  // is joined to the driver directory.
  const bool named = PrnGetHelpFileName(name, 2 * kPathChars, context) && HelpFileNameIsBaseName(name);
  if (!named || !paths::Concat(path, kPathChars, path, name, nullptr)) {
    // Without a usable name, the help file is taken to sit beside the resource DLL under the same
    // base name: "abc.dll" becomes "abc.chm" or "abc.hlp". This overwrites the driver directory in
    // the buffer.
    GetResourceDllPath(context);
    if (!ReplaceLastThree(path, UiModelFlag0(context) ? u"chm" : u"hlp")) path[0] = 0;
  }
  GlobalFree(name);
  return path;
}

LPCWSTR UiPictureDllPath(DriverContext *context) {
  if (!context || !context->work) return u"";
  LPWSTR path = context->work->driverDirectory;
  GetDriverDirectory(context);
  LPCWSTR library = MdUiResDllName(context);
  // At least eight characters are required so that the replacements below, counted from the end,
  // fall within the library name and not the directory.
  if (!library || lstrlenW(library) < 8 || !paths::Concat(path, kPathChars, path, library, nullptr)) {
    path[0] = 0;
    return path;
  }
  const int n = lstrlenW(path);
  // With a three-letter extension these are the fourth-last, second-last and last characters of
  // the base name: "abcdefgh.dll" becomes "abcdCfXX.dll".
  path[n - 8] = u'C';
  path[n - 6] = u'X';
  path[n - 5] = u'X';
  return path;
}

LPWSTR DriverDirPathFor(HANDLE printer, LPWSTR buffer, LPCWSTR name) {
  if (buffer && name) DriverDirJoin(printer, buffer, name);
  return buffer;
}

// Switches are numbered from 1, and the range test precedes the lookup, so 0 or 9 gives FALSE.
BOOL UiBuildSwitch(DWORD number) { return number >= 1 && number <= 8 && kBuildSwitches[number - 1] ? TRUE : FALSE; }

DWORD UiBuildFlagTrayText() { return kBuildFlagTrayText; }
