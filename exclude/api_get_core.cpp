// The get core: one setting of a handle read by id into the caller's
// structure of the version it names.
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"

LONG ApiGetStatusCore(DrvApiHandle handle, DWORD id, void *structure, DWORD version) {
  DriverContext *context = ApiContextOf(handle);
  const ApiSettingRow *row = ApiFindSetting(id);
  if (!context) return -1;
  if (!row) {
    ApiSetLastError(handle, VORN_API_GENERAL);
    return -1;
  }
  if (!row->supported) {
    ApiSetLastError(handle, VORN_API_NOT_SUPPORTED);
    return -1;
  }
  if (!row->get) return -1;
  // ApiOpenPrinter overwrites both fields and ApiClosePrinter clears them, so the outer handles
  // are kept here and restored at the end for a caller that already had a printer open.
  HANDLE outer = context->printer, outer2 = context->printer2;
  HANDLE printer = nullptr;
  if (!ApiOpenPrinter(context, &printer, nullptr)) {
    ApiSetLastError(handle, VORN_API_GENERAL);
    return -1;
  }
  const ApiState *state = ApiStateOf(handle);
  const DWORD saved = state ? state->LastError : VORN_API_OK;
  // Set beforehand so that a getter failing without a code of its own still leaves one. On success
  // the earlier code is put back.
  ApiSetLastError(handle, VORN_API_GENERAL);
  LONG result = -1;
  const int check = ApiSettingVersionCheck(id, row->version, version);
  if (check == 2) {
    ApiSetLastError(handle, VORN_API_VERSION);
  } else {
    result = row->get(context, id, structure, version);
    // The structure's first four bytes receive the version used: the caller's when the check gives
    // 1, otherwise the row's own.
    if (structure) ApiStoreU32(structure, 0, check == 1 ? version : row->version);
  }
  if (result != -1) ApiSetLastError(handle, saved);
  ApiClosePrinter(context, printer);
  context->printer = outer;
  context->printer2 = outer2;
  return result;
}
