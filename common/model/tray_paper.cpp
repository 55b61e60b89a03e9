// The cached item getters of the condition predicates, the tray table and
// the questions every paper-path predicate asks: does a source hold a paper,
// in which feed direction, and is the printed sheet landscape.
#include "model/tray_paper.h"

#include <initializer_list>

#include "data/item_descriptor.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

// Item id of each cache slot, in the order of CondItem.
constexpr WORD kCondItemIds[kCondItemCount] = {
    7,     13,    125,   123,   63,    121,   62,    120,   56,    92,    58,    94,
    10021, 10022, 10018,
    10175, 10176, 10177, 10178, 10200, 10180, 10181, 10202, 10203, 10204,
    10143, 10144, 10145, 10146, 10168, 10148, 10149, 10170, 10171, 10172,
    10239, 10240, 10241, 10242, 10264, 10244, 10245, 10266, 10267,
    10058, 10074, 10075, 10076, 10077, 10050, 10078, 10079, 10080, 10081,
    10102, 10098, 10099, 10100, 10101,
    10060, 10061, 10059,
    10083, 10090, 10091, 10092, 10093,
    10103, 10084, 10094, 10095, 10096, 10097,
    10082, 10086, 10087, 10088, 10089,
    10104, 10105,
};
static_assert(kCondItemCount <= int(sizeof(WorkArea::condDescriptors) / sizeof(void *)),
              "one descriptor slot per cached item");

// A tray: its paper, orientation and lock items (no lock: kCondNoItem).
struct Tray {
  CondItem paper;
  CondItem orient;
  CondItem lock;
};

constexpr Tray kTray1{kCondTray1Paper, kCondTray1Orient, kCondTray1Lock};
constexpr Tray kTray2{kCondTray2Paper, kCondTray2Orient, kCondTray2Lock};
constexpr Tray kTray3{kCondTray3Paper, kCondTray3Orient, kCondTray3Lock};
constexpr Tray kTray4{kCondTray4Paper, kCondTray4Orient, kCondTray4Lock};
constexpr Tray kTrayLct{kCondTrayLctPaper, kCondTrayLctOrient, kCondTrayLctLock};  // tray 5 too
constexpr Tray kTray6{kCondTray6Paper, kCondTray6Orient, kCondTray6Lock};
constexpr Tray kTray7{kCondTray7Paper, kCondTray7Orient, kCondTray7Lock};
constexpr Tray kTrayManual{kCondTrayManualPaper, kCondTrayManualOrient, kCondTrayManualLock};
constexpr Tray kTrayMulti{kCondTrayMultiPaper, kCondTrayMultiOrient, kCondTrayMultiLock};
constexpr Tray kTrayExt1{kCondTrayExt1Paper, kCondTrayExt1Orient, kCondNoItem};

// The single tray a source code names; null for automatic selection, an
// absent bypass tray and unknown codes. The cover feeder counts only where
// the caller allows it.
const Tray *TrayOfSource(DriverContext *context, WORD source, bool coverFeeder) {
  switch (source) {
    case kSourceTray1: return &kTray1;
    case kSourceTray2: return &kTray2;
    case kSourceTray3: return &kTray3;
    case kSourceTray4: return &kTray4;
    case kSourceTray5:
    case kSourceLargeCapacity: return &kTrayLct;
    case kSourceTray6: return &kTray6;
    case kSourceTray7: return &kTray7;
    case kSourceBypass:
      if (CondCachedItem(context, kCondSourceManual)) return &kTrayManual;
      if (CondCachedItem(context, kCondSourceMulti)) return &kTrayMulti;
      return nullptr;
    case kSourceCoverFeeder: return coverFeeder ? &kTrayExt1 : nullptr;
    default: return nullptr;
  }
}

// The trays automatic selection searches, in order; the bypass trays only
// while their option is installed. The large-capacity tray counts as tray 5
// whatever its own option item says.
int AutoTrays(DriverContext *context, const Tray **out) {
  int n = 0;
  for (const Tray *t : {&kTray1, &kTray2, &kTray3, &kTray4, &kTrayLct, &kTray6, &kTray7}) out[n++] = t;
  if (CondCachedItem(context, kCondSourceMulti)) out[n++] = &kTrayMulti;
  if (CondCachedItem(context, kCondSourceManual)) out[n++] = &kTrayManual;
  return n;
}

bool Locked(DriverContext *context, const Tray &t) {
  return t.lock != kCondNoItem && CondCachedItem(context, t.lock) != 0;
}

