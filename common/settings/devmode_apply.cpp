// Application of an imported public part to the private items: duplex
// binding, media, stamp and quality list, resolutions, paper items, state
// bytes and the repair of the private part; and the preparation of the
// dependent items that defaults and finished devmodes share.
#include "model/hook_modules.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

const DEVMODEW *Dm(const BYTE *devmode) { return reinterpret_cast<const DEVMODEW *>(devmode); }
DWORD Get(DriverContext *context, WORD itemId) { return DWORD(ItemGetValue(context, itemId)); }
DWORD Flags(DriverContext *context) { return context->work ? context->work->mergeFlags : 0; }
bool InRow(DWORD row, DWORD type) { return CfgIsValidValueAt(row, LONG(type)) != FALSE; }

constexpr DWORD kQualityImportFlags = 0x1010;
constexpr WORD kCommandCmmRevalidate = 124;

// The binding type that the public duplex value asks for, from the current
// one: long-edge types (row 0) or short-edge types (row 1), each with its
// counterpart rows.
DWORD BindingType(DWORD type, bool wantLongEdge) {
  if (wantLongEdge) {
    if (InRow(0, type)) return type;
    return InRow(9, type) ? 17 : InRow(10, type) ? 20 : 1;
  }
  if (InRow(1, type)) return type;
  return InRow(11, type) ? 19 : InRow(12, type) ? 22 : 3;
}

void ApplyDuplex(DriverContext *context, const DEVMODEW *target) {
  const SHORT duplex = target->dmDuplex;
  const bool landscape = target->dmOrientation == 2;
  if (duplex != 2 && duplex != 3) {
    if (Get(context, dmi::CustomFunc0) == 0) ItemSetValue(context, dmi::FuncSelectDuplex, 0);
    return;
  }
  if (Get(context, dmi::FuncSelectDuplex) != 0) {
    const bool wantLongEdge = (duplex == 2) == landscape;
    const DWORD type = Get(context, dmi::DuplexType);
    const DWORD wanted = BindingType(type, wantLongEdge);
    if (wanted != type) ItemSetValue(context, dmi::DuplexType, wanted);
    return;
  }
  ItemSetValue(context, dmi::FuncSelectDuplex, 1);
  ItemSetValue(context, dmi::DuplexType, (duplex == 2) == landscape ? 1 : 3);
}

// A user-defined size, else the paper size; false when the fields select
// neither.
bool ApplyPaperItems(DriverContext *context, BYTE *target, DWORD selected) {
  const DEVMODEW *dm = Dm(target);
  const DWORD both = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if ((selected & both) == both && dm->dmPaperLength > 0 && dm->dmPaperWidth > 0 && !(selected & DM_PAPERSIZE)) {
    DmSetPaperDotSizes(target, context);
    return true;
  }
  if (selected & DM_PAPERSIZE) {
    DmApplyPaperSize(DWORD(WORD(dm->dmPaperSize)), dmi::PaperSize, context, target);
    return true;
  }
  return false;
}

void RefreshStateAndCode(DriverContext *context, DWORD mode) {
  DmRefreshStateBytes(context);
  if (mode != 2) OtherCodeDefault(context);
  ItemSetValue(context, dmi::UIStart, 0);
}

bool OtherCodeEmpty(DriverContext *context) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, dmi::Other);
  if (!d) return false;
  WCHAR text[4] = {};
  ItemGetString(context, d, text, 4);
  return text[0] == 0;
}

}  // namespace

void CtxFireEvent11(DriverContext *context) { HookBroadcastEvent(context, HOOK_EVT_SETTINGS_APPLIED, nullptr); }
void CtxFireEvent13(DriverContext *context) { HookBroadcastEvent(context, HOOK_EVT_PUBLIC_APPLIED, nullptr); }

void QualityMacroLoadWith(DriverContext *context, bool takePlaceholder, QualityFileLoader load) {
  if (!context || Get(context, dmi::UseUserMacro) != 1) return;
  const DWORD macro = Get(context, dmi::UserPrintMacro);
  // 160 names the quality set of list number 128 where the build takes it.
  if (!(macro >= 32 && macro <= 39) && !(takePlaceholder && macro == 160)) return;
  WCHAR key[LIST_KEY_CHARS];
  QualityFormatKey(key, int(macro - 32));
  // The list entry names a file that the user or a settings file chose: it
  // is taken only inside the settings folders.
  WCHAR path[260];
  if (SavedListFilePath(context, key, nullptr, path, false)) load(context->printer, path, kQualityImportFlags, context);
  if (Flags(context) & MERGE_KEEP_FORBIDDEN) QualityListSetUserSetName(context, key);
}

void DmUserMacroQualityImport(DriverContext *context) { QualityMacroLoadWith(context, false, RstImportFile); }

void DmPublicApplyToItems(BYTE *target, const BYTE *source, DriverContext *context) {
  if (!target || !source || !context) return;
  const DWORD b = Dm(target)->dmFields & Dm(source)->dmFields;
  if (b & DM_DUPLEX) ApplyDuplex(context, Dm(target));
  if (b & DM_MEDIATYPE) ItemSetValue(context, dmi::QdmMediaType, Dm(target)->dmMediaType);
  StampLoadSelected(context);
  SettingsVariantsGet().qualityMacroLoad(context);
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  CtxFireEvent13(context);
  HookBroadcastCommand(context, kCommandCmmRevalidate);
  if (!(Flags(context) & MERGE_NO_LOAD)) DmSyncResolutionFromQuality(target, context);
  if (!ApplyPaperItems(context, target, b) && (b & DM_ORIENTATION)) ApplyPaperItems(context, target, Dm(target)->dmFields);
  DmApplyOutPaperSize(Get(context, dmi::OutPaperSize), dmi::OutPaperSize, context, target);
  DmRefreshStateBytes(context);
  if (OtherCodeEmpty(context)) OtherCodeDefault(context);
  ItemSetValue(context, dmi::UIStart, 0);
  ItemsRepairPrivate(target, context, REPAIR_KEEP);
}

void DmPrepareItems(BYTE *target, DriverContext *context, DWORD mode) {
  if (!context || !context->settings) return;
  if (!target) target = context->settings;
  DmSyncResolutionFromItems(target, context);
  DmApplyPaperSize(DWORD(WORD(Dm(target)->dmPaperSize)), dmi::PaperSize, context, target);
  DmApplyOutPaperSize(Get(context, dmi::OutPaperSize), dmi::OutPaperSize, context, target);
  RefreshStateAndCode(context, mode);
  HookBroadcastEvent(context, HOOK_EVT_ITEMS_PREPARED, nullptr);
  ItemSetValue(context, dmi::ExtOutputEMFSpool, 1);
}

void DmRefreshAll(BYTE *target, DriverContext *context, DWORD mode) {
  if (!context || !context->settings) return;
  if (!target) target = context->settings;
  DmPrepareItems(target, context, mode);
  DmDeriveDuplex(target, context);
  DmMediaTypeFromItem(target, context);
}
