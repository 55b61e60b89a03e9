// Device codes of a bidirectional answer turned into items and values, the
// tray defaults picked from the candidates, and the error a failed library
// call leaves for the application interface.
#include <iterator>

#include "model/hook_modules.h"
#include "settings/api_state.h"
#include "settings/bidi_tray_map.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/bidi_query.h"

namespace {

constexpr WORD kItemCoverDefTray = 10276;         // qdmCoverDefTray
constexpr WORD kItemMarkDefTray = 10277;          // qdmMPDefTray
constexpr WORD kItemReverseCoverDefTray = 10288;  // qdmReverseCoverDefTray
constexpr DWORD kFallbackTray = 3;                 // the first tray: tray value 1

// Earliest first; the repeated 102 is harmless.
constexpr DWORD kPreferredTrays[] = {3, 4, 5, 6, 7, 8, 9, 11, 2, 1, 10, 12,
                                    51, 52, 53, 54, 60, 61, 101, 13, 70, 102, 103, 102};
static_assert(std::size(kPreferredTrays) == 24);

// Takes both the model's table and the general one; BidiPickTable settles which of them the code
// is looked up in.
DWORD MapTray(const BidiItemCodeRow *model, const BidiItemCodeRow *fallback, DWORD code) {
  return BidiMapCode(BidiPickTable(model, fallback), code);
}

// Serves media codes as well as paper codes.
DWORD NoPaperIsZero(DWORD value) {
  return value == BIDI_PAPER_UNKNOWN || value == BIDI_PAPER_CUSTOM ? 0 : value;
}

// The pick works on device codes, while the item holds a tray value, so the chosen code is mapped
// just before the write. A null or empty list, or one with no known tray, ends at the fallback.
DWORD ChooseDefault(const DWORD *trays, DWORD count, WORD item, DriverContext *context) {
  DWORD tray = BidiPickPreferredTray(trays, count);
  if (tray == 0) tray = kFallbackTray;
  return ItemSetValue(context, item, BidiMapTrayCode(tray));
}

}  // namespace

DWORD BidiMapTrayToInstalledItem(DWORD code) {
  return MapTray(BidiGetModelTrayFieldTable(), BidiGetTrayFieldTable(), code);
}
DWORD BidiMapTrayToOrientItem(DWORD code) {
  return MapTray(BidiGetModelTrayOrientTable(), BidiGetTrayOrientTable(), code);
}
DWORD BidiMapTrayToPaperItem(DWORD code) {
  return MapTray(BidiGetModelTrayPaperTable(), BidiGetTrayPaperTable(), code);
}
DWORD BidiMapTrayToMediaItem(DWORD code) {
  return MapTray(BidiGetModelTrayMediaTable(), BidiGetTrayMediaTable(), code);
}
DWORD BidiMapTrayToLockItem(DWORD code) {
  return MapTray(BidiGetModelTrayLockTable(), BidiGetTrayLockTable(), code);
}

// The rotated table is consulted only when the normal one gives 0, so a code found in both counts
// as not rotated. The caller may pass null for rotated.
DWORD BidiMapPaperCode(DWORD code, DWORD *rotated) {
  if (rotated) *rotated = 0;
  DWORD value = BidiMapCode(BidiGetPaperCodeTable(), code);
  if (value == 0) {
    value = BidiMapCode(BidiGetPaperCodeTableRotated(), code);
    if (value != 0 && rotated) *rotated = 1;
  }
  return NoPaperIsZero(value);
}

DWORD BidiMapMediaCode(DWORD code) { return NoPaperIsZero(BidiMapCode(BidiGetMediaCodeTable(), code)); }

DWORD BidiMapOptionCode(DWORD code) { return BidiMapCode(BidiGetOptionCodeTable(), code); }

// These four tests each read one bit of the same attribute word. For example, 0x205 has bits 0, 2
// and 9 set: a locked tray that is a candidate for cover and reverse cover, but not for mark
// paper.
BOOL BidiTrayLocked(DWORD attributes) { return (attributes >> 0) & 1; }
BOOL BidiTrayIsCover(DWORD attributes) { return (attributes >> 2) & 1; }
BOOL BidiTrayIsMark(DWORD attributes) { return (attributes >> 3) & 1; }
BOOL BidiTrayIsReverseCover(DWORD attributes) { return (attributes >> 9) & 1; }

WORD BidiTrayChapterQuery(DWORD attributes, DWORD kind, DriverContext *context) {
  // The result starts at 0, so a query that no handler answers reads as no.
  HookTrayTestEvent event{attributes, kind, 0};
  HookBroadcastEvent(context, HOOK_EVT_TRAY_DEFAULT_TEST, &event);
  return event.result;
}

DWORD BidiPickPreferredTray(const DWORD *trays, DWORD count) {
  if (!trays) return 0;
  // The preference is the outer loop, so the order of the candidates does not matter: {0, 11, 5}
  // gives 5, because 5 stands before 11 in the table. The zeros of unused slots match nothing, and
  // a code missing from the table is never picked.
  for (DWORD preferred : kPreferredTrays) {
    for (DWORD i = 0; i < count; ++i) {
      if (trays[i] == preferred) return preferred;
    }
  }
  return 0;
}

DWORD BidiChooseCoverTray(const DWORD *trays, DWORD count, DriverContext *context) {
  return ChooseDefault(trays, count, kItemCoverDefTray, context);
}
DWORD BidiChooseMarkTray(const DWORD *trays, DWORD count, DriverContext *context) {
  return ChooseDefault(trays, count, kItemMarkDefTray, context);
}
DWORD BidiChooseReverseCoverTray(const DWORD *trays, DWORD count, DriverContext *context) {
  return ChooseDefault(trays, count, kItemReverseCoverDefTray, context);
}

DWORD BidiTranslateError(DWORD error) {
  switch (error) {
    // Not treated as a failure; BidiQueryDevice likewise goes on to apply the answer when a
    // request ends with this error.
    case ERROR_SEM_IS_SET:
      return 0;
    case ERROR_OUTOFMEMORY:
    case 56:  // the network's command limit
      return 201;
    case ERROR_BAD_ENVIRONMENT:
      return 202;
    default:
      return 200;
  }
}

void BidiRecordError(DriverContext *context) {
  // Taken before anything else can overwrite it. For the same reason callers must come here
  // directly after the library call that failed.
  const DWORD error = GetLastError();
  if (!context || !context->work || !context->work->apiState) return;
  context->work->apiState->LastError = BidiTranslateError(error);
}
