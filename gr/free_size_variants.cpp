/*
 * Puts this library's behaviour around the shared free-size paper functions. The two size queries
 * call the library first and then exchange width and length when the paper's slot is landscape;
 * the remaining wrappers pass their arguments on, and one does nothing. The order matters, because
 * the orientation test can read an item that the library call has loaded.
 */
#include "free_size_variants.h"

#include <utility>

#include "model/paper_geometry.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

constexpr SHORT kLandscape = 2;

constexpr WORD kItemFreeSizeOrientation = 939;
constexpr DWORD kPaperPrintSize = 448;

// Whether the paper's slot is landscape: the print size's slot as just
// captured, any other as the library just loaded it into the free-size
// items.
bool SlotIsLandscape(DriverContext *context, DWORD paperId) {
  if (context == nullptr || context->work == nullptr) return false;
  if (paperId != kPaperPrintSize) return ItemGetValue(context, kItemFreeSizeOrientation) == kLandscape;
  const int slot = FreeSizeSlotFromPaperId(paperId, context);
  // The slot number is checked against the table, so a paper id without a valid slot counts as not
  // landscape.
  return slot >= 0 && slot < kFreeSizeRecordCount && context->work->freeSizes[slot].orientation == kLandscape;
}

void TurnIfLandscape(DriverContext *context, PaperSize *size, DWORD paperId) {
  // A landscape slot of 2100 by 2970 comes out as 2970 by 2100.
  if (size != nullptr && SlotIsLandscape(context, paperId)) std::swap(size->width, size->length);
}

}  // namespace

BOOL GrDmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return DmApplyFreeSizePaperKeepExchange(paperId, itemId, context, devmode, 1);
}

int GrFreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperId, int flag) {
  const int result = FreeSizeDims(context, size, paperId, flag);
  // Only flag 0 is turned; `result` is handed back as the library gave it, whatever was exchanged.
  if (flag == 0) TurnIfLandscape(context, size, paperId);
  return result;
}

int GrFreeSizeDimsRaw(DriverContext *context, PaperSize *size, DWORD paperId) {
  const int result = FreeSizeDimsRaw(context, size, paperId);
  TurnIfLandscape(context, size, paperId);
  return result;
}

void GrChapterResetDefTrays(DriverContext *) {}

BOOL GrDmApplyFreeSizeOutPaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return DmApplyOutPaperSizeBySlot(paperId, itemId, context, devmode);
}

void GrFreeSizeItemsToSlot(DriverContext *context, int n) { FreeSizeItemsToSlotOwnName(context, n); }
void GrFreeSizeSrcItemsToSlot(DriverContext *context, int n) { FreeSizeSrcItemsToSlotOwnName(context, n); }
