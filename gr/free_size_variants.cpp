#include "free_size_variants.h"

#include <utility>

#include "model/paper_geometry.h"
#include "settings/driver_context.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

constexpr SHORT kLandscape = 2;

// Whether the paper's slot (as last loaded) is landscape.
bool SlotIsLandscape(DriverContext *context, DWORD paperId) {
  if (context == nullptr || context->work == nullptr) return false;
  const int slot = FreeSizeSlotFromPaperId(paperId, context);
  return slot >= 0 && slot < kFreeSizeRecordCount && context->work->freeSizes[slot].orientation == kLandscape;
}

void TurnIfLandscape(DriverContext *context, PaperSize *size, DWORD paperId) {
  if (size != nullptr && SlotIsLandscape(context, paperId)) std::swap(size->width, size->length);
}

}  // namespace

BOOL GrDmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) {
  return DmApplyFreeSizePaperKeepExchange(paperId, itemId, context, devmode, 1);
}

int GrFreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperId, int flag) {
  const int result = FreeSizeDims(context, size, paperId, flag);
  if (flag == 0) TurnIfLandscape(context, size, paperId);
  return result;
}

int GrFreeSizeDimsRaw(DriverContext *context, PaperSize *size, DWORD paperId) {
  const int result = FreeSizeDimsRaw(context, size, paperId);
  TurnIfLandscape(context, size, paperId);
  return result;
}

void GrChapterResetDefTrays(DriverContext *) {}
