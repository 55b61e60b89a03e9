// The application interface's exports: each takes the interface lock and
// forwards to its implementation. The library's process attach prepares
// the settings library's locks; detach frees the model images and the
// cached contexts, and closes the locks.
#include "exclude/api_caps.h"
#include "exclude/api_devmode.h"
#include "exclude/api_enable.h"
#include "exclude/api_handles.h"
#include "exclude/api_quality.h"
#include "exclude/exc_api.h"
#include "exclude/include/vornexc.h"
#include "model/model_image_cache.h"
#include "settings/context_cache.h"
#include "settings/sync.h"

// C linkage keeps the names unmangled for callers that look them up by name, and default
// visibility exports them even when the library is built with hidden symbols.
#define VORNEXC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs when the library is loaded, before a caller can reach an export, so the locks are ready for
// the first call.
__attribute__((constructor)) void ProcessAttach() { SyncInit(); }

// The order matters: the caches are emptied while the locks still exist, and the locks are closed
// last. No export may be running at this point.
__attribute__((destructor)) void ProcessDetach() {
  MdImageCacheFreeAll();
  ContextCachePurge(TRUE);
  SyncTerm();
}

}  // namespace

// As in the exports below, the local ApiLock is held until the function returns and is released on
// each way out. The result is worked out under it, so calls from several threads run one after
// another.
VORNEXC_EXPORT int32_t VORNDrvCheckAPIVer(const char *printerName) {
  ApiLock lock;
  return ApiCheckApiVer(printerName);
}

VORNEXC_EXPORT DrvApiHandle VORNDrvEnable(const char *printerName) {
  ApiLock lock;
  return ApiEnable(printerName);
}

VORNEXC_EXPORT int32_t VORNDrvInit(DrvApiHandle handle, const VornApiLevelRecord *record) {
  ApiLock lock;
  return ApiInit(handle, record);
}

// Disabling takes the same lock as the other exports, so a handle cannot go away while another
// thread's call with it is still running.
VORNEXC_EXPORT int32_t VORNDrvDisable(DrvApiHandle handle) {
  ApiLock lock;
  return ApiDisable(handle);
}

VORNEXC_EXPORT int32_t VORNDrvGetLastError(DrvApiHandle handle) {
  ApiLock lock;
  return ApiGetLastErrorOf(handle);
}

VORNEXC_EXPORT int32_t VORNDrvGetCaps(DrvApiHandle handle, uint32_t id, void *buffer) {
  ApiLock lock;
  return ApiGetCaps(handle, id, buffer);
}

VORNEXC_EXPORT int32_t VORNDrvSetStatus(DrvApiHandle handle, uint32_t id, void *structure, uint8_t *changedMap,
                                        uint32_t version) {
  ApiLock lock;
  return ApiSetStatus(handle, id, structure, changedMap, version);
}

VORNEXC_EXPORT int32_t VORNDrvGetStatus(DrvApiHandle handle, uint32_t id, void *structure, uint32_t version) {
  ApiLock lock;
  return ApiGetStatus(handle, id, structure, version);
}

VORNEXC_EXPORT int32_t VORNDrvGetDevmode(DrvApiHandle handle, int32_t mode, void *out) {
  ApiLock lock;
  return ApiGetDevmode(handle, mode, static_cast<BYTE *>(out));
}

// callerDevmode stays const through the cast, as it is input only, while out is open to writing.
VORNEXC_EXPORT int32_t VORNDrvGetDevmodeEx(DrvApiHandle handle, int32_t mode, void *out, const void *callerDevmode) {
  ApiLock lock;
  return ApiGetDevmodeEx(handle, mode, static_cast<BYTE *>(out), static_cast<const BYTE *>(callerDevmode));
}

VORNEXC_EXPORT int32_t VORNDrvSaveQualityData(DrvApiHandle handle) {
  ApiLock lock;
  return ApiSaveQualityData(handle);
}

VORNEXC_EXPORT int32_t VORNDrvRestoreQualityData(DrvApiHandle handle) {
  ApiLock lock;
  return ApiRestoreQualityData(handle);
}

// The PJL command family.

VORNEXC_EXPORT ExcHandle *ExcGetExclusive(const char *printerName) {
  ApiLock lock;
  // The exc:: prefix is needed: the export has the same name, and without the prefix it would call
  // itself.
  return exc::ExcGetExclusive(printerName);
}

// Once this returns, the handle must not be passed to the other calls again.
VORNEXC_EXPORT void ExcFreeExclusive(ExcHandle *handle) {
  ApiLock lock;
  exc::ExcFreeExclusive(handle);
}

VORNEXC_EXPORT int32_t ExcSetCommandBase(ExcHandle *handle, const char *text, int32_t *changeSize) {
  ApiLock lock;
  return exc::ExcSetCommandBase(handle, text, changeSize);
}

// The lock covers one call only. A caller that asks for the needed size first and then calls again
// with a larger buffer takes it twice, and another thread may change the text in between, so the
// second answer has to be checked as well.
VORNEXC_EXPORT int32_t ExcGetCommandBase(ExcHandle *handle, int32_t size, char *buffer, int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetCommandBase(handle, size, buffer, needed);
}

// Both families of exports take the interface lock, so a command update and a settings call do not
// overlap.
VORNEXC_EXPORT int32_t ExcUpdateCommand(ExcHandle *handle, const char *line, int32_t *changeSize) {
  ApiLock lock;
  return exc::ExcUpdateCommand(handle, line, changeSize);
}

VORNEXC_EXPORT int32_t ExcGetCommandChange(ExcHandle *handle, int32_t size, char *buffer, int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetCommandChange(handle, size, buffer, needed);
}

VORNEXC_EXPORT int32_t ExcGetCommandValue(ExcHandle *handle, const char *name, int32_t filter, int32_t size,
                                          char *buffer, int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetCommandValue(handle, name, filter, size, buffer, needed);
}

VORNEXC_EXPORT int32_t ExcGetPrinterOption(ExcHandle *handle, const char *name, int32_t size, char *buffer,
                                           int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetPrinterOption(handle, name, size, buffer, needed);
}

VORNEXC_EXPORT int32_t ExcGetPrinterValue(ExcHandle *handle, const char *name, int32_t size, char *buffer,
                                          int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetPrinterValue(handle, name, size, buffer, needed);
}

VORNEXC_EXPORT int32_t ExcGetWaterMarkList(ExcHandle *handle, int32_t kind, int32_t size, char *buffer,
                                           int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetWaterMarkList(handle, kind, size, buffer, needed);
}

// This export and the next name the printer directly, so they take no ExcHandle.
VORNEXC_EXPORT int32_t ExcGetDriverDevmode(const char *printerName, int32_t mode, int32_t size, void *record,
                                           int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetDriverDevmode(printerName, mode, size, record, needed);
}

VORNEXC_EXPORT int32_t ExcGetIniFileName(const char *printerName, int32_t size, char *buffer, int32_t *needed) {
  ApiLock lock;
  return exc::ExcGetIniFileName(printerName, size, buffer, needed);
}
