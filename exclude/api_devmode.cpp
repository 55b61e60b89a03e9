/*
 * Brings the settings held in a driver context into the state the mode asks for and copies them
 * out as one devmode. The mode bits choose between rebuilding, a new default block and a refresh,
 * while the extended call can also merge a caller's devmode. The paths work on the same
 * context->settings with the printer open, and end in one copy step. The UI mode change item is
 * saved and put back around them, because the shared reset step sets it to 0.
 */
#include "exclude/api_devmode.h"

#include <cstring>

#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "exclude/api_enable.h"
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_merge.h"
#include "exclude/api_release.h"
#include "storage/bidi_query.h"
#include "model/feature_switches.h"
#include "plat/spooler.h"
#include "settings/change_masks.h"
#include "settings/default_section.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/settings_history.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"
#include "storage/job_control.h"
#include "storage/preset_install.h"
#include "storage/saved_lists.h"

namespace {

constexpr LONG kFailed = -1;
constexpr DWORD kJobControlFlags = 14495;
constexpr WORD kItemUiModeChange = 36;
constexpr DWORD kMaskUiChanged = 0x4000000;

// The steps of modes 1 and 2 that depend on the level and the mode bits.
void LevelSteps(DriverContext *context, LONG mode) {
  if (ApiGetLevel() >= 10 && (mode & VORN_DM_PRINT_NOTIFY)) PrintNotifyQuery(context, 1);
  if (ApiGetLevel() >= 11 && (mode & VORN_DM_INSTALL_PRESETS)) PresetInstallDefaults(context);
}

void DeviceOptionSteps(DriverContext *context, LONG mode) {
  if (!(mode & VORN_DM_DEVICE_OPTIONS)) return;
  // The import comes before the refresh, so the refresh runs with the imported values in place.
  if (BidiIniFlagOn(context)) BidiIniImport(context);
  BidiRefreshNoUi(context);
}

void LocalePaper(DriverContext *context) {
  if (context->constants->slot[kMcDriverType].value != 1) return;
  const DWORD country = context->work ? context->work->localeClass : 0;
  // Classes 1, 2 and 5 get paper 1 (Letter), all others paper 9 (A4). A context without a work
  // area counts as class 0 and so gets A4.
  ItemSetValue(context, dmi::PaperSize, country == 1 || country == 2 || country == 5 ? 1 : 9);
}

// Starts from the locked defaults if a lock is active, otherwise from the driver's own, and then
// lays further sources over them. The order decides which source wins.
void ModeRebuild(DriverContext *context, HANDLE printer, LONG mode) {
  ApiStoreError(context, VORN_API_OK);
  bool locked = false;
  if (CfgIsFeatureOn(2) && LockDefaultActive(context)) {
    LockDefaultsRebuild(context);
    locked = true;
  }
  if (!locked) DmSetDefaults(context);
  ApiDevmodePrepare(context);
  ApiDevmodeResetUi(context, mode);
  FontsFreeLists(context);
  ItemsLoadWithBidiIni(context);
  DeviceOptionSteps(context, mode);
  LevelSteps(context, mode);
  // Locked defaults stop here, since the stored group, the job control values and the locale
  // settings below would be laid over them.
  if (locked) return;
  ItemsLoadGroup(printer, 1, context);
  JobControlFetchValues(context, kJobControlFlags);
  LocaleApplyDefaults(context);
  LocalePaper(context);
  ApiMergeKeepFinishing(context, nullptr);
}

bool ModeNewDefault(DriverContext *context, HANDLE printer, LONG mode) {
  ApiStoreError(context, VORN_API_OK);
  FontsFreeLists(context);
  // The new block is built before the old one is freed, so a failure leaves the context with its
  // previous settings.
  BYTE *fresh = DmBuildDefault(context, 0);
  if (!fresh) {
    ApiStoreError(context, VORN_API_GENERAL);
    return false;
  }
  ApiFreeZeroed(context->settings);
  // The context takes over the new block, and the following steps work on it.
  context->settings = fresh;
  ItemsLoadWithBidiIni(context);
  ApiDevmodeResetUi(context, mode);
  DeviceOptionSteps(context, mode);
  LevelSteps(context, mode);
  ApiShiftMarginDefaults(context);
  ApiMarginResetIfOff(context);
  JobControlFetchValues(context, kJobControlFlags);
  DmSetTerminalServerFlag(context, OsIsTerminalServer(printer) ? 1 : 0);
  DmSetAdminFlag(context, OsIsAdministrator() ? 1 : 0);
  ApiMergeKeepFinishing(context, nullptr);
  return true;
}

void ModeRefresh(DriverContext *context, LONG mode) {
  ApiDevmodeResetUi(context, mode);
  LevelSteps(context, mode);
  if (ApiResolutionForm(context) == 1) ApiRunResolutionRules(context);
  // The three items are set together and DmRefreshAll runs after them, so that it sees the
  // complete fallback and not a half-changed resolution.
  if (ApiNeedsResolutionFallback(context)) {
    ItemSetValue(context, 38, 600);
    ItemSetValue(context, 39, 600);
    ItemSetValue(context, 152, 3);
    DmRefreshAll(context->settings, context, 3);
  }
  ApiMergeKeepFinishing(context, nullptr);
  // The list number is the macro value less 32, as in ApiKeepUserQualityPlanes: 160 gives list
  // 128.
  if (ItemGetValue(context, dmi::UseUserMacro) == 1 && ItemGetValue(context, dmi::UserPrintMacro) == 160)
    QualityListSave(context, 128);
}

// A devmode handed to an application names its printer, as the public
// part's device name does everywhere on the platform: a name that neither
// the stored settings nor a merged devmode gave is the handle's printer
// name, cut to the field's 31 characters.
void NameThePrinter(DriverContext *context) {
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  if (dm->dmDeviceName[0] || !context->work) return;
  const WCHAR *name = context->work->printerName;
  for (size_t i = 0; i + 1 < sizeof dm->dmDeviceName / sizeof(WCHAR) && name[i]; ++i) dm->dmDeviceName[i] = name[i];
}

LONG CopyOut(DriverContext *context, BYTE *out) {
  NameThePrinter(context);
  // A null buffer skips only the copy: the mode's changes to the context have already been made,
  // and the size is still returned. A buffer must hold DmTotalSize() bytes.
  if (out) std::memcpy(out, context->settings, DmTotalSize());
  return LONG(DmTotalSize());
}

void ClearChapterFlag(DriverContext *context) {
  if (context->work) context->work->chaptersLoaded = 0;
}

}  // namespace

