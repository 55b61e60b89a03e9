// The devmode merge: a devmode from outside becomes the context's, of this
// driver's shape and settings version, valid for this model and carrying
// this process's environment. The caller's bytes are only read.
#include <cstring>

#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "model/hook_modules.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/devmode_convert.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/paper_setters.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/lock_data.h"
#include "storage/registry_access.h"
#include "storage/saved_lists.h"

// What the merge keeps of the context's environment across the copy of a
// private part.
struct DmMergeState {
  // TakePrivate puts these back on each merge, since they describe this process and printer and
  // not the incoming devmode.
  DWORD callSrc, osKind, batchInst, printLog, biDirect, noPermission, serverClientMode, propertyType, tse, admin,
      bidiFunc;
  // Put back only while a print-type lock is active and neither the preview flag nor
  // MERGE_KEEP_PRN_METHOD prevents it.
  DWORD lockPrnMethod;
  DWORD frontFunc;
  // Kept as a whole word, though only its job-complete and job-error bits can return, and only
  // under MERGE_KEEP_JOB_BITS.
  DWORD supportFunc2;
};

namespace {

// A devmode header must reach dmFields before any field of it is believed.
constexpr WORD kSmallestHeader = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

DWORD Get(DriverContext *context, WORD itemId) { return DWORD(ItemGetValue(context, itemId)); }
BYTE *Private(BYTE *devmode) { return devmode + kDmPublicSize; }

void SaveState(DriverContext *context, DmMergeState *s) {
  const BYTE *dm = context->settings;
  s->callSrc = DevmodeGetCallSrc(dm);
  s->osKind = DevmodeGetOsKind(dm);
  s->batchInst = DevmodeGetBatchInst(dm);
  s->printLog = DevmodeGetPrintLog(dm);
  s->biDirect = DevmodeGetBiDirect(dm);
  s->noPermission = DevmodeGetNoPermission(dm);
  s->serverClientMode = DevmodeGetServerClientMode(dm);
  s->propertyType = DevmodeGetPropertyType(dm);
  s->tse = DevmodeGetTSE(dm);
  s->admin = DevmodeGetAdmin(dm);
  s->bidiFunc = DevmodeGetBidiFunc(dm);
  s->lockPrnMethod = DevmodeGetLockPrnMethod(dm);
  s->frontFunc = DevmodeGetFrontFunc(dm);
  s->supportFunc2 = DevmodeGetSupportFunc2Bits(dm);
}

// Leaves scratch with a private part that TakePrivate can copy as it stands. Our own devmode, or a
// family member whose version needs nothing, is kept; an older minor version of the same major is
// upgraded; everything else gets the context's private part.
void Classify(DriverContext *context, BYTE *scratch) {
  if (DmIsOwnDevmode(scratch, DmTotalSize())) return;
  if (DmIsSameFamily(scratch, DmTotalSize())) {
    const int decision = DmVersionCheck(scratch);
    if (decision == 0) return;
    if (decision == 1) {
      // The conversion works on the context's devmode, so scratch is moved in, converted there and
      // copied back. This overwrites the context's own settings, which is why the moment of
      // saveState matters.
      std::memcpy(context->settings, scratch, DmTotalSize());
      DmUpgradeVersion(scratch, context);
      std::memcpy(scratch, context->settings, DmTotalSize());
      return;
    }
  }
  // Only the private part is replaced. The public fields of a foreign devmode stay in scratch for
  // PublicImport and PublicApply.
  std::memcpy(Private(scratch), Private(context->settings), DmPrivateSize());
}

void TakePrivate(DriverContext *context, const BYTE *scratch, const DmMergeState *s, DWORD flags) {
  BYTE *dm = context->settings;
  // The public part is not copied here; it reaches the context through the two public steps, which
  // work field by field on scratch.
  std::memcpy(Private(dm), scratch + kDmPublicSize, DmPrivateSize());
  DevmodeSetCallSrc(dm, s->callSrc);
  DevmodeSetOsKind(dm, s->osKind);
  DevmodeSetBatchInst(dm, s->batchInst);
  DevmodeSetPrintLog(dm, s->printLog);
  DevmodeSetBiDirect(dm, s->biDirect);
  DevmodeSetNoPermission(dm, s->noPermission);
  DevmodeSetServerClientMode(dm, s->serverClientMode);
  DevmodeSetPropertyType(dm, s->propertyType);
  DevmodeSetTSE(dm, s->tse);
  DevmodeSetAdmin(dm, s->admin);
  DevmodeSetBidiFunc(dm, s->bidiFunc);
  DevmodeSetFrontFunc(dm, s->frontFunc);
  // A print-type lock overrides the caller's print method, unless the
  // caller previews or asked to keep it.
  if (LockPrintTypeActive(context) && Get(context, dmi::Func2SelectPreviewFlag) == 0 &&
      !(flags & MERGE_KEEP_PRN_METHOD)) {
    DevmodeSetLockPrnMethod(dm, s->lockPrnMethod);
  }
  if (flags & MERGE_KEEP_JOB_BITS) {
    DevmodeSetJobCompleteBit(dm, s->supportFunc2);
    DevmodeSetJobErrBit(dm, s->supportFunc2);
  }
}

void ModelBits(DriverContext *context, DWORD flags) {
  // The keyword value is reduced to a flag, so 5 is stored as 1.
  ItemSetValue(context, dmi::QualityFunc, MdKeywordValue(dmi::QualityFunc, context) != 0 ? 1 : 0);
  if (MdKeywordValue(dmi::CustomFunc1, context) != 0) ItemSetValue(context, 454, 1);  // qdmHidden2Func7
  if ((flags & MERGE_IMAGE_FORM) && Get(context, dmi::ImageFormJob) != 0) {
    ItemSetValue(context, dmi::FuncSelectScale, 0);
    ItemSetValue(context, dmi::OutPaperSize, 1024);
    ItemSetValue(context, dmi::ExtOutput2A4Fit, 0);
  }
}

void ServerLocks(DriverContext *context, DWORD flags) {
  if (!(flags & MERGE_LOAD_MASK) || OsIsWin9x() || !PrnIsOnServer(context)) return;
  LockDataLoad(context->printer, context);
  HookBroadcastEvent(context, HOOK_EVT_SAVE_RESOLUTION_LOCK, nullptr);
  HookBroadcastEvent(context, HOOK_EVT_SAVE_LOCKED_PRESETS, nullptr);
}

void PublicImport(DriverContext *context, const BYTE *scratch) { DmPublicToItems(context->settings, scratch, context); }

// Both results start as FALSE, so a companion that the check does not report is recorded as 0.
void Companions(DriverContext *context) {
  BOOL jobBinder = FALSE, preview = FALSE;
  ProductSuiteCheckBoth(context, &jobBinder, &preview);
  DmSetJBInstalled(context, jobBinder ? 1 : 0);
  DmSetHMInstalled(context, preview ? 1 : 0);
}

// Runs between PublicImport and PublicApply, both of which read scratch, which this load is not
// given. Moving it changes which values are laid over which. A flag word of MERGE_DO alone has no
// bit of the load mask and loads nothing.
void LoadPersisted(DriverContext *context, DWORD flags) {
  if ((flags & MERGE_NO_LOAD) || !(flags & MERGE_LOAD_MASK)) return;
  ItemsLoadAll(context->printer, context, ITEMS_ALL_AREAS, ITEMS_LOAD_ORDINARY);
}

void PublicApply(DriverContext *context, const BYTE *scratch) {
  DmPublicApplyToItems(context->settings, scratch, context);
}

// The hooks get a pointer to a copy, so a change they make to it cannot alter the rule test below.
// The rule mask includes the MERGE_NO_LOAD bit, so a merge that skips loading still runs the
// rules.
void Finish(DriverContext *context, DWORD flags) {
  DWORD copy = flags;
  HookBroadcastEvent(context, HOOK_EVT_DEVMODE_MERGE, &copy);
  ItemSetValue(context, dmi::ExtOutputEMFSpool, 1);
  ItemSetValue(context, dmi::UIStart, 0);
  if (flags & MERGE_RULE_MASK) ItemRunAllRules(context);
}

void FinalRefresh(DriverContext *context) {
  // This step has no flags parameter and relies on DmMergeWith having stored them in the work
  // area. A full refresh replaces the paper handling below.
  if (context->work->mergeFlags & (MERGE_FULL_REFRESH | MERGE_PROMPT)) {
    DmRefreshAll(context->settings, context, 2);
    return;
  }
  // dmPaperSize is a signed short. Going through WORD first keeps 0x8001 as 32769; a direct
  // widening would give 0xFFFF8001, another paper id.
  const DWORD paper = DWORD(WORD(reinterpret_cast<const DEVMODEW *>(context->settings)->dmPaperSize));
  if (IsFreeSizePaperId(paper)) {
    // The order matters: the sizes are loaded, the slot for this paper is found, the custom size
    // is captured into it, and only then is the slot copied to the source items.
    FreeSizeLoadAll(context);
    const int slot = FreeSizeSlotFromPaperId(paper, context);
    FreeSizeCaptureCustom(context, paper, slot);
    FreeSizeSlotToSrcItems(context, slot);
  }
  DmApplyOutPaperSize(Get(context, dmi::OutPaperSize), dmi::OutPaperSize, context, context->settings);
}

// The entries are matched to DmMergeSteps by position, so they must follow its declaration order.
// The omitted last member, stateAfterClassify, becomes false.
constexpr DmMergeSteps kSteps = {SaveState, Classify,   TakePrivate, ModelBits, ServerLocks, PublicImport,
                                 Companions, LoadPersisted, PublicApply, Finish,    FinalRefresh};

// The caller's devmode is copied only when its header is whole; what it
// claims beyond is bounded by its own dmSize and dmDriverExtra.
void TakeCallerDevmode(const BYTE *devmode, BYTE *scratch) {
  const auto *source = reinterpret_cast<const DEVMODEW *>(devmode);
  // The limit is 76 bytes, the end of dmFields. With a shorter header scratch keeps the context's
  // own copy, and the merge goes on as if no devmode had been passed.
  if (source->dmSize < kSmallestHeader) return;
  DevmodeCopyChecked(source, reinterpret_cast<DEVMODEW *>(scratch));
}

}  // namespace

