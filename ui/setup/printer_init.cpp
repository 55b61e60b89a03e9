// The initialisation sequence of a queue: every step runs on one context, in
// the order the later steps rely on (work directory before the files that
// land in it, the default settings files before the paths and stamps).
#include "ui/setup/printer_init.h"

#include <cstring>

#include "data/model_constants.h"
#include "model/model_queries.h"
#include "plat/spooler.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "data/settings_sizes.h"
#include "settings/devmode_exchange.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"
#include "storage/job_control.h"
#include "storage/lock_data.h"
#include "storage/printer_data.h"
#include "storage/registry_access.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/ui_context.h"
#include "ui/setup/bidi_ui.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/install_defaults.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/list_seeding.h"
#include "ui/setup/mgmt_sync.h"
#include "ui/setup/model_registration.h"
#include "ui/setup/batch_install.h"
#include "ui/setup/setup_services.h"
#include "ui/setup/user_code.h"
#include "ui/setup/work_dir.h"
#include "ui/setup/work_dir_keys.h"

namespace {

// Brings a queue's settings, lists and printer data to their starting state. InstInitPrinter turns
// the caller's type into a Plan, opens one context and passes both down the steps, with the Plan
// deciding which of them run. ApplyDefaults shares two flags with its caller: whether a batch pack
// still counts as pending, and whether a job control change was left open. Device-wide state is
// stored for mapped types 0 and 1, while the server's locks are loaded for connections. The
// context is released last, since each step works through it.
constexpr WORD kOpenInstall = 3;
constexpr WORD kOpenOther = 1;
constexpr WORD kOpenAlways = 0x300;
constexpr WORD kOpenLoadStored = 0x400;
constexpr WORD kItemHidden2Func7 = 454;
constexpr WORD kItemLockInfo = 10386;
constexpr WORD kItemLockDefault = 10418;
constexpr WORD kItemLockBits1First = 10426;
constexpr DWORD kPackedLockType = 4;
constexpr DWORD kStoreCustomFuncs = 4;
constexpr DWORD kPluginInitialised = 0x700;
constexpr DWORD kIdentityKinds = 0x9E;
constexpr DWORD kClearedKinds = 0x389F;
constexpr DWORD kSyncFeature = 7;
constexpr DWORD kEventPrinterInitialised = 48;
constexpr DWORD kEventRegisterModel = 49;
constexpr DWORD kEventLockResolution = 60;
constexpr DWORD kEventLockValues = 59;
constexpr DWORD kWorkDirValueBytes = 2050;

// The caller's types 1 and 6 share mapped type 1, and 2 and 7 share type 2; the two booleans keep
// the repeat apart from the first run.
struct Plan {
  DWORD type = 0;  // mapped
  WORD openFlags = 0;
  bool installPass = false;
  bool connectionRefresh = false;
};

// Type 6 becomes type 1 with installPass and flags 3 | 0x300 = 0x303; type 5 becomes type 0 with
// flags 0x400 | 1 | 0x300 = 0x701. A type without a case passes through unchanged and opens with
// kOpenOther.
Plan MapType(DWORD type) {
  Plan p;
  switch (type) {
    case 5: p.type = 0; p.openFlags = kOpenLoadStored; break;
    case 6: p.type = 1; p.installPass = true; break;
    case 7: p.type = 2; p.connectionRefresh = true; break;
    default: p.type = type; break;
  }
  p.openFlags |= WORD((p.type == 1 ? kOpenInstall : kOpenOther) | kOpenAlways);
  return p;
}

// Step 5: an override of the work directory makes the default one unused.
bool WorkDirOverridden(HANDLE printer, DWORD type) {
  if (type == 2) {
    WCHAR dir[kWorkDirValueBytes / 2] = {};
    // The size here counts characters, 2050 / 2 = 1025, while the registry read below takes bytes.
    return PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", dir, kWorkDirValueBytes / 2) == 1;
  }
  if (type == 0) {
    BYTE value[kWorkDirValueBytes] = {};
    return RegGetDriverValue(u"_VORNDirectory", value, sizeof value) != FALSE;
  }
  // Type 1 ends here, so an install keeps the directory that WorkDirCreate made.
  return false;
}

// True only when the batch INI exists and has work for this printer's section. It is asked once
// before InstExpandFiles and again in ApplyDefaults, so the two answers need not agree.
bool BatchWorkPending(DriverContext *context) {
  LPCWSTR ini = InstBatchIniPath(context);
  return ini && ini[0] && FileExists(ini) && InstBatchIniHasWork(GetIniSectionName(context));
}

bool PrinterDataReads(HANDLE printer, LPCWSTR name) {
  DWORD type = 0, needed = 0;
  // The call passes no buffer, so a value that holds data answers ERROR_MORE_DATA; that counts as
  // present just as success does.
  const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
  return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

// Step 14: the default settings files and what hangs on them.
void ApplyDefaults(DriverContext *context, const Plan &p, bool *packPending, bool *changeBegun) {
  JobCtlResetFlags(context);
  PluginNotify(context, kPluginInitialised);
  if (p.type == 2) {
    JobCtlBeginChange(context);
    JobCtlResetKinds(context, kIdentityKinds);
    JobCtlEndChange(context);
  }
  // The change stays open when this function returns; changeBegun tells InstInitPrinter to end it.
  if (BatchWorkPending(context)) {
    JobCtlBeginChange(context);
    *changeBegun = true;
  }
  // InstBatchApply is skipped when the setup answers 0. A 0 from either falls back to the common
  // defaults and clears packPending, which keeps PackInstallDone from being written below.
  if (!InstBatchSetup(context) || !InstBatchApply(0, context, p.installPass ? 1 : 0)) {
    InstApplyCommonDefaultRst(0, int(p.type), context);
    *packPending = false;
  }
  SettingsWriteDefaultPaths(context, 0, nullptr);
  LPCWSTR ini = GetDriverIniPath(context);
  LPCWSTR section = GetIniSectionName(context);
  // InstRefreshPresets reads this mark: with 1 it leaves the device sheet alone and refreshes
  // silently from the document sheet.
  if (*packPending) IniWriteString(section, u"PackInstallDone", u"1", ini);
  if (p.type == 2) IniWriteString(section, u"DrvInstVersion", ModelConstantText(context, kMcDriverVersionText), ini);
  if (p.type == 0 || p.type == 1) {
    InstRegisterModel(context);
  } else if (p.type == 2) {
    // The first field tells the hooks the type and the second takes their answer. It starts at 0,
    // so a connection registers the model only if a hook sets it to 1.
    DWORD record[2] = {p.type, 0};
    HookBroadcastEvent(context, kEventRegisterModel, record);
    if (record[1] == 1) InstRegisterModel(context);
  }
}

// Step 17: the device-wide state of a queue of its own.
void StoreDeviceState(HANDLE printer, DriverContext *context, const Plan &p) {
  PrintNotifyQuery(context, 0);
  UserCodeInit(context);
  JobCtlClearKinds(context, kClearedKinds);
  // An install repeated as type 6, or a connection state of 1, stores only the default font lists
  // here instead of the default device settings.
  if ((p.type == 1 && p.installPass) || MgmtConnectionState(context) == 1) {
    UiStoreDefaultFontLists(printer, context);
  } else {
    UiStoreDefaultDeviceSettings(printer, context);
  }
  // Both lock items must be nonzero and both buffers present. The copy is refreshed before the
  // store, and lockedCopy must have room for DmSettingsBufferSize bytes.
  if (ItemGetValue(context, kItemLockInfo) && ItemGetValue(context, kItemLockDefault) && context->work &&
      context->work->lockedCopy && context->settings) {
    std::memcpy(context->work->lockedCopy, context->settings, DmSettingsBufferSize());
    LockDefaultDataStore(printer, context);
  }
  InstWriteDriverFileNames(printer, context);
  BidiIniSetFlag(printer, 0, context);
  PrnDataSetBidiExFlag(printer, 0);
  BidiIniSetFunc(printer, 0, context);
}

// Step 22: the administrator's locks of the server queue.
void LoadServerLocks(HANDLE printer, DriverContext *context) {
  // The ranges meet without overlap: this one ends at 10426 - 1 = 10425, the next runs from 10426
  // to just before LockDstResolutionBoth, and that item is loaded by itself.
  ItemsLoadPackedGroup(printer, context, ItemFindDescriptor(context, kItemLockDefault), 2, kPackedLockType,
                       u"qdmLock000InfoBit", kItemLockDefault, kItemLockBits1First - 1);
  ItemsLoadPackedGroup(printer, context, ItemFindDescriptor(context, kItemLockBits1First), 2, kPackedLockType,
                       u"qdmLock001InfoBit", kItemLockBits1First, dmi::LockDstResolutionBoth - 1);
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, dmi::LockDstResolutionBoth))
    ItemLoadFromPrinterData(printer, context, d, 0, nullptr);
  LockDataLoad(printer, context);
  // The events come after all the loads, so hooks that handle them find the lock values in place.
  HookBroadcastEvent(context, kEventLockResolution, nullptr);
  HookBroadcastEvent(context, kEventLockValues, nullptr);
}

}  // namespace

