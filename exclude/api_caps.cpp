/*
 * Turns an application's handle into a driver context, checks the id, and passes capability
 * queries to the dispatch and setting calls to the core routines. A handle without a context gives
 * -1. An unsupported capability simply answers 0, while an unsupported setting also stores an
 * error and gives -1.
 */
#include "exclude/api_caps.h"

#include <cstring>

#include "exclude/api_allcaps.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_features.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_setting_handlers.h"
#include "model/feature_switches.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"

namespace {

constexpr LONG kFailed = -1;

// The export's own check: an id the level in force does not support.
bool Unsupported(DrvApiHandle handle, DWORD id) {
  if (ApiIsSupported(1, id)) return false;
  ApiSetLastError(handle, VORN_API_NOT_SUPPORTED);
  return true;
}

}  // namespace

LONG ApiCapabilityUserStamps(DriverContext *context) {
  return ApiGetLevel() > 16 && ApiFeatureAny(context, 0x400) ? 1 : 0;
}

LONG ApiCapabilityHeaderFooterLock(DriverContext *context) {
  // Needs level 18 or higher as well as the feature switch; otherwise the lock is not even looked
  // up.
  if (ApiGetLevel() > 17 && CfgIsFeatureOn(2)) return LockHeaderFooterActive(context) ? 1 : 0;
  return 0;
}

LONG ApiGetCapsBounded(DrvApiHandle handle, DWORD id, void *buffer, DWORD capacity) {
  DriverContext *context = ApiContextOf(handle);
  if (!context) return kFailed;
  // These three ids are answered before the support check, so that check never turns them away.
  if (id == VORN_CAP_SETTING_MASK) return ApiSettingSupportMask(static_cast<BYTE *>(buffer));
  if (id == VORN_CAP_AGGREGATE) return ApiGetAllCaps(handle);
  if (id == VORN_CAP_AGGREGATE_FREE) return ApiFreeAllCaps(buffer);
  if (!ApiIsSupported(0, id)) return 0;
  return ApiCapabilityDispatch(handle, id, buffer, capacity);
}

LONG ApiGetCaps(DrvApiHandle handle, DWORD id, void *buffer) {
  return ApiGetCapsBounded(handle, id, buffer, kApiCapUnbounded);
}

LONG ApiSetStatus(DrvApiHandle handle, DWORD id, void *structure, BYTE *changedMap, DWORD version) {
  if (!ApiContextOf(handle)) return kFailed;
  if (Unsupported(handle, id)) {
    // A refused call changed nothing, so the map is cleared and the caller does not read marks
    // from an earlier call.
    if (changedMap) std::memset(changedMap, 0, size_t(ApiMapBytes()));
    return kFailed;
  }
  return ApiSetStatusCore(handle, id, structure, changedMap, version);
}

LONG ApiGetStatus(DrvApiHandle handle, DWORD id, void *structure, DWORD version) {
  if (!ApiContextOf(handle)) return kFailed;
  if (Unsupported(handle, id)) return kFailed;
  return ApiGetStatusCore(handle, id, structure, version);
}
