// The printer data and registry values that the interface library writes
// for itself and the other deliverables.
#include <cstring>

#include "data/model_constants.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths_internal.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/printer_data.h"
#include "storage/registry_access.h"
#include "ui/framework/driver_env.h"

namespace {

// Writes the text and number values that the driver keeps in a queue's printer data and under
// HKEY_LOCAL_MACHINE, and reads some of them back. Names come from the model constants, the
// spooler's printer or driver information, or the common INI, and go through PrnDataSetString to
// be stored as REG_SZ. The GR, ED and help names are first assembled in the context's shared
// work->textBuffer, so each of these writes replaces what the buffer held. Machine-wide values go
// through RegSetHklmValue, which creates the key when it is absent.
constexpr char16_t kPrintLogKey[] = u"Software\\TAVEN\\PrintLog";
constexpr char16_t kCustomSetupKey[] = u"Software\\TAVEN\\VornDrvCustomSetup";
// Sizes in bytes, not characters: 520 bytes hold 260 two-byte characters, and the 522 below hold
// 261.
constexpr DWORD kNameBytes = 520;
constexpr DWORD kStoredNameBytes = 522;
constexpr DWORD kEdFileNameChars = 26;
constexpr DWORD kDefaultMaxLogFileSize = 64;

// Leaves the terminator out, so "log" counts 6 bytes; code that stores a terminated string adds
// sizeof(WCHAR) itself.
DWORD TextBytes(LPCWSTR text) { return DWORD(lstrlenW(text)) * sizeof(WCHAR); }


// A model file name without its terminator; an empty entry is not written
// and counts as written.
bool WriteModelName(HANDLE printer, DriverContext *context, int slot, LPCWSTR valueName) {
  LPCWSTR name = ModelConstantText(context, slot);
  if (!name[0]) return true;
  return PrnDataSetString(printer, name, TextBytes(name), valueName) != FALSE;
}

// Counting the terminator also lets an empty text through: its size is 2, whereas PrnDataSetString
// refuses a size of 0.
BOOL WriteWithTerminator(HANDLE printer, LPCWSTR text, LPCWSTR valueName) {
  return PrnDataSetString(printer, text, TextBytes(text) + sizeof(WCHAR), valueName);
}

using DriverInfoName = int (*)(void *, LPWSTR, DWORD, DriverContext *);

// The result tells whether the name could be read; the outcome of the write is not part of it.
BOOL WriteDriverInfoName(DriverContext *context, DriverInfoName read, LPCWSTR valueName) {
  if (!context || !context->work) return FALSE;
  WCHAR *text = context->work->textBuffer;
  // The size is passed as 0 because both readers used here ignore it. They copy up to 259
  // characters and a terminator, so textBuffer must hold 260.
  if (!read(nullptr, text, 0, context)) return FALSE;
  WriteWithTerminator(context->printer, text, valueName);
  return TRUE;
}

BOOL StoreQueueName(HANDLE printer, bool driverName) {
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!info) return FALSE;
  // The name points into the info block, so the block may be freed only after the write. A null
  // name is stored as an empty string.
  LPCWSTR text = driverName ? info->pDriverName : info->pPrinterName;
  BOOL written = WriteWithTerminator(printer, text ? text : u"", driverName ? u"DriverName" : u"VORNPrinterName");
  GlobalFree(info);
  return written;
}

}  // namespace

LPCWSTR ModelConstantText(DriverContext *context, int slot) {
  // A missing context, or one without constants, falls back to the compiled-in table, and a null
  // entry becomes an empty string, so callers need no null check. The slot is used as an index
  // without a range check and must be a valid one.
  const ModelConstants *constants = context && context->constants ? context->constants : &kModelConstants;
  LPCWSTR text = constants->slot[slot].text;
  return text ? text : u"";
}

BOOL PrnDataSetString(HANDLE printer, LPCWSTR text, DWORD size, LPCWSTR valueName) {
  if (!text || size == 0 || !valueName) return FALSE;
  return PrnDataSetTyped(printer, text, size, REG_SZ, valueName);
}