// A change of item 1 goes through the paper notification; other items are broadcast to the hooks
// under their own id.
void ApiNotifyItem(DriverContext *context, WORD itemId) {
  if (itemId == 1) {
    PaperChangeNotify(context, 1);
  } else {
    HookBroadcastCommand(context, itemId);
  }
}

void ApiDevmodePrepare(DriverContext *context) { DmSetOsKindFromOs(context); }

// Clears the UI state for every mode, then treats the user macro by mode: a rebuild switches it
// off, a new default below level 6 keeps its planes, and a refresh leaves it alone. The paper
// notification comes last, after the items are settled.
void ApiDevmodeResetUi(DriverContext *context, LONG mode) {
  ItemSetValue(context, kItemUiModeChange, 0);
  DmSetPresentUIMode(context, 0);
  ChangeMaskClear(context, kMaskUiChanged);
  if (!(mode & VORN_DM_REFRESH)) {
    if (mode & VORN_DM_REBUILD) {
      ItemSetValue(context, dmi::UseUserMacro, 0);
      ItemSetValue(context, dmi::UserPrintMacro, 0);
    } else if ((mode & VORN_DM_NEW_DEFAULT) && ApiGetLevel() < 6) {
      ApiKeepUserQualityPlanes(context);
    }
  }
  ApiNotifyItem(context, 1);
}

void ApiKeepUserQualityPlanes(DriverContext *context) {
  const ULONG_PTR set = ItemGetValue(context, dmi::UserPrintMacro);
  // Values 32 to 39 stand for quality lists 0 to 7; other values have no list to read here.
  if (ItemGetValue(context, dmi::UseUserMacro) != 1 || set < 32 || set > 39) return;
  // The list is loaded into the live settings only to read items 144 to 147. The push and pop
  // bracket this, and the four values are written after the pop so that it cannot undo them.
  HistoryPush(context);
  QualityListLoad(context, int(set - 32));
  ULONG_PTR planes[4];
  for (WORD i = 0; i < 4; ++i) planes[i] = ItemGetValue(context, WORD(144 + i));
  HistoryPop(context, TRUE);
  for (WORD i = 0; i < 4; ++i) ItemSetValue(context, WORD(144 + i), planes[i]);
}

