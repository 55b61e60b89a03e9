// The tray part of a full device answer: installed trays, their paper,
// media and lock, the chapter-separator trays and the cover, mark-paper and
// reverse-cover defaults.
#include "data/item_descriptor.h"
#include "model/feature_switches.h"
#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/bidi_tray_map.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "storage/bidi_answer_read.h"

namespace {

constexpr WORD kItemMediaType = 54;       // qdmMediaType
constexpr WORD kFirstLockItem = 10239;    // qdmTrayLock0: bit 0 of the lock field
constexpr WORD kItemChapterSep1 = 10285;  // qdmTrayChapterSep1..3
constexpr DWORD kFeatureMediaKeepsNone = 13;

// Bidi function flags.
constexpr BYTE kFuncCover = 0x1, kFuncMark = 0x2, kFuncReverse = 0x40;
// Indexed by chapter kind minus 1, in step with masks and the three items from 10285.
constexpr BYTE kFuncChapter[3] = {0x4, 0x8, 0x10};

struct TrayLists {
  DWORD *cover;
  DWORD *mark;
  DWORD *reverse;
};

bool AnyCandidate(const DWORD *list, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    if (list[i]) return true;
  return false;
}

// A value the item's value map does not offer becomes 0.
DWORD Offered(DriverContext *context, WORD itemId, DWORD value) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  return d && ItemHasOptionForValue(context, d, value) ? value : 0;
}

void SetItem(DriverContext *context, DWORD itemId, ULONG_PTR value) {
  // Item 0 stands for a tray that has no such item, and the write is skipped.
  if (itemId) ItemSetValue(context, WORD(itemId), value);
}

// Writes the paper, orientation, media and lock items of one tray, then adds the tray to the
// totals that BidiApplyOptions settles after its loop: the candidate lists, the chapter masks and
// the function flags.
void ApplyTrayDetails(DriverContext *context, DWORD code, DWORD paperCode, DWORD mediaCode, DWORD attributes,
                      DWORD index, const TrayLists &lists, DWORD masks[3], BYTE *func) {
  const DWORD paperItem = BidiMapTrayToPaperItem(code);
  DWORD rotated = 0;
  DWORD paper = BidiMapPaperCode(paperCode, &rotated);
  // Only the paper value drops to 0 when the item does not offer it; rotated keeps what the code
  // map found.
  if (paperItem) paper = Offered(context, WORD(paperItem), paper);
  SetItem(context, paperItem, paper);
  SetItem(context, BidiMapTrayToOrientItem(code), rotated);

  DWORD media = Offered(context, kItemMediaType, BidiMapMediaCode(mediaCode));
  // A media that is unknown or not offered ends as 1, unless feature 13 lets the 0 stand.
  if (media == 0 && !BuildFeatureEnabled(kFeatureMediaKeepsNone)) media = 1;
  SetItem(context, BidiMapTrayToMediaItem(code), media);

  const DWORD lockItem = BidiMapTrayToLockItem(code);
  SetItem(context, lockItem, BidiTrayLocked(attributes));
  // The bit is the lock item's distance from 10239, so item 10242 sets 1 << 3, which is 8. The
  // range test keeps the shift below 32 and leaves out trays without a lock item.
  if (lockItem >= kFirstLockItem && lockItem < kFirstLockItem + 32) {
    for (DWORD kind = 1; kind <= 3; ++kind) {
      if (BidiTrayChapterQuery(attributes, kind, context)) masks[kind - 1] |= 1u << (lockItem - kFirstLockItem);
    }
  }

  const DWORD trayValue = BidiMapTrayCode(code);
  // A 0 marks a tray that is no candidate, so that slots keep the tray's index.
  lists.cover[index] = BidiTrayIsCover(attributes) ? code : 0;
  // Provisional, as are the two writes below: the BidiChoose calls after the loop set the same
  // items again, by preference instead of by answer order.
  if (lists.cover[index]) ItemSetValue(context, 10276, trayValue);  // qdmCoverDefTray
  lists.mark[index] = BidiTrayIsMark(attributes) ? code : 0;
  if (lists.mark[index]) ItemSetValue(context, 10277, trayValue);  // qdmMPDefTray
  lists.reverse[index] = BidiTrayIsReverseCover(attributes) ? code : 0;
  if (lists.reverse[index]) ItemSetValue(context, 10288, trayValue);  // qdmReverseCoverDefTray

  // Kind 0 decides whether the store event goes out at all. It carries func by pointer, so a
  // handler can change the flags that are stored after the loop.
  if (BidiTrayChapterQuery(attributes, 0, context)) {
    HookTrayStoreEvent event{attributes, trayValue, func};
    HookBroadcastEvent(context, HOOK_EVT_TRAY_DEFAULT_STORE, &event);
  }
}

