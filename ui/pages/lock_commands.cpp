// The lock row's command and event hooks: the settings library's answers
// for what it handles itself, and the interface's own work around them (the
// watermark lock sections, the reset to the printer's defaults, the locked
// print method, the exported packages).
#include "model/feature_switches.h"
#include "model/hook_modules.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "storage/item_persistence.h"
#include "storage/printer_data.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/state_items.h"
#include "ui/pages/lock_module.h"

namespace {

constexpr WORD kCmdStampLockFirst = 318;
constexpr WORD kCmdStampLockLast = 322;
constexpr WORD kCmdResetToPrinterDefaults = 323;
constexpr WORD kCmdRememberPrintMethod = 326;
constexpr DWORD kEvtStampSectionsWrite = 61;
constexpr DWORD kEvtStampSectionsDelete = 62;
constexpr DWORD kEvtPresetsExported = 63;
constexpr DWORD kEvtQualityExported = 64;

constexpr WORD kItemPrnMethod = 209;      // qdmPrnMethod
constexpr WORD kItemLockPrnMethod = 689;  // qdmLockPrnMethod
constexpr WORD kItemBiDirect = 730;       // qdmBiDirect
constexpr WORD kItemBidiFunc = 742;       // qdmBidiFunc
// The settings re-derived after the reset, without a devmode.
constexpr DWORD kResetApplyFlags = 0x0408000C;

// The document settings set back to the printer's defaults; the two bidi
// flags describe the device, not the document, and stay.
void ResetToPrinterDefaults(DriverContext *context) {
  const ULONG_PTR biDirect = ItemGetValue(context, kItemBiDirect);
  const ULONG_PTR bidiFunc = ItemGetValue(context, kItemBidiFunc);
  DmTakePrinterDefault(context);
  ItemSetValue(context, kItemBiDirect, biDirect);
  ItemSetValue(context, kItemBidiFunc, bidiFunc);
  ItemsLoadGroup(context->printer, 1, context);
  DmSetEnvFlagEOn(context);
  DmApplyIncoming(context, nullptr, kResetApplyFlags);
}

// Print methods 2, 5 and 7 are never the locked one.
void RememberPrintMethod(DriverContext *context) {
  const BYTE method = BYTE(ItemGetValue(context, kItemPrnMethod));
  if (method != 2 && method != 5 && method != 7) ItemSetValue(context, kItemLockPrnMethod, method);
}

}  // namespace

DWORD LockModuleQuery(DriverContext *context, WORD code, void *state) {
  if (!context || !CfgIsFeatureOn(2)) return LockCommandHook(context, code, state);
  if (code >= kCmdStampLockFirst && code <= kCmdStampLockLast) {
    if (!LockDefaultActive(context)) return 0;
    LockStampSectionLoad(context, code - kCmdStampLockFirst);
    return 1;
  }
  switch (code) {
    case kCmdResetToPrinterDefaults:
      ResetToPrinterDefaults(context);
      return 1;
    case kCmdRememberPrintMethod:
      RememberPrintMethod(context);
      return 1;
    default:
      return LockCommandHook(context, code, state);
  }
}

DWORD LockModuleEvent(DriverContext *context, DWORD code, void *record, void *state) {
  if (!context || !CfgIsFeatureOn(2)) return LockEventHook(context, code, record, state);
  switch (code) {
    case kEvtStampSectionsWrite:
      LockStampSectionsWrite(context);
      return 1;
    case kEvtStampSectionsDelete:
      LockStampSectionsDelete(context);
      return 1;
    case kEvtPresetsExported:
      LockMarkersRemovePresets(context, static_cast<LPCWSTR>(record));
      return 1;
    case kEvtQualityExported:
      LockMarkersRemoveQuality(context, static_cast<LPCWSTR>(record));
      return 1;
    default:
      return LockEventHook(context, code, record, state);
  }
}