BOOL InstWriteDriverFileNames(HANDLE printer, DriverContext *context) {
  // Both writes are made before either result is tested, so a failure of the first does not stop
  // the second. The GR and ED names written afterwards do not affect the result.
  const bool output = WriteModelName(printer, context, kMcOutputLibrary, u"SPLUserModePrinterDriver");
  const bool ini = WriteModelName(printer, context, kMcSettingsIni, u"DriverIniFileName");
  if (!output || !ini) return FALSE;
  InstWriteGrFileName(context);
  InstWriteEdFileName(context);
  return TRUE;
}

BOOL InstWriteGrFileName(DriverContext *context) {
  return WriteDriverInfoName(context, DrvInfoRenderFileName, u"DriverGRFileName");
}

BOOL InstWriteHelpFileName(DriverContext *context) {
  return WriteDriverInfoName(context, DrvInfoHelpFileName, u"HelpFileName");
}

BOOL InstWriteEdFileName(DriverContext *context) {
  if (!context || !context->work) return FALSE;
  WCHAR *text = context->work->textBuffer;
  // The default is empty, so a missing entry leads to a value holding just a terminator.
  IniGetString(u"DriversFileName", u"DriverEDFileName", u"", text, kEdFileNameChars + 1, GetCommonIniPath(context));
  return WriteWithTerminator(context->printer, text, u"DriverEDFileName");
}

BOOL InstWriteLogFileName(DWORD flag, DriverContext *context) {
  // The PrintLog registry values are filled in even when the flag is 0; the flag decides only
  // about the printer data.
  PrintLogRegistryEnsure(context);
  if (!flag) return TRUE;
  auto *name = static_cast<WCHAR *>(GlobalAlloc(GPTR, kNameBytes));
  if (!name) return FALSE;
  BOOL written = FALSE;
  if (DrvInfoRenderFileName(nullptr, name, kNameBytes, context)) {
    // The rendering library's base name with the extension "log".
    WCHAR *dot = nullptr;
    for (WCHAR *p = name; *p; ++p)
      if (*p == u'.') dot = p;
    WCHAR *end = dot ? dot + 1 : name + lstrlenW(name);
    // Characters left from the extension to the end of the 260-character buffer; "log" and its
    // terminator need four. For "abc.dll" the extension starts at 4, the room is 256 and the
    // result is "abc.log". A name without a dot is not written.
    const DWORD room = kNameBytes / sizeof(WCHAR) - DWORD(end - name);
    if (dot && room > 3) {
      std::memcpy(end, u"log", 4 * sizeof(WCHAR));
      written = WriteWithTerminator(context->printer, name, u"LogFileName");
    }
  }
  GlobalFree(name);
  return written;
}

// Fills in only what is missing, so configured values survive. A result of 0 means that the buffer
// could not be allocated; failed registry writes still give 1.
int PrintLogRegistryEnsure(DriverContext *) {
  auto *buffer = static_cast<WCHAR *>(GlobalAlloc(GPTR, kNameBytes));
  if (!buffer) return 0;
  if (!RegGetHklmValue(kPrintLogKey, u"LogFileDirectory", buffer, kNameBytes) || !buffer[0]) {
    WCHAR windows[261] = {};
    // GetWindowsDirectoryW returns 0 on failure and the required size when the buffer is too
    // small, so only 1 to 260 means a complete path.
    const UINT n = GetWindowsDirectoryW(windows, 261);
    if (n > 0 && n < 261 && paths::Concat(buffer, kNameBytes / sizeof(WCHAR), windows, u"\\", u"temp\\PrintLog"))
      RegSetHklmValue(kPrintLogKey, u"LogFileDirectory", buffer, TextBytes(buffer) + sizeof(WCHAR), REG_SZ);
  }
  // Only the presence of the value matters here; what is read into the buffer is not used.
  if (!RegGetHklmValue(kPrintLogKey, u"MaxLogFileSize", buffer, kNameBytes)) {
    const DWORD size = kDefaultMaxLogFileSize;
    RegSetHklmValue(kPrintLogKey, u"MaxLogFileSize", &size, sizeof size, REG_DWORD);
  }
  GlobalFree(buffer);
  return 1;
}