LONG ApiDevmodeOutput(DriverContext *context, LONG mode, BYTE *out) {
  if (!context || !context->settings) return kFailed;
  HANDLE printer = nullptr;
  if (!ApiOpenPrinter(context, &printer, nullptr)) {
    ApiStoreError(context, VORN_API_GENERAL);
    return kFailed;
  }
  // Read before any mode runs, because ApiDevmodeResetUi sets the item to 0. In the new default
  // mode the old value is carried into the fresh block.
  const ULONG_PTR uiModeChange = ItemGetValue(context, kItemUiModeChange);
  ClearChapterFlag(context);
  LONG result = kFailed;
  bool ran = true;
  // If several mode bits are set, the first match in this order wins: rebuild, new default,
  // refresh.
  if (mode & VORN_DM_REBUILD) {
    ModeRebuild(context, printer, mode);
  } else if (mode & VORN_DM_NEW_DEFAULT) {
    ran = ModeNewDefault(context, printer, mode);
  } else if (mode & VORN_DM_REFRESH) {
    ModeRefresh(context, mode);
  } else {
    ApiStoreError(context, VORN_API_NO_MODE);
    ran = false;
  }
  // Nothing is copied out after a failed or unknown mode, and the answer stays -1.
  if (ran) {
    ItemSetValue(context, kItemUiModeChange, uiModeChange);
    result = CopyOut(context, out);
  }
  // Reached on success and failure alike once the printer is open, so the handle is released.
  ApiClosePrinter(context, printer);
  return result;
}

LONG ApiGetDevmode(DrvApiHandle handle, LONG mode, BYTE *out) {
  DriverContext *context = ApiContextOf(handle);
  return context ? ApiDevmodeOutput(context, mode, out) : kFailed;
}

LONG ApiGetDevmodeEx(DrvApiHandle handle, LONG mode, BYTE *out, const BYTE *callerDevmode) {
  DriverContext *context = ApiContextOf(handle);
  if (!context || !context->settings) return kFailed;
  if (mode & (VORN_DM_REBUILD | VORN_DM_NEW_DEFAULT | VORN_DM_REFRESH)) return ApiDevmodeOutput(context, mode, out);
  // An exact comparison: the merge mode combined with extra bits is refused.
  if (mode != VORN_DM_MERGE_CALLER) {
    ApiStoreError(context, VORN_API_NO_MODE);
    return kFailed;
  }
  HANDLE printer = nullptr;
  if (!ApiOpenPrinter(context, &printer, nullptr)) {
    ApiStoreError(context, VORN_API_GENERAL);
    return kFailed;
  }
  ClearChapterFlag(context);
  LONG result = kFailed;
  if (!callerDevmode) {
    ApiStoreError(context, VORN_API_NULL_ARGUMENT);
  } else {
    ApiMergeKeepFinishing(context, callerDevmode);
    // Read after the merge call, unlike in ApiDevmodeOutput, so that the value in force once the
    // caller's devmode has been handled is the one put back.
    const ULONG_PTR uiModeChange = ItemGetValue(context, kItemUiModeChange);
    ApiDevmodeResetUi(context, VORN_DM_MERGE_CALLER);
    ApiShiftMarginDefaults(context);
    ApiMarginResetIfOff(context);
    JobControlFetchValues(context, kJobControlFlags);
    ApiMergeKeepFinishing(context, nullptr);
    ItemSetValue(context, kItemUiModeChange, uiModeChange);
    result = CopyOut(context, out);
  }
  ApiClosePrinter(context, printer);
  return result;
}

// Does nothing while the configuration switch is off, so the modes above can call it without
// asking first.
void JobControlFetchValues(DriverContext *context, DWORD flags) {
  if (!CfgSwitchOn()) return;
  JcExchangeChanged(context, flags);
}

// Passes a flag on to the plug-in under the same switch as the fetch, so both directions are on or
// off together.
void JobControlStoreValue(DriverContext *context, DWORD flag) {
  if (!CfgSwitchOn()) return;
  PluginNotify(context, flag);
}
