// The driver's devmode in ANSI layout and the path of the per-printer
// settings INI, both by printer name.
#include <cstring>

#include "data/settings_sizes.h"
#include "exclude/api_devmode.h"
#include "exclude/api_ini.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "plat/codepage.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/work_area.h"

namespace {

int32_t None;
constexpr int kNameChars = 260;
constexpr size_t kAnsiDeviceName = 32;  // 31 bytes and a NUL
constexpr size_t kWideHeadStart = 64;   // dmSpecVersion
constexpr size_t kWideHeadEnd = 102;    // after dmCollate
constexpr size_t kWideFormName = 102;
constexpr size_t kFormNameChars = 32;
constexpr size_t kWideTailStart = 166;  // dmLogPixels
// The record is the wide layout with both 32-character names halved. The form name starts at 32 +
// (102 - 64) = 70 and the tail at 70 + 32 = 102.
constexpr size_t kRecordFormName = 70;
constexpr size_t kRecordTail = 102;
// dmSize lies at 68 in the wide layout, so it moves to 68 - 64 + 32 = 36.
constexpr size_t kRecordDmSize = 36;

}  // namespace

void ExcCopyAnsiCut(const char *text, char *out, size_t capacity, UINT codePage) {
  // The zero fill supplies both the terminator and the padding, so no earlier bytes stay behind in
  // the record.
  std::memset(out, 0, capacity);
  size_t n = 0;
  while (text[n]) {
    // A lead byte directly before the NUL counts as a single byte; taken as a pair, it would carry
    // the loop past the end of the text.
    const bool lead = IsDBCSLeadByteEx(codePage, BYTE(text[n])) && text[n + 1];
    const size_t width = lead ? 2 : 1;
    // One byte stays free for the NUL. With a capacity of 32 and 30 bytes taken, a single byte
    // still fits (31), but a double-byte character (32) is left out whole.
    if (n + width >= capacity) break;
    n += width;
  }
  std::memcpy(out, text, n);
}

namespace {

bool ToRecord(const char *printerName, const BYTE *wide, BYTE *record) {
  const size_t total = DmTotalSize();
  ExcCopyAnsiCut(printerName, reinterpret_cast<char *>(record), kAnsiDeviceName, GetACP());
  std::memcpy(record + kAnsiDeviceName, wide + kWideHeadStart, kWideHeadEnd - kWideHeadStart);
  uint16_t dmSize = 0;
  std::memcpy(&dmSize, record + kRecordDmSize, sizeof dmSize);
  // Each of the two names loses 32 bytes, 64 together: a dmSize of 220 becomes 156.
  dmSize = uint16_t(dmSize - kWideHeadStart);
  std::memcpy(record + kRecordDmSize, &dmSize, sizeof dmSize);
  // The extra element ends a form name that fills all 32 characters, since the conversion below
  // reads up to a NUL.
  WCHAR form[kFormNameChars + 1] = {};
  std::memcpy(form, wide + kWideFormName, kFormNameChars * sizeof(WCHAR));
  // Two bytes for each character leave room for double-byte text, which is then cut to the 32-byte
  // field at a character boundary.
  char ansi[2 * kFormNameChars + 2] = {};
  if (WideCharToMultiByte(GetACP(), 0, form, -1, ansi, int(sizeof ansi), nullptr, nullptr) <= 0) ansi[0] = 0;
  ansi[sizeof ansi - 1] = 0;
  ExcCopyAnsiCut(ansi, reinterpret_cast<char *>(record + kRecordFormName), kFormNameChars, GetACP());
  // The tail runs to the end of the devmode, private part included. It ends at 102 + total - 166 =
  // total - 64, the size the caller was told.
  std::memcpy(record + kRecordTail, wide + kWideTailStart, total - kWideTailStart);
  return true;
}

}  // namespace

namespace exc {

int32_t ExcGetDriverDevmode(const char *printerName, int32_t mode, int32_t size, void *record, int32_t *needed) {
  if (!needed) needed = &None;
  const int32_t recordSize = int32_t(DmTotalSize()) - int32_t(kWideHeadStart);
  *needed = recordSize;
  // The size is answered before the mode and the printer name are checked, so a size query works
  // without a valid printer.
  if (size < recordSize || !record) return 1;
  if (mode != 1) return -1;
  WCHAR name[kNameChars] = {};
  if (!ApiConvertName(printerName, name, kNameChars)) return -1;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr) || !printer) return -1;
  int32_t result = -1;
  DriverContext *context = ContextCreate(printer, printer, nullptr, CONTEXT_KIND_EXC);
  auto *wide = static_cast<BYTE *>(GlobalAlloc(GPTR, DmTotalSize()));
  if (context && context->work && wide) {
    // The devmode output opens the printer by the name the context holds.
    std::memcpy(context->work->printerName, name, sizeof context->work->printerName);
    if (ApiDevmodeOutput(context, 1, wide) > 0 && ToRecord(printerName, wide, static_cast<BYTE *>(record)))
      result = 0;
  }
  GlobalFree(wide);
  // The context was created on the printer handle, so it is released before the handle is closed.
  if (context) {
    ContextRelease(context);
    ContextCachePurge(TRUE);
  }
  ClosePrinter(printer);
  return result;
}

int32_t ExcGetIniFileName(const char *printerName, int32_t size, char *buffer, int32_t *needed) {
  if (!needed) needed = &None;
  *needed = 0;
  WCHAR name[kNameChars] = {};
  if (!ApiConvertName(printerName, name, kNameChars)) return -1;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr) || !printer) return -1;
  WCHAR path[kNameChars] = {};
  const int found = GetDriverIniPathForPrinter(path, OsIsTerminalServerCached(printer) ? 1 : 0, printer);
  // The printer is closed before the result is tested, so that both outcomes release it.
  ClosePrinter(printer);
  if (!found) return -1;
  path[kNameChars - 1] = 0;
  // The full path is converted into a larger buffer first and then cut to 259 bytes and a NUL, so
  // the cut does not split a double-byte character.
  char wideAnsi[3 * kNameChars] = {};
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, wideAnsi, int(sizeof wideAnsi), nullptr, nullptr) <= 0) return -1;
  wideAnsi[sizeof wideAnsi - 1] = 0;
  char ansi[kNameChars];
  ExcCopyAnsiCut(wideAnsi, ansi, sizeof ansi, GetACP());
  const size_t length = std::strlen(ansi);
  // An empty path is a success with a needed size of 0, not a lone NUL.
  if (length == 0) return 0;
  return ExcHandOut(ansi, int32_t(length + 1), size, buffer, needed);
}

}  // namespace exc
