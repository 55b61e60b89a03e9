/*
 * Switches a free-size output paper to the regional standard paper and adjusts the scaling items,
 * as the front-function item asks. There are two routes, fit and standard, and A4FitApplies
 * decides which of them may act. Each route first saves the items it is about to replace, with a
 * mark, in its own part of the work area. A later restore does nothing unless that mark is set.
 */
#include "special_pages.h"

#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kItemPaperSize = 8;
constexpr WORD kItemOutPaperSize = 46;
constexpr WORD kItemScale = 55;
constexpr WORD kItemNup = 56;
constexpr WORD kItemDuplex = 58;
constexpr WORD kItemSort = 61;
constexpr WORD kItemFrontFunc = 348;
// Save and Restore both index by this order: slot 0 output paper, 1 scale, 2 scale type. A fourth
// entry would also need the loops and the work area's arrays to grow.
constexpr WORD kSavedItems[3] = {kItemOutPaperSize, kItemScale, kItemScaleType};
constexpr DWORD kFrontFit = 0x8;
constexpr DWORD kFrontStandard = 0x20;
constexpr DWORD kEventSpecialPages = 37;
constexpr DWORD kDmCollate = 0x8000;

WorkArea *Work(DriverContext *context) { return context ? context->work : nullptr; }

DWORD Value(DriverContext *context, WORD item) { return DWORD(ItemGetValue(context, item)); }

bool FreeSizeOutPaper(DriverContext *context) {
  const DWORD paper = Value(context, kItemOutPaperSize);
  // Both ends count: 1024 and 1028 are free sizes, 1029 is not.
  return paper >= 1024 && paper <= 1028;
}

// Duplex on with a kind the fit cannot keep.
bool DuplexBlocksFit(DriverContext *context) {
  // With duplex on, kinds 1 to 3 pass, while 0 or 4 blocks; with duplex off the kind does not
  // matter.
  const DWORD kind = Value(context, kItemDuplexType);
  return Value(context, kItemDuplex) != 0 && (kind < 1 || kind > 3);
}

void SwitchToStandardPaper(DriverContext *context) {
  DmApplyOutPaperSize(RegionalStandardPaper(context), kItemOutPaperSize, context, context->settings);
}

void Save(DriverContext *context, DWORD *mark, DWORD *saved, int save) {
  if (!save) {
    *mark = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) saved[i] = Value(context, kSavedItems[i]);
  *mark = 1;
}

void Restore(DriverContext *context, DWORD mark, const DWORD *saved) {
  if (!mark) return;
  for (int i = 0; i < 3; ++i) ItemSetValue(context, kSavedItems[i], saved[i]);
}

}  // namespace

void GrSaveFitItems(DriverContext *context, int save) {
  if (WorkArea *w = Work(context)) Save(context, &w->fitMark, w->fitSaved, save);
}
void GrRestoreFitItems(DriverContext *context) {
  if (WorkArea *w = Work(context)) Restore(context, w->fitMark, w->fitSaved);
}
DWORD GrFitSaved(DriverContext *context) { return Work(context) ? Work(context)->fitMark : 0; }
void GrSetFitSaved(DriverContext *context, DWORD value) {
  if (WorkArea *w = Work(context)) w->fitMark = value;
}
void GrSaveStdItems(DriverContext *context, int save) {
  if (WorkArea *w = Work(context)) Save(context, &w->stdMark, w->stdSaved, save);
}
void GrRestoreStdItems(DriverContext *context) {
  if (WorkArea *w = Work(context)) Restore(context, w->stdMark, w->stdSaved);
}
DWORD GrStdSaved(DriverContext *context) { return Work(context) ? Work(context)->stdMark : 0; }
void GrSetStdSaved(DriverContext *context, DWORD value) {
  if (WorkArea *w = Work(context)) w->stdMark = value;
}

void GrApplyRegionalFit(DriverContext *context) {
  if (Work(context) == nullptr || !FreeSizeOutPaper(context)) return;
  if (!A4FitApplies(context)) {
    // Without this, a mark left from an earlier run would let a restore write outdated values over
    // the present ones.
    GrSaveFitItems(context, 0);
    return;
  }
  // Must come before the switch, which replaces the very items being saved.
  GrSaveFitItems(context, 1);
  SwitchToStandardPaper(context);
  // With N-up on or a blocking duplex kind the paper is still switched, but the scaling items stay
  // as they were.
  if (Value(context, kItemNup) == 0 && !DuplexBlocksFit(context)) {
    ItemSetValue(context, kItemScale, 1);
    ItemSetValue(context, kItemScaleType, 2);
  }
}

void GrApplyStandardPaper(DriverContext *context) {
  if (Work(context) == nullptr || !FreeSizeOutPaper(context)) return;
  if (A4FitApplies(context)) {
    GrSaveStdItems(context, 0);
    return;
  }
  // Saved before the list test, so the mark can be set although the paper was not switched.
  GrSaveStdItems(context, 1);
  if (!PaperListedForStandardSize(context, Value(context, kItemPaperSize))) return;
  SwitchToStandardPaper(context);
  // A scaling already on with a type other than 2 is kept: scale 1 with type 3 stays, scale 1 with
  // type 2 becomes type 1.
  const bool otherScaling = Value(context, kItemScale) != 0 && Value(context, kItemScaleType) != 2;
  if (Value(context, kItemNup) == 0 && !DuplexBlocksFit(context) && !otherScaling) {
    ItemSetValue(context, kItemScale, 1);
    ItemSetValue(context, kItemScaleType, 1);
  }
}

void GrApplySpecialPageItems(DriverContext *context) {
  if (context == nullptr || context->settings == nullptr) return;
  const auto *devmode = reinterpret_cast<const DEVMODEW *>(context->settings);
  // Without the collate field sorting is turned off; with it, dmCollate 1 turns sorting on and any
  // other value leaves the item alone.
  if (!(devmode->dmFields & kDmCollate)) {
    ItemSetValue(context, kItemSort, 0);
  } else if (devmode->dmCollate == 1) {
    ItemSetValue(context, kItemSort, 1);
  }
  const DWORD front = Value(context, kItemFrontFunc);
  if (front & kFrontFit) GrApplyRegionalFit(context);
  // With both flags set the fit route has run first; once it has left a paper outside 1024 to
  // 1028, this call returns at its free-size test.
  if (front & kFrontStandard) GrApplyStandardPaper(context);
  // Sent last, so that hooks see the items as the two routes left them.
  HookBroadcastEvent(context, kEventSpecialPages, nullptr);
}
