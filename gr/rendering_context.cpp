// The rendering context: built without a page table of its own (the
// template's is shared and never written here) and merged with the
// rendering library's devmode merge.
#include "rendering_context.h"

#include "model/feature_switches.h"
#include "model/hook_modules.h"
#include "settings/devmode_merge.h"
#include "settings/devmode_merge_kept.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/spooler_query.h"
#include "storage/item_persistence.h"
#include "storage/lock_data.h"
#include "storage/user_codes.h"

namespace {

constexpr WORD kBuildFeatureLocks = 2;

const DmMergeSteps &Library() { return *DmMergeStepTable(); }

// Without the lock feature the print-type lock never overrides the job's
// print method.
void TakePrivate(DriverContext *context, const BYTE *scratch, const DmMergeState *state, DWORD flags) {
  Library().takePrivate(context, scratch, state,
                        CfgIsFeatureOn(kBuildFeatureLocks) ? flags : flags | MERGE_KEEP_PRN_METHOD);
}

void ServerLocks(DriverContext *context, DWORD flags) {
  if (!CfgIsFeatureOn(kBuildFeatureLocks) || !PrnIsOnServer(context) || !(flags & MERGE_LOAD_MASK)) return;
  LockDataLoad(context->printer, context);
  HookBroadcastEvent(context, HOOK_EVT_SAVE_RESOLUTION_LOCK, nullptr);
  HookBroadcastEvent(context, HOOK_EVT_SAVE_LOCKED_PRESETS, nullptr);
}

// The product flags of the job binder and preview stay as the devmode has
// them.
void Companions(DriverContext *) {}

void LoadPersisted(DriverContext *context, DWORD flags) {
  Library().loadPersisted(context, flags);
  UserCodeLoadIfSwitched(context);
}

void PublicImport(DriverContext *context, const BYTE *scratch) { GrDmPublicToItems(context->settings, scratch, context); }

const DmMergeSteps &Steps() {
  static const DmMergeSteps steps = {Library().saveState, Library().classify,   TakePrivate,
                                     Library().modelBits, ServerLocks,          PublicImport,
                                     Companions,          LoadPersisted,        Library().publicApply,
                                     Library().finish,    Library().finalRefresh, true};
  return steps;
}

constexpr ContextBuildSteps kBuildSteps = {nullptr, nullptr, GrDmBuildDefault, GrItemsLoadWithBidiIni, true};

}  // namespace

DriverContext *GrContextCreateEx(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode, DWORD kind,
                                 DWORD match, const PRINTER_INFO_2W *info) {
  return ContextCreateWith(printer, printer2, callerData, creationMode, kind, match, info, &kBuildSteps);
}

// As the library's: the shared page table is left alone by the free, and
// the language libraries are released, nothing else in this library would.
void GrContextDestroy(DriverContext *context, WORD disposal) { ContextDestroy(context, disposal); }

BYTE *GrDmBuildDefault(DriverContext *context, WORD openMode) { return DmBuildDefaultWith(context, openMode, false); }

int GrItemsLoadWithBidiIni(DriverContext *context) { return ItemsLoadWithBidiIniWith(context, false); }

int GrDmMerge(DriverContext *context, const BYTE *devmode, DWORD flags) {
  return DmMergeWith(&Steps(), context, devmode, flags);
}

// Every job enables a device with a new context and the job's devmode: a
// merge from the same state as the last one takes what that one left.
int GrDmMergeForDevice(DriverContext *context, const BYTE *devmode, DWORD flags) {
  return DmMergeKept(&Steps(), context, devmode, flags);
}

void GrDmPublicToItems(BYTE *target, const BYTE *source, DriverContext *context) {
  DmPublicToItemsWith(target, source, context, true);
}
