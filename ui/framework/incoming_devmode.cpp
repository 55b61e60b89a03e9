/*
 * Merges a devmode from outside into a driver context by running the settings library's merge with
 * a step table of its own. DmApplyIncoming passes a private copy of the devmode, the table and the
 * caller's flags to DmMergeWith. Some steps are the library's own, and others call the library's
 * step and add work to it; the server lock step is wholly replaced. The steps share the merge
 * flags kept in the context's work area.
 */
#include "ui/framework/incoming_devmode.h"

#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/devmode_merge.h"
#include "settings/devmode_outside.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/job_control.h"
#include "storage/lock_data.h"
#include "storage/user_codes.h"
#include "ui/framework/common_block.h"
#include "ui/framework/export_services.h"

namespace {

constexpr DWORD kExchangeChangedKinds = 14495;

const DmMergeSteps &Library() { return *DmMergeStepTable(); }

// The private part is settled first; a request in the maker-common block
// then works on the devmode as it will be taken.
void Classify(DriverContext *context, BYTE *scratch) {
  Library().classify(context, scratch);
  DmImportCommonBlock(context, scratch);
}

void ServerLocks(DriverContext *context, DWORD flags) {
  // Runs only for a merge with load bits on a print server. The locks are loaded before the two
  // events, so the hook modules are told once the new ones are in.
  if (!(flags & MERGE_LOAD_MASK) || !PrnIsOnServer(context)) return;
  LockDataLoad(context->printer, context);
  HookBroadcastEvent(context, HOOK_EVT_SAVE_RESOLUTION_LOCK, nullptr);
  HookBroadcastEvent(context, HOOK_EVT_SAVE_LOCKED_PRESETS, nullptr);
}

void Companions(DriverContext *context) {
  Library().companions(context);
  UserCodeInit(context);
  if (context->work->mergeFlags & MERGE_PROMPT) JcExchangeChanged(context, kExchangeChangedKinds);
}

void LoadPersisted(DriverContext *context, DWORD flags) {
  Library().loadPersisted(context, flags);
  UserCodeLoadIfSwitched(context);
}

// The hook modules see the refresh bit a request added.
void Finish(DriverContext *context, DWORD flags) {
  Library().finish(context, flags | (context->work->mergeFlags & MERGE_FULL_REFRESH));
}

const DmMergeSteps &Steps() {
  // Built once, on the first call. The entries are matched by position, so their order must follow
  // the members of DmMergeSteps.
  static const DmMergeSteps steps = {Library().saveState,  Classify,
                                     Library().takePrivate, Library().modelBits,
                                     ServerLocks,           Library().publicImport,
                                     Companions,            LoadPersisted,
                                     Library().publicApply, Finish,
                                     Library().finalRefresh};
  return steps;
}

}  // namespace

int DmApplyIncoming(DriverContext *context, const DEVMODEW *devmode, DWORD flags) {
  // With neither merge bit set there is nothing to do, which counts as done.
  if (!(flags & (MERGE_DO | MERGE_DO_API))) return 1;
  // The merge still runs when there is no devmode or no copy of it could be had; it then receives
  // null.
  DEVMODEW *copy = devmode ? DmOutsideCopy(devmode, 0) : nullptr;
  const int result = DmMergeWith(&Steps(), context, reinterpret_cast<const BYTE *>(copy), flags);
  if (copy) GlobalFree(copy);
  return result;
}
