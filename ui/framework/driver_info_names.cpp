// File names from the spooler's driver information.
#include <cstring>

#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/language.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "ui/framework/driver_env.h"

namespace {

// Takes the file names of the driver library and the help file from the spooler's level 3 driver
// information, without their directories. DriverInfoName fetches the block, copies the chosen name
// and frees the block. The language functions put the help file's name into work->textBuffer,
// replacing its contents, and derive the language from it, with US as the fallback.
constexpr DWORD kNameCapacity = 260;

// Copies what follows the last backslash; false when there is none or the
// name does not fit.
bool CopyAfterLastBackslash(LPCWSTR path, LPWSTR buffer) {
  if (!path || !buffer) return false;
  LPCWSTR slash = nullptr;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\') slash = p;
  if (!slash) return false;
  size_t length = 0;
  while (slash[1 + length]) ++length;
  // The length excludes the terminator, so 259 characters is the longest name. Buffers must hold
  // 260, since the public functions ignore their size argument.
  if (length >= kNameCapacity) return false;
  std::memcpy(buffer, slash + 1, (length + 1) * sizeof(WCHAR));
  return true;
}

int DriverInfoName(LPWSTR buffer, DriverContext *context, bool helpFile) {
  if (!context || !buffer) return 0;
  auto *info = static_cast<DRIVER_INFO_3W *>(PrnGetDriverInfo(context->printer, 3));
  if (!info) return 0;
  // The paths lie inside the info block, so the copy has to come before GlobalFree.
  bool copied = CopyAfterLastBackslash(helpFile ? info->pHelpFile : info->pDriverPath, buffer);
  GlobalFree(info);
  return copied ? 1 : 0;
}

}  // namespace

int DrvInfoRenderFileName(void *, LPWSTR buffer, DWORD, DriverContext *context) {
  return DriverInfoName(buffer, context, false);
}

int DrvInfoHelpFileName(void *, LPWSTR buffer, DWORD, DriverContext *context) {
  return DriverInfoName(buffer, context, true);
}

LPCWSTR UiLanguageCodeFromHelpFile(DriverContext *context) {
  if (!context || !context->work) return u"us";
  WCHAR *text = context->work->textBuffer;
  return DrvInfoHelpFileName(nullptr, text, 0, context) ? FileNameLanguageCode(text) : u"us";
}

WORD UiLanguageIdFromHelpFile(DriverContext *context) {
  if (!context || !context->work) return LANGUAGE_ID_US;
  WCHAR *text = context->work->textBuffer;
  return DrvInfoHelpFileName(nullptr, text, 0, context) ? FileNameLanguageId(text) : LANGUAGE_ID_US;
}
