/*
 * Merges a devmode into the context's settings and puts back what the merge may have replaced: a
 * custom paper size, four finishing types and the adjust mode. ApiMergeKeepFinishing wraps
 * ApiMergeDevmode, reading its items before the merge and writing them back after it. The
 * constraint node lookup serves both the finishing rules and the resolution rules. The resolution
 * checks first rebuild the page from the paper items, so they change the settings they test. All
 * of it works on the one settings block, partly through items and partly through the DEVMODEW at
 * its start.
 */
#include "exclude/api_merge.h"

#include <cstring>

#include "data/model_tables.h"
#include "data/settings_layout.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/md_compile.h"
#include "model/model_queries.h"
#include "model/resolution_fallback.h"
#include "model/rule_walker.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

// The two flag sets differ only in bit 0x400000, set when the context's own settings are the
// source.
constexpr DWORD kMergeCallerFlags = 0x2220000A;
constexpr DWORD kMergeOwnFlags = 0x2260000A;
constexpr DWORD kFieldPaperSize = 0x2;
constexpr DWORD kFieldPaperLength = 0x4;
constexpr DWORD kFieldPaperWidth = 0x8;
constexpr WORD kItemAdjustMode = 128;
constexpr WORD kItemCollate = 19;

// Finishing functions and the type item each keeps.
struct KeptType {
  WORD function;
  WORD type;
};
constexpr KeptType kKeptTypes[] = {{58, 94}, {63, 121}, {62, 120}, {78, 511}};

// Tests the option the item has now, so the answer can differ before and after a merge. An item
// without a node counts as not holding.
bool SecondRuleHolds(DriverContext *context, WORD itemId) {
  const MdImKeyword *node = ApiFindConstraintNode(itemId, context);
  if (!node) return false;
  return MdEvalOptionCond2(node, WORD(ItemGetOptionId(context, itemId)), context) == 1;
}

// The settings block begins with the public devmode, so a write through this pointer changes the
// settings themselves.
DEVMODEW *PublicOf(DriverContext *context) { return reinterpret_cast<DEVMODEW *>(context->settings); }

void WriteDefault(DriverContext *context, WORD itemId) {
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId))
    ItemWriteByOptionId(context, d, ULONG_PTR(MdKeywordValue(itemId, context)));
}

// Re-derives the page from the paper items, as the devmode states it.
void ApplyPaperOfDevmode(DriverContext *context) {
  DEVMODEW *dm = PublicOf(context);
  DmSyncResolutionFromItems(context->settings, context);
  // Both bits are needed for a custom size; with length or width alone, dmPaperSize decides. A
  // size kept by ApiMergeDevmode sets both and takes this branch.
  if ((dm->dmFields & (kFieldPaperLength | kFieldPaperWidth)) == (kFieldPaperLength | kFieldPaperWidth)) {
    DmSetPaperDotSizes(context->settings, context);
  } else {
    DmApplyPaperSize(DWORD(dm->dmPaperSize), 8, context, context->settings);
  }
  DmApplyOutPaperSize(DWORD(ItemGetValue(context, 46)), 46, context, context->settings);
}

}  // namespace

const MdImKeyword *ApiFindConstraintNode(WORD itemId, DriverContext *context) {
  // The page's node wins only if every link is found: row, page, a flag of 0x21, a condition that
  // evaluates to 0, control and node. Any gap falls through to the item's own keyword.
  if (const ItemPageControlRow *row = ItemPageControlFind(itemId)) {
    const PageRecord *page = GroupFind(context, row->page);
    if (page && (page->PageFlags & 0x21) && MdEvalSymbolCond(context, WORD(page->PageSymbol)) == 0) {
      const ItemControl *control = GroupFindOptionByKey(context, page, row->control);
      if (control) {
        if (const MdImKeyword *node = MdFindKeywordNode(WORD(control->Symbol), context)) return node;
      }
    }
  }
  return MdFindKeywordPaper(itemId, context);
}