DWORD Shortest(DWORD a, DWORD b) { return a < b ? a : b; }

}  // namespace

int BidiApplyOptions(const BidiApiTable *table, void *answer, DriverContext *context) {
  // The word starts at 0 and is passed by address; unless a handler sets it, only the
  // installed-tray items are written below.
  HookWordEvent details{0};
  HookBroadcastEvent(context, HOOK_EVT_OPTION_ANSWER, &details);

  BidiBlock trays{}, paper{}, media{}, attributes{};
  // A failed read leaves trays without a buffer, so there is nothing to free yet.
  if (!BidiReadData(table, answer, BIDI_KIND_TRAYS, 0, &trays)) return 0;
  DWORD count = BidiBlockEntries(&trays);
  int result = 1;
  DWORD *lists = nullptr;
  // An answer without trays counts as success and changes no tray item.
  if (count == 0) goto done;
  if (details.word) {
    if (!BidiReadData(table, answer, BIDI_KIND_TRAY_PAPER, 0, &paper) ||
        !BidiReadData(table, answer, BIDI_KIND_TRAY_MEDIA, 0, &media) ||
        !BidiReadData(table, answer, BIDI_KIND_TRAY_ATTRIBUTES, 0, &attributes)) {
      result = 0;
      goto done;
    }
    // Only trays that every array describes.
    count = Shortest(count, Shortest(BidiBlockEntries(&paper),
                                     Shortest(BidiBlockEntries(&media), BidiBlockEntries(&attributes))));
    // Counts of 5, 5, 4 and 5 apply the first four trays. An array that was not delivered counts
    // as 0, which ends here with result 1 and no tray applied.
    if (count == 0) goto done;
    // One allocation holds the three lists in a row: with 4 trays, cover starts at entry 0, mark
    // at 4 and reverse cover at 8.
    lists = static_cast<DWORD *>(ZeroAlloc(SIZE_T(count) * 3 * sizeof(DWORD)));
    if (!lists) {
      result = 0;
      goto done;
    }
    HookBroadcastEvent(context, HOOK_EVT_TRAY_ANSWER_BEGIN, nullptr);
  }
  {
    // The enclosing braces end the scope of these variables before done, because a goto may not
    // jump past an initialization into its scope.
    const auto *codes = reinterpret_cast<const DWORD *>(trays.bytes);
    const TrayLists candidates{lists, lists ? lists + count : nullptr, lists ? lists + 2 * count : nullptr};
    DWORD masks[3] = {0, 0, 0};
    BYTE func = 0;
    for (DWORD i = 0; i < count; ++i) {
      SetItem(context, BidiMapTrayToInstalledItem(codes[i]), 1);
      if (!details.word) continue;
      ApplyTrayDetails(context, codes[i], reinterpret_cast<const DWORD *>(paper.bytes)[i],
                       reinterpret_cast<const DWORD *>(media.bytes)[i],
                       reinterpret_cast<const DWORD *>(attributes.bytes)[i], i, candidates, masks, &func);
    }
    if (details.word) {
      // Called even when a list has no candidate, in which case the fallback tray is stored. The
      // function flags set below tell the two cases apart.
      BidiChooseCoverTray(candidates.cover, count, context);
      BidiChooseMarkTray(candidates.mark, count, context);
      BidiChooseReverseCoverTray(candidates.reverse, count, context);
      if (AnyCandidate(candidates.cover, count)) func |= kFuncCover;
      if (AnyCandidate(candidates.mark, count)) func |= kFuncMark;
      if (AnyCandidate(candidates.reverse, count)) func |= kFuncReverse;
      for (int k = 0; k < 3; ++k) {
        if (masks[k]) func |= kFuncChapter[k];
        // Empty masks are written too, so that bits from an earlier answer do not stay behind.
        ItemSetValue(context, WORD(kItemChapterSep1 + k), masks[k]);
      }
      DmSetBidiFunc(context, func);
    }
  }
done:
  // Reached from every stage: blocks that were never read still hold null bytes, which
  // BidiBlockFree skips.
  if (lists) GlobalFree(lists);
  BidiBlockFree(&trays);
  BidiBlockFree(&paper);
  BidiBlockFree(&media);
  BidiBlockFree(&attributes);
  return result;
}
