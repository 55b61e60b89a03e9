// The user paper-size row: its commands, the routing of its pages'
// messages and the size limits of their controls.
#include "ui/pages/free_size_module.h"

#include "data/model_tables.h"
#include "model/custom_size.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/state_items.h"

namespace {

constexpr WORD kItemPaperSize = 8;       // dmPaperSize
constexpr WORD kItemOutPaperSize = 46;   // qdmOutPaperSize
constexpr WORD kItemInchLength = 594;    // qdmPaperINCHLength
constexpr WORD kItemInchWidth = 595;
constexpr WORD kItemSlotWidth = 936;     // wdmFreeSizeWidth
constexpr WORD kItemSlotLength = 937;
constexpr WORD kItemInputType = 1048;    // wdmInputFreeSizeType: 1 the paper size
constexpr WORD kSymbolBase = 10000;

// The values must stay contiguous: FreeSizeModuleQuery tests only the first and the last to decide
// whether a command is its own.
enum : WORD {
  kCmdBindPaper = 200,
  kCmdBindPrint = 201,
  kCmdLongerSide = 202,
  kCmdPaperTray = 203,
  kCmdOutputTray = 204,
  kCmdStoreSlot = 205,
};

// The custom-size controls and the items of the paper size and of the
// print size they show.
struct BindRow {
  // Unused places are zero, and the first zero ends the row in BindInputControls, so ids must be
  // filled from the front.
  WORD controls[6];
  WORD paperItem, printItem;
};
constexpr BindRow kBindRows[] = {
    {{2682, 2683, 2684, 2685, 2686, 2687}, 341, 345},  // length
    {{2689, 2690, 2691, 2692, 2693, 2694}, 340, 344},  // width
    {{2697}, 342, 346},                                // tray
    {{2701, 2702}, 343, 347},                          // orientation
    {{3073, 3074}, 1194, 1196},                        // second orientation
};

// Length before width: the pairs made to hold the longer side as length.
struct SidePair {
  WORD length, width;
};
// The slot's pair is told apart by its length item in MakeLengthLonger, since it alone must also
// be stored back into a slot.
constexpr SidePair kSidePairs[] = {{kItemSlotLength, kItemSlotWidth}, {341, 340}, {345, 344}};

// Points the custom-size page's controls at either the paper-size or the print-size items, then
// binds each one anew. Without the page or its controls nothing happens, and a control the page
// lacks is skipped.
void BindInputControls(DriverContext *context, bool paper) {
  PageRecord *page = GroupFind(context, kPageFreeSizeInput);
  if (!page || !page->Controls) return;
  for (const BindRow &row : kBindRows) {
    for (WORD id : row.controls) {
      if (!id) break;
      auto *control = const_cast<ItemControl *>(GroupFindOptionByKey(context, page, id));
      if (!control) continue;
      // The symbol is the item number plus 10000: the length controls get 10341 for the paper and
      // 10345 for the print size. The highest, 11196, still fits the 16-bit field.
      control->Symbol = int16_t(kSymbolBase + (paper ? row.paperItem : row.printItem));
      CtlBindControl(context, *page, *control);
    }
  }
}

// Only the low 32 bits count, read as signed, so the sides compare as LONG values.
LONG Length(DriverContext *context, WORD item) { return LONG(DWORD(ItemGetOptionId(context, item))); }

// True when the pair was exchanged.
bool LongerSideAsLength(DriverContext *context, WORD lengthItem, WORD widthItem) {
  const LONG length = Length(context, lengthItem), width = Length(context, widthItem);
  // Equal sides stay as they are. Length 2100 with width 2970 becomes length 2970 and width 2100;
  // both were read before either is written, so neither value is lost.
  if (length >= width) return false;
  ItemSetByOptionId(context, lengthItem, ULONG_PTR(DWORD(width)));
  ItemSetByOptionId(context, widthItem, ULONG_PTR(DWORD(length)));
  return true;
}

void MakeLengthLonger(DriverContext *context) {
  for (const SidePair &pair : kSidePairs) {
    const bool exchanged = LongerSideAsLength(context, pair.length, pair.width);
    // The slot items are a working copy of the current slot, so an exchange there is written back
    // to the slot; the other pairs live in their items alone.
    if (exchanged && pair.length == kItemSlotLength) FreeSizeItemsToSlot(context, FreeSizeCurrentSlot(context));
  }
  // The inch pair is put in order only when user paper is in inches and the input type is 1.
  if (IsUserPaperInInch(context) && ItemGetValue(context, kItemInputType) == 1)
    LongerSideAsLength(context, kItemInchLength, kItemInchWidth);
}

}  // namespace