void ApiMergeDevmode(DriverContext *context, const BYTE *devmode) {
  if (!context || !context->settings) return;
  BYTE *copy = nullptr;
  DWORD flags = kMergeCallerFlags;
  // The merge writes into the context's settings, so they cannot also be its source; it reads a
  // copy instead. If the allocation fails, the settings stay as they were.
  if (!devmode) {
    copy = static_cast<BYTE *>(GlobalAlloc(GPTR, kDmTotalSize));
    if (!copy) return;
    std::memcpy(copy, context->settings, kDmTotalSize);
    devmode = copy;
    flags = kMergeOwnFlags;
  }
  // Only the public part the devmode claims is read.
  DEVMODEW source{};
  WORD claimed = 0;
  std::memcpy(&claimed, devmode + offsetof(DEVMODEW, dmSize), sizeof claimed);
  // Fields past the claimed size stay zero, so a short devmode cannot appear to carry a paper
  // length or width.
  std::memcpy(&source, devmode, claimed < sizeof source ? claimed : sizeof source);
  const bool keepSize =
      (source.dmFields & (kFieldPaperLength | kFieldPaperWidth)) == (kFieldPaperLength | kFieldPaperWidth) &&
      source.dmPaperLength != 0 && source.dmPaperWidth != 0;
  DmMerge(context, devmode, flags);
  if (keepSize) {
    DEVMODEW *dm = PublicOf(context);
    // With the paper size bit cleared, length and width alone state the size, and
    // ApplyPaperOfDevmode computes from them.
    dm->dmFields = (dm->dmFields | kFieldPaperLength | kFieldPaperWidth) & ~kFieldPaperSize;
    dm->dmPaperWidth = source.dmPaperWidth;
    dm->dmPaperLength = source.dmPaperLength;
  }
  const ItemPageControlRow *rows = CfgGetItemGroupOptionTable();
  for (DWORD i = 0, n = CfgItemGroupOptionCount(); rows && i < n; ++i) {
    if (rows[i].item != dmi::QdmMediaType) continue;
    if (const MdImKeyword *node = MdFindKeywordPaper(dmi::QdmMediaType, context)) MdRunRules(node, context);
  }
  // Only the copy made above is freed; a devmode passed in stays the caller's.
  GlobalFree(copy);
}

void ApiMergeKeepFinishing(DriverContext *context, const BYTE *devmode) {
  if (!context || !context->settings) return;
  // One slot for each row of kKeptTypes; a new row needs larger arrays and loop bounds.
  bool held[4] = {};
  ULONG_PTR kept[4] = {};
  for (int i = 0; i < 4; ++i) {
    held[i] = SecondRuleHolds(context, kKeptTypes[i].function);
    if (held[i]) kept[i] = ItemGetValue(context, kKeptTypes[i].type);
  }
  const bool adjusting = ItemGetValue(context, kItemAdjustMode) == 1;
  // The merge runs with the adjust mode at 0, and only a mode that was 1 is put back.
  if (adjusting) ItemSetValue(context, kItemAdjustMode, 0);
  ApiMergeDevmode(context, devmode);
  if (adjusting) ItemSetValue(context, kItemAdjustMode, 1);
  // The merge may have changed the function's option, so its rule is asked again. Type 94, for
  // example, returns only if the rule of function 58 held both before and after.
  for (int i = 0; i < 4; ++i)
    if (held[i] && SecondRuleHolds(context, kKeptTypes[i].function)) ItemSetValue(context, kKeptTypes[i].type, kept[i]);
  ItemSetValue(context, kItemCollate, ItemGetValue(context, dmi::FuncSelectSort) != 0 ? 1 : 0);
}

void ApiResetMargins(DriverContext *context) {
  WriteDefault(context, 95);
  static constexpr WORD kCleared[] = {96, 97, 98, 99, 100, 101, 102, 537, 81, 82, 691, 692};
  for (WORD item : kCleared) ItemSetValue(context, item, 0);
}

void ApiMarginResetIfOff(DriverContext *context) {
  if (ItemGetValue(context, 67) == 0) ApiResetMargins(context);
}

// A list without options and a number whose value is 0 both answer -1, as does a missing keyword.
int ApiResolutionForm(DriverContext *context) {
  const WORD form = MdTypeForm(MdKeywordTypeRaw(38, context));
  if (!MdFindKeyword(38, context)) return -1;
  if (form == MD_TYPE_PICKONE) return MdKeywordOptionCount(38, context) > 0 ? 0 : -1;
  if (form == MD_TYPE_NUMERIC) return MdKeywordValue(38, context) != 0 ? 1 : -1;
  return -1;
}

void ApiRunResolutionRules(DriverContext *context) {
  // Item 1039 is 1 only while the rules run; afterwards it is 0, whatever it held before.
  ItemSetValue(context, 1039, 1);
  if (const MdImKeyword *node = ApiFindConstraintNode(152, context)) MdRunRules(node, context);
  ItemSetValue(context, 1039, 0);
}

bool ApiPaperFitsResolution(DriverContext *context) {
  ApplyPaperOfDevmode(context);
  // At 600 the paper checks are skipped, but the page has already been re-derived.
  if (ItemGetValue(context, 14) == 600) return true;
  return ResolutionDstPaperFits(context) && ResolutionScaledPaperFits(context);
}

bool ApiNeedsResolutionFallback(DriverContext *context) {
  if (ItemGetValue(context, 35) != 130) return false;
  if (!ApiPaperFitsResolution(context)) return true;
  // The value expected of item 10012 is 160 when items 293 and 10063 are both nonzero, otherwise
  // 32. It matters only once the paper fits and the duplex unit, item 58 and item 152 conditions
  // hold too.
  const bool cfUnit = ItemGetValue(context, 293) != 0 && ItemGetValue(context, 10063) != 0;
  return CapsHasDuplexUnit(context) && ItemGetValue(context, 58) != 0 &&
         ItemGetValue(context, 10012) == (cfUnit ? 160u : 32u) && ItemGetValue(context, 152) == 4;
}
