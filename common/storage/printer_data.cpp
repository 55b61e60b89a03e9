/*
 * Reads and writes single values of a printer's driver data and fetches its default devmode. Reads
 * go through PrnDataGet, which asks the persist snapshot first and the spooler only when that has
 * no answer; writes go straight to the spooler. The devmode functions copy the printer's record
 * over context->settings, and the DmTake pair then tests that copy, so the buffer has already
 * changed when the test fails.
 */
#include "storage/printer_data.h"

#include <cstring>

#include "data/settings_sizes.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_convert.h"
#include "settings/devmode_layout.h"
#include "settings/driver_context.h"
#include "settings/spooler_query.h"
#include "storage/persist_snapshot.h"

BOOL PrnDataGet(HANDLE printer, LPVOID buffer, DWORD size, LPCWSTR valueName) {
  if (!buffer || !size || !valueName) return FALSE;
  DWORD type = 0;
  DWORD needed = 0;
  DWORD rc;
  // When the snapshot answers, its code stands even if it is an error, and the spooler is not
  // asked.
  if (!PersistSnapshotPrinterData(printer, valueName, &type, buffer, size, &needed, rc)) {
    rc = GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, static_cast<LPBYTE>(buffer), size, &needed);
  }
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL PrnDataSet(HANDLE printer, LPCVOID data, DWORD size, LPCWSTR valueName) {
  return PrnDataSetTyped(printer, data, size, REG_BINARY, valueName);
}

BOOL PrnDataSetTyped(HANDLE printer, LPCVOID data, DWORD size, DWORD type, LPCWSTR valueName) {
  if (!valueName) return FALSE;
  DWORD rc = SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), type,
                             static_cast<LPBYTE>(const_cast<void *>(data)), size);
  // The refusal's code stays the last error, for the caller to show.
  if (rc != ERROR_SUCCESS) SetLastError(rc);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

int PrnGetHelpFileName(LPWSTR buffer, DWORD size, DriverContext *context) {
  if (!buffer || size < sizeof(WCHAR) || !context) return 0;
  // An odd size is rounded down: 7 bytes give 3 characters, the third kept for the terminator. The
  // check above ensures at least one.
  DWORD chars = size / sizeof(WCHAR);
  std::memset(buffer, 0, chars * sizeof(WCHAR));
  if (!PrnDataGet(context->printer, buffer, size, u"HelpFileName")) return 0;
  // A text stored without its terminator still ends inside the buffer.
  buffer[chars - 1] = 0;
  return 1;
}

BOOL PrnGetDefaultDevmode(DriverContext *context) {
  if (!context || !context->settings) return FALSE;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(context->printer, 2));
  if (!info) return FALSE;
  // The record's devmode pointer leads into the block, so the copy has to come before the free.
  const BOOL copied = PrnGetDefaultDevmodeFrom(context, info);
  GlobalFree(info);
  return copied;
}

BOOL PrnGetDefaultDevmodeFrom(DriverContext *context, const PRINTER_INFO_2W *info) {
  if (!context || !context->settings || !info) return FALSE;
  const DEVMODEW *dm = info->pDevMode;
  // Both sizes must match exactly, since DmTotalSize bytes are then read from the record and a
  // shorter devmode would be overrun.
  if (dm && DmSpecVersionFromSize(dm) != 0 && dm->dmSize == DmPublicSize() &&
      dm->dmDriverExtra == DmPrivateSize()) {
    std::memcpy(context->settings, dm, DmTotalSize());
    return TRUE;
  }
  return FALSE;
}

BOOL DmTakePrinterDefault(DriverContext *context) {
  if (!PrnGetDefaultDevmode(context)) return FALSE;
  return DmIsOwnDevmodeNoVersion(context->settings, kDmSettingsBufferSize);
}

BOOL DmTakePrinterDefaultFrom(DriverContext *context, const PRINTER_INFO_2W *info) {
  if (!PrnGetDefaultDevmodeFrom(context, info)) return FALSE;
  return DmIsOwnDevmodeNoVersion(context->settings, kDmSettingsBufferSize);
}