BOOL PrnStorePrinterName(HANDLE printer) { return StoreQueueName(printer, false); }
BOOL PrnStoreDriverName(HANDLE printer) { return StoreQueueName(printer, true); }

// With a null buffer the name goes to the context's printerName, limited by that array's size; a
// caller's own buffer must hold 522 bytes.
int PrnReadStoredPrinterName(HANDLE printer, LPWSTR buffer, DriverContext *context) {
  WCHAR *target = buffer;
  DWORD bytes = kStoredNameBytes;
  if (!target) {
    if (!context || !context->work) return 0;
    target = context->work->printerName;
    bytes = sizeof context->work->printerName;
  }
  // Reading into a local array first leaves the target untouched when the read fails or the name
  // is too long.
  WCHAR read[kStoredNameBytes / sizeof(WCHAR)] = {};
  if (!PrnDataGet(printer, read, kStoredNameBytes, u"VORNPrinterName")) return 0;
  read[kStoredNameBytes / sizeof(WCHAR) - 1] = 0;
  // A stored name that does not fit the buffer is not a name of this
  // machine's queues: the buffer keeps what it had.
  if (DWORD(lstrlenW(read) + 1) * sizeof(WCHAR) > bytes) return 0;
  std::memcpy(target, read, (lstrlenW(read) + 1) * sizeof(WCHAR));
  return 1;
}

BOOL PrnWritePermission(HANDLE printer, const void *data, DWORD size) {
  return data ? PrnDataSetTyped(printer, data, size, REG_DWORD, u"Permission") : FALSE;
}

int PrnGetHelpFileNameFor(LPWSTR buffer, DWORD size, HANDLE printer) {
  if (!buffer || size < sizeof(WCHAR)) return 0;
  // The size is in bytes and an odd one is rounded down: 7 bytes give 3 characters, the last of
  // which is kept for the terminator.
  const DWORD chars = size / sizeof(WCHAR);
  std::memset(buffer, 0, chars * sizeof(WCHAR));
  if (!PrnDataGet(printer, buffer, chars * sizeof(WCHAR), u"HelpFileName")) return 0;
  buffer[chars - 1] = 0;
  return 1;
}

// Accepts 1 to 259 characters without a separator, a colon or two adjacent dots, so that the name
// joined to a directory stays in it. "a.b.hlp" passes, "a..hlp" does not.
BOOL HelpFileNameIsBaseName(LPCWSTR name) {
  if (!name || !name[0]) return FALSE;
  const int length = lstrlenW(name);
  if (length >= 260) return FALSE;
  for (int i = 0; i < length; ++i) {
    const WCHAR c = name[i];
    if (c == u'\\' || c == u'/' || c == u':') return FALSE;
    if (c == u'.' && i + 1 < length && name[i + 1] == u'.') return FALSE;
  }
  return TRUE;
}

int RegSetHklmValue(LPCWSTR subKey, LPCWSTR valueName, const void *data, DWORD size, DWORD type) {
  HKEY key = nullptr;
  // A refusal leaves its code as the last error, for the caller to show.
  LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                               &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE *>(data), size);
    RegCloseKey(key);
  }
  // Set after RegCloseKey, so that closing the key cannot replace the code.
  if (rc != ERROR_SUCCESS) SetLastError(DWORD(rc));
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int EnvWriteDriverKey(LPCWSTR valueName, LPCWSTR data, DWORD size) {
  return RegSetHklmValue(kDriverRegistryKey, valueName, data, size, REG_SZ);
}

BOOL SaveDeviceSetupOn(DriverContext *) {
  BYTE value[16] = {};
  if (!RegGetHklmValue(kCustomSetupKey, u"SaveDeviceSetup", value, sizeof value)) return FALSE;
  // Only the first two bytes count: a DWORD 1 is stored as 01 00 00 00 and means on, while 257
  // starts with 01 01 and means off.
  return value[0] == 1 && value[1] == 0 ? TRUE : FALSE;
}
