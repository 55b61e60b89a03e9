#include "exclude/api_caps.h"

#include "exclude/api_allcaps.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_features.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "model/feature_switches.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"

namespace {

constexpr LONG kFailed = -1;

// The set and get cores find no row yet: general failure.
LONG NoSettingRow(DrvApiHandle handle, DWORD id) {
  if (!ApiIsSupported(1, id)) {
    ApiSetLastError(handle, VORN_API_NOT_SUPPORTED);
    return kFailed;
  }
  if (!ApiFindSetting(id)) ApiSetLastError(handle, VORN_API_GENERAL);
  return kFailed;
}

}  // namespace

LONG ApiCapabilityUserStamps(DriverContext *context) {
  return ApiGetLevel() > 16 && ApiFeatureAny(context, 0x400) ? 1 : 0;
}

LONG ApiCapabilityHeaderFooterLock(DriverContext *context) {
  if (ApiGetLevel() > 17 && CfgIsFeatureOn(2)) return LockHeaderFooterActive(context) ? 1 : 0;
  return 0;
}

LONG ApiGetCapsBounded(DrvApiHandle handle, DWORD id, void *buffer, DWORD capacity) {
  DriverContext *context = ApiContextOf(handle);
  if (!context) return kFailed;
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
  return NoSettingRow(handle, id);
}

LONG ApiGetStatus(DrvApiHandle handle, DWORD id, void *structure, DWORD version) {
  if (!ApiContextOf(handle)) return kFailed;
  return NoSettingRow(handle, id);
}