const DmMergeSteps *DmMergeStepTable() { return &kSteps; }

// Without MERGE_DO or MERGE_DO_API this reports success before looking at its pointers, so 1 does
// not prove that anything was merged. A replacement table must fill every step, as none is tested
// for null.
int DmMergeWith(const DmMergeSteps *steps, DriverContext *context, const BYTE *devmode, DWORD flags) {
  if (!(flags & (MERGE_DO | MERGE_DO_API))) return 1;
  if (!steps || !context || !context->settings || !context->work) return 0;
  context->work->mergeFlags = flags;
  if (!(flags & MERGE_NO_LOAD)) ItemSetValue(context, dmi::CtrlWorkPrompt, (flags & MERGE_PROMPT) ? 1 : 0);
  auto *scratch = static_cast<BYTE *>(ZeroAlloc(DmTotalSize()));
  if (!scratch) return 0;
  // Starting from the context's devmode gives the steps a complete buffer even when the caller
  // passes null or a header that is too short.
  std::memcpy(scratch, context->settings, DmTotalSize());
  // The environment is kept before anything of the caller's reaches the
  // context (an upgrade works in the context's own devmode).
  DmMergeState state{};
  if (!steps->stateAfterClassify) steps->saveState(context, &state);
  if (devmode) TakeCallerDevmode(devmode, scratch);
  steps->classify(context, scratch);
  if (steps->stateAfterClassify) steps->saveState(context, &state);
  steps->takePrivate(context, scratch, &state, flags);
  steps->modelBits(context, flags);
  steps->serverLocks(context, flags);
  steps->publicImport(context, scratch);
  steps->companions(context);
  steps->loadPersisted(context, flags);
  steps->publicApply(context, scratch);
  steps->finish(context, flags);
  steps->finalRefresh(context);
  // Scratch lives only for this call, so a replacement step must not keep a pointer into it.
  GlobalFree(scratch);
  return 1;
}

int DmMerge(DriverContext *context, const BYTE *devmode, DWORD flags) {
  return DmMergeWith(&kSteps, context, devmode, flags);
}