int InstInitPrinter(HANDLE printer, DEVMODEW *devmode, DWORD type) {
  const Plan p = MapType(type);
  DriverContext *context = UiContextOpen(printer, printer, nullptr, p.openFlags, UI_KIND_SHEET);
  if (!context) return 0;
  const LPCWSTR name = GetPrinterNameCached(context);
  InstWorkDirKeysFromCommonIni(printer, name, context);
  InstWorkDirKeysFromBatchIni(printer, name);
  const bool nt5 = OsIsNt5OrLater() != FALSE;
  if (nt5) WorkDirCreate(printer);
  // The model's value for CustomFunc1 is set and stored first, because the work directory check
  // below asks for that function.
  ItemSetValue(context, dmi::CustomFunc1, ULONG_PTR(DWORD(MdKeywordValue(dmi::CustomFunc1, context))));
  ItemsStoreAll(printer, context, 2, kStoreCustomFuncs);
  if (nt5 && (CustomFuncGet(context, dmi::CustomFunc1) || ItemGetValue(context, kItemHidden2Func7)) &&
      WorkDirOverridden(printer, p.type))
    WorkDirRemove();
  // Taken before the files are expanded and carried to ApplyDefaults, which drops it if the batch
  // defaults do not go through.
  bool packPending = BatchWorkPending(context);
  InstExpandFiles(context);
  DmSetOsKind(context, nt5 ? 2 : 1);
  if (p.type != 2) InstWriteHelpFileName(context);
  InstDefaultsApply(name, context);
  InstCopyCommonLists(printer, nullptr, 0, context);
  if (p.type != 2) {
    PrnStorePrinterName(printer);
    PrnStoreDriverName(printer);
    // The default font table is written only when the queue has none, so a repeated install keeps
    // the existing one.
    if (!PrinterDataReads(printer, u"DefFontTableNum")) UiStoreDefaultFontTable(printer, context);
  }
  BidiIniDeleteSection(context);
  bool changeBegun = false;
  // The library's installer answers nothing; its failure (no memory) is not
  // told apart from success here.
  InstApplyDefaultSettingsFiles(context, 0);
  ApplyDefaults(context, p, &packPending, &changeBegun);
  if (changeBegun) JobCtlEndChange(context);
  InstSeedUserLists(context);
  HookBroadcastEvent(context, kEventPrinterInitialised, nullptr);
  if (p.type == 0 || p.type == 1) StoreDeviceState(printer, context, p);
  InstWriteLogFileName(p.type != 2 ? 1 : 0, context);
  // Caller types 0 and 5 both get here. The copy waits until the steps above have shaped the
  // settings and the environment is recorded, and the caller's buffer must hold DmTotalSize bytes.
  if (p.type == 0 && devmode && context->settings) {
    DmRecordEnvironment(context);
    std::memcpy(devmode, context->settings, DmTotalSize());
  }
  WorkDirReset(context);
  // Only a first install syncs with the server, and only a first connection clears the server
  // information; types 6 and 7 do neither.
  if (p.type == 1 && !p.installPass) {
    ServerSyncAtInstall(kSyncFeature, context);
  } else if (p.type == 2 && !p.connectionRefresh && MgmtConnectionState(context) == 1) {
    MgmtClearServerInfo(context);
  }
  if (p.type == 2 && PrnIsOnServer(context)) LoadServerLocks(printer, context);
  UiContextReleaseMode(context, 1);
  return 1;
}