int FreeSizeCurrentSlot(DriverContext *context) {
  if (!context || !context->work) return 0;
  const LONG slot = context->work->freeSizeCurrent;
  // A stored number outside the slots reads as slot 0, so callers can use the result as an index:
  // with ten slots, -1 and 10 both give 0.
  return slot >= 0 && slot < FreeSizeSlotCount(context) ? int(slot) : 0;
}

void FreeSizeSetCurrentSlot(DriverContext *context, int slot) {
  // An invalid slot is ignored and the earlier one stays current; it is not reset to 0.
  if (context && context->work && slot >= 0 && slot < FreeSizeSlotCount(context))
    context->work->freeSizeCurrent = slot;
}

DWORD FreeSizeModuleQuery(DriverContext *context, WORD command, void *) {
  if (command < kCmdBindPaper || command > kCmdStoreSlot) return 0;
  // The answer tells that the command belongs to this row, not that it was carried out, so it is 1
  // even without a work area.
  if (!context || !context->work) return 1;
  switch (command) {
    case kCmdBindPaper: BindInputControls(context, true); break;
    case kCmdBindPrint: BindInputControls(context, false); break;
    case kCmdLongerSide: MakeLengthLonger(context); break;
    // The two tray commands differ only in the paper size they look up: the document's here, the
    // output's in the next.
    case kCmdPaperTray: FreeSizeSlotTray(context, DWORD(ItemGetValue(context, kItemPaperSize)), 1); break;
    case kCmdOutputTray: FreeSizeSlotTray(context, DWORD(ItemGetValue(context, kItemOutPaperSize)), 1); break;
    case kCmdStoreSlot: FreeSizeItemsToSlot(context, FreeSizeCurrentSlot(context)); break;
  }
  return 1;
}

LONG_PTR FreeSizeModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                               LONG_PTR lParam, void *) {
  auto *p = static_cast<PageRecord *>(page);
  auto *c = static_cast<ItemControl *>(control);
  // The control may be null here and is passed on as it is, so each page's handler has to check
  // it; FreeSizeListControls does.
  if (!context || !context->work || !p) return 0;
  switch (p->PageId) {
    case kPageUnit: return FreeSizeUnitControls(context, p, c, message, wParam, lParam);
    case kPageFreeSizeList: return FreeSizeListControls(context, p, c, message, wParam, lParam);
    case kPageFreeSizeInput: return FreeSizeInputControls(context, p, c, message, wParam, lParam);
    default: return 0;
  }
}

// The maximum comes before the minimum here and in FreeSizePageValueRange, while
// FreeSizeControlRange takes the minimum first. All are plain LONG pointers, so the compiler does
// not notice a swap.
DWORD FreeSizeValueRange(DriverContext *context, const ItemControl *control, LONG *maximum, LONG *minimum) {
  return CustomSizeControlLimits(context, control, maximum, minimum) ? 1 : 0;
}

DWORD FreeSizePageValueRange(DriverContext *context, const PageRecord *page, const ItemControl *control,
                             LONG *maximum, LONG *minimum) {
  // A null page ends with 0 here, whereas FreeSizeControlRange goes on with page id 0.
  if (!page) return 0;
  return CustomSizePageControlLimits(context, page->PageId, control, maximum, minimum) ? 1 : 0;
}

DWORD FreeSizeControlRange(DriverContext *context, const PageRecord *page, const ItemControl *control,
                           LONG *minimum, LONG *maximum) {
  if (!control) return 0;
  return SizeControlDisplayLimitsOnPage(context, page ? page->PageId : 0, control, minimum, maximum) ? 1 : 0;
}

BOOL FreeSizeIsRangeDefault(DriverContext *context, LONG value, int lengthFlag) {
  const PageRecord *page = GroupFind(context, kPageFreeSizeInput);
  const ItemControl *control = CustomSizeLimitOption(context, page, lengthFlag);
  const MdImNumeric *range = MdNumericOfNode(control ? control->Node : nullptr);
  // The value is compared with the range's current field, and without a numeric range the answer
  // is FALSE.
  return range && range->current == value ? TRUE : FALSE;
}