DWORD TrayPaper(DriverContext *context, const Tray &t) { return CondCachedItem(context, t.paper); }
DWORD TrayOrient(DriverContext *context, const Tray &t) { return CondCachedItem(context, t.orient); }

// Does the tray, or automatic selection over unlocked trays, hold the paper
// (with the orientation when one is asked)?
BOOL SourceHolds(DriverContext *context, WORD source, DWORD paper, const DWORD *orientation) {
  auto holds = [&](const Tray &t) {
    return TrayPaper(context, t) == paper && (!orientation || TrayOrient(context, t) == *orientation);
  };
  if (source == kSourceAuto) {
    const Tray *trays[9];
    int n = AutoTrays(context, trays);
    for (int i = 0; i < n; ++i) {
      if (!Locked(context, *trays[i]) && holds(*trays[i])) return TRUE;
    }
    return FALSE;
  }
  const Tray *t = TrayOfSource(context, source, false);
  return t && holds(*t) ? TRUE : FALSE;
}

WORD FeedBits(DriverContext *context, const Tray &t, DWORD paper) {
  if (TrayPaper(context, t) != paper) return 0;
  DWORD o = TrayOrient(context, t);
  return o == 0 ? 1 : o == 1 ? 2 : 0;
}

}  // namespace

WORD CondItemId(CondItem which) { return which >= 0 && which < kCondItemCount ? kCondItemIds[which] : 0; }

DWORD CondCachedItem(DriverContext *context, CondItem which) {
  if (!context || which < 0 || which >= kCondItemCount) return 0;
  if (!context->work) return DWORD(ItemGetValue(context, kCondItemIds[which]));
  ItemRuntimeDescriptor *&slot = context->work->condDescriptors[which];
  if (!slot) return DWORD(ItemGetValue(context, kCondItemIds[which], &slot));
  return DWORD(ItemReadValue(context, slot));
}

DWORD CondSelectedSource(DriverContext *context) { return CondCachedItem(context, kCondDefaultSource); }

int CondPrintPaperOrient(DriverContext *context) {
  bool portrait = CondCachedItem(context, kCondOrientation) == 1;
  if (CondCachedItem(context, kCondFuncSelectNup) == 1) {
    WORD nup = WORD(CondCachedItem(context, kCondNUPType));
    // The n-up layouts that turn the sheet.
    if ((nup >= 1 && nup <= 18) || nup == 129 || nup == 130 || (nup >= 161 && nup <= 164)) return portrait ? 1 : 0;
  }
  // Booklet layouts turn the sheet too.
  if (CondCachedItem(context, kCondFuncSelectDuplex) == 1 && CondCachedItem(context, kCondDuplexType) > 16) {
    return portrait ? 1 : 0;
  }
  return portrait ? 0 : 1;
}

BOOL CondTrayHoldsPaper(DriverContext *context, WORD source, DWORD paper, DWORD orientation) {
  return SourceHolds(context, source, paper, &orientation);
}

BOOL CondTrayMatches(DriverContext *context, WORD source, DWORD paper) {
  return SourceHolds(context, source, paper, nullptr);
}

WORD CondTrayPaperFlags(DriverContext *context, DWORD paper) {
  WORD source = WORD(CondSelectedSource(context));
  if (source == kSourceAuto) {
    const Tray *trays[9];
    int n = AutoTrays(context, trays);
    WORD bits = 0;
    for (int i = 0; i < n; ++i) {
      if (!Locked(context, *trays[i])) bits |= FeedBits(context, *trays[i], paper);
    }
    return bits;
  }
  // The selected tray itself answers whatever its lock says.
  const Tray *t = TrayOfSource(context, source, false);
  return t ? FeedBits(context, *t, paper) : 0;
}

void CondTrayPaperAndOrient(DriverContext *context, WORD source, DWORD *paper, DWORD *orientation) {
  const Tray *t = TrayOfSource(context, source, true);
  if (!t) return;
  if (paper) *paper = TrayPaper(context, *t);
  if (orientation) *orientation = TrayOrient(context, *t);
}

BOOL CondSelectedSourceHolds(DriverContext *context, DWORD paper, DWORD orientation) {
  return CondTrayHoldsPaper(context, WORD(CondSelectedSource(context)), paper, orientation);
}

// Automatic selection searches every tray on this model, so the main source
// is the selected one.
BOOL CondMainSourceHolds(DriverContext *context, DWORD paper, DWORD orientation) {
  return CondSelectedSourceHolds(context, paper, orientation);
}
