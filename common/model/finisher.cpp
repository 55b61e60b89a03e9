// The finisher engine: every unit's answers from its row of data, the
// effective output paper, the feed flags of the selected source and the
// orientation of the printed sheet.
#include "model/finisher.h"

#include "model/finisher_units.h"
#include "model/tray_paper.h"
#include "settings/item_rules.h"

namespace {

// What every position rule looks at: the output paper a, the feed flags P
// and L of the selected source for it, and the sheet orientation S.
struct Feed {
  DWORD a;
  // P and L are bits 0 and 1 of the tray flags and may both be set; S is true when the sheet
  // orientation is 1.
  bool P, L, S;
};

Feed ReadFeed(DriverContext *context) {
  Feed f{};
  // The paper must be read first, because the source's flags are asked for that paper.
  f.a = OutPaperEffectiveSize(context);
  WORD bits = CondTrayPaperFlags(context, f.a);
  f.P = bits & 1;
  f.L = bits & 2;
  f.S = CondPrintPaperOrient(context) == 1;
  return f;
}

// kCondNoItem marks an empty place in a unit's row, so it answers false without a lookup.
bool On(DriverContext *context, CondItem item) { return item != kCondNoItem && CondCachedItem(context, item) != 0; }

// The list ends at the first kCondNoItem or at capacity, so an item placed after a gap is not
// seen. An empty list answers false, which leaves a unit without noPunch items unblocked.
bool AnyOn(DriverContext *context, const CondItem *items, int capacity) {
  for (int i = 0; i < capacity && items[i] != kCondNoItem; ++i) {
    if (On(context, items[i])) return true;
  }
  return false;
}

// Takes the capacity from the array itself, so a completely filled list needs no kCondNoItem at
// its end.
template <int N>
bool AnyOn(DriverContext *context, const CondItem (&items)[N]) {
  return AnyOn(context, items, N);
}

// The top-edge and side-edge rules, with an extra condition on the P arm.
bool Top(const Feed &f, bool pArm = true) { return (f.P && pArm && !f.S) || (f.L && f.S); }
// Side is Top with S reversed. With only P set and S false, Top holds and Side does not; with both
// P and L set, both hold whatever S is. A false pArm closes the P arm only, so L can still allow
// the position.
bool Side(const Feed &f, bool pArm = true) { return (f.P && pArm && f.S) || (f.L && !f.S); }

// A paper in the unit's main list passes at once. Only A5 and Statement can be added to it, each
// by its own field of the row.
bool Extended(DriverContext *context, const FinUnitRow &u, DWORD a) {
  if (FinPaperIn(u.sizes, a)) return true;
  if (a == kPaperA5 && u.extensionA5) return true;
  if (a != kPaperStatement) return false;
  switch (u.extensionStatement) {
    case kStatementAlways: return true;
    case kStatementInstalled: return AnyOn(context, u.installed);
    case kStatementItems: return AnyOn(context, u.statementItems);
    default: return false;
  }
}

// The first variant with an item on decides alone, and later ones are not consulted, so their
// order in the row matters. Code 17 is allowed when bit 17 of the mask is set, and codes from 64
// up are refused before the shift. With no variant on, every code passes.
bool PunchVariantAllows(DriverContext *context, const FinUnitRow &u, BYTE code) {
  for (int i = 0; i < u.variantCount; ++i) {
    const FinPunchVariant &v = u.variants[i];
    if (AnyOn(context, v.items)) return code < 64 && (v.allowed >> code & 1);
  }
  return true;
}

// The top-edge and side-edge rules are shared out by code, and x limits only the P arm of 17-19
// and 33-35. Code 18 with P and S set but x false is refused, while code 2 passes.
bool PunchStandard(BYTE code, const Feed &f, bool x) {
  switch (code) {
    case 1: case 49: return Top(f);
    case 2: case 3: case 50: case 51: return Side(f);
    case 17: case 33: return Top(f, x);
    case 18: case 19: case 34: case 35: return Side(f, x);
    default: return false;
  }
}

bool PunchFin2Dom(DriverContext *context, BYTE code, const Feed &f, bool x) {
  bool n = On(context, kCondFIN4NA2);
  bool a4lt = f.a == kPaperA4 || f.a == kPaperLetter;
  // With kCondFIN4NA2 on, codes 1-3 accept the L arm for A4 and Letter only and lose the P arm for
  // B4. With it off, both arms are open and these codes follow Top and Side.
  bool lArm = !n || a4lt;
  bool pArm = !(n && f.a == kPaperB4);
  switch (code) {
    case 1: return (f.L && f.S && lArm) || (f.P && !f.S && pArm);
    case 2: case 3: return (f.L && !f.S && lArm) || (f.P && f.S && pArm);
    case 17: return (f.L && f.S && a4lt) || (f.P && !f.S && x);
    case 18: case 19: return (f.L && !f.S && a4lt) || (f.P && f.S && x);
    // Codes 33-35 tie each arm to one size: A4 through L, A3 through P, and the latter only when x
    // holds.
    case 33: return (f.L && f.S && f.a == kPaperA4) || (f.P && !f.S && f.a == kPaperA3 && x);
    case 34: case 35: return (f.L && !f.S && f.a == kPaperA4) || (f.P && f.S && f.a == kPaperA3 && x);
    case 49: return Top(f);
    case 50: case 51: return Side(f);
    default: return false;
  }
}

bool PunchTypeSupport(DriverContext *context, const FinUnitRow &u) {
  // Any noPunch item overrules an installed unit, and these checks come before the paper and feed
  // are read.
  if (u.punch == kPunchNone || AnyOn(context, u.noPunch) || !AnyOn(context, u.installed)) return false;
  Feed f = ReadFeed(context);
  if (!Extended(context, u, f.a) || (!f.P && !f.L)) return false;
  BYTE code = BYTE(CondCachedItem(context, kCondPunchType));
  if (!PunchVariantAllows(context, u, code)) return false;
  // x is true for papers outside the exclusion list, so an excluded paper closes the P arm
  // wherever x is passed on.
  bool x = !FinPaperIn(u.exclusion, f.a);
  switch (u.punch) {
    case kPunchStandard: return PunchStandard(code, f, x);
    case kPunchFin2250:
      // Differs from the standard rule only in refusing A4 through the L arm: A4 with L and S set
      // and P clear fails here but would pass Top.
      if (code == 49) return (f.L && f.S && f.a != kPaperA4) || (f.P && !f.S);
      if (code == 50 || code == 51) return (f.L && !f.S && f.a != kPaperA4) || (f.P && f.S);
      return PunchStandard(code, f, x);
    case kPunchFin4Dom:
      if (code == 1 || code == 49) return Top(f);
      if (code == 17 || code == 33) return Top(f, x);
      // Every code left takes the side rule without x, so an excluded paper does not limit 18 or
      // 34 here as it does in PunchStandard.
      return Side(f);
    case kPunchFin2Dom: return PunchFin2Dom(context, code, f, x);
    default: return false;
  }
}

bool Holds(DriverContext *context, DWORD a, DWORD orientation) {
  return CondSelectedSourceHolds(context, a, orientation) != FALSE;
}

// FinBF11's own set items.
bool BF11Set(DriverContext *context, FinRole role) {
  if (!AnyOn(context, kFinUnits[kFinBF11].installed)) return false;
  DWORD a = OutPaperEffectiveSize(context);
  bool a4lt = a == kPaperA4 || a == kPaperLetter;
  switch (role) {
    case kFinPortSet: return FinPaperIn(kFinPortraitOnlySizes, a) && Holds(context, a, 0);
    case kFinLandSet: return (a4lt || a == kPaperB5) && Holds(context, a, 1);
    case kFinA4LTSet: return a4lt && Holds(context, a, 0);
    case kFinMiddleSet:
      // Legal is refused before the lists are looked at, so its presence in the portrait-only list
      // could not let it through.
      return a != kPaperLegal && (a4lt || FinPaperIn(kFinPortraitOnlySizes, a)) && Holds(context, a, 0);
    default: return false;
  }
}

bool BF11StapleTypeSupport(DriverContext *context) {
  if (!AnyOn(context, kFinUnits[kFinBF11].installed)) return false;
  bool s = CondPrintPaperOrient(context) == 1;
  switch (CondCachedItem(context, kCondStapleType) & 0xFFFF) {
    case 33: case 34:
      return BF11Set(context, kFinPortSet) || BF11Set(context, kFinLandSet) || BF11Set(context, kFinA4LTSet);
    // The portrait set plays the part of P and the landscape set that of L, which gives the shape
    // of Top; the next case is the shape of Side.
    case 65: return (BF11Set(context, kFinPortSet) && !s) || (BF11Set(context, kFinLandSet) && s);
    case 66: case 67: return (BF11Set(context, kFinPortSet) && s) || (BF11Set(context, kFinLandSet) && !s);
    case 68: return BF11Set(context, kFinMiddleSet);
    default: return false;
  }
}

bool StapleTypeSupport(DriverContext *context, const FinUnitRow &u) {
  if (!AnyOn(context, u.installed)) return false;
  Feed f = ReadFeed(context);
  // Stapling uses the main size list alone; the A5 and Statement additions of Extended do not
  // count here.
  if (!FinPaperIn(u.sizes, f.a) || (!f.P && !f.L)) return false;
  WORD code = WORD(CondCachedItem(context, kCondStapleType));
  for (int i = 0; i < u.stapleCount; ++i) {
    const FinStapleCell &c = u.staples[i];
    // The first cell with the code decides, even when it refuses, so a second cell for the same
    // code would not be reached. A code without a cell is unsupported.
    if (c.code != code) continue;
    if (c.needsFinBF && !On(context, kCondFinBF)) return false;
    // A refused paper loses only the P arm: under kStapleLOrP it still passes when L is set.
    bool pArm = !FinPaperIn(c.pArmRefused, f.a);
    switch (c.rule) {
      case kStapleTrue: return true;
      case kStapleTop: return Top(f, pArm);
      case kStapleSide: return Side(f, pArm);
      case kStapleLOrP: return f.L || (f.P && pArm);
      case kStapleP: return f.P && pArm;
    }
  }
  return false;
}

bool Answer(DriverContext *context, FinUnit unit, FinRole role) {
  const FinUnitRow &u = kFinUnits[unit];
  if (unit == kFinBF11) {
    switch (role) {
      case kFinStapleSupportSize: {
        DWORD a = OutPaperEffectiveSize(context);
        // B5 counts only when the selected source holds it in orientation 1, the same test the
        // landscape set makes.
        return FinPaperIn(u.sizes, a) || (a == kPaperB5 && Holds(context, a, 1));
      }
      case kFinStapleTypeSupport: return BF11StapleTypeSupport(context);
      // The punch roles end here too and get false, since BF11Set has no case for them.
      default: return BF11Set(context, role);
    }
  }
  switch (role) {
    case kFinPortSet: {
      if (!AnyOn(context, u.installed)) return false;
      DWORD a = OutPaperEffectiveSize(context);
      return Extended(context, u, a) && !FinPaperIn(u.portSetRefused, a) && Holds(context, a, 0);
    }
    case kFinLandSet: {
      if (!AnyOn(context, u.installed)) return false;
      DWORD a = OutPaperEffectiveSize(context);
      return Extended(context, u, a) && !FinPaperIn(kFinPortraitOnlySizes, a) && Holds(context, a, 1);
    }
    case kFinStapleSupportSize: return FinPaperIn(u.sizes, OutPaperEffectiveSize(context));
    case kFinPunchSupportSize: return Extended(context, u, OutPaperEffectiveSize(context));
    // True for any paper outside the exclusion list, even one the unit's size list lacks; neither
    // that list nor installation is checked.
    case kFinNAEUPunchSupportSize: return !FinPaperIn(u.exclusion, OutPaperEffectiveSize(context));
    case kFinPunchTypeSupport: return PunchTypeSupport(context, u);
    case kFinStapleTypeSupport: return StapleTypeSupport(context, u);
    default: return false;
  }
}

// A side-edge position reverses the answer: with s true, the top edge gives landscape and the side
// edge portrait.
WORD Turned(bool s, bool sideEdge) { return (s != sideEdge) ? kFeedLandscape : kFeedPortrait; }

// Fin50 and FinOspry: the punch position decides first, then the staple.
WORD FeedFin50Ospry(DriverContext *context, FinUnit unit, DWORD a, bool s) {
  const FinUnitRow &u = kFinUnits[unit];
  if (!Extended(context, u, a)) return kFeedNone;
  if (!AnyOn(context, u.noPunch) && CondCachedItem(context, kCondFuncSelectPunch)) {
    switch (CondCachedItem(context, kCondPunchType) & 0xFF) {
      case 1: case 17: case 33: case 49: return Turned(s, false);
      case 2: case 3: case 18: case 19: case 34: case 35: case 50: case 51: return Turned(s, true);
      // A punch code without a known position falls through, leaving the staple settings to
      // decide.
      default: break;
    }
  }
  if (!CondCachedItem(context, kCondFuncSelectStaple)) return kFeedEither;
  switch (CondCachedItem(context, kCondStapleType) & 0xFFFF) {
    case 33: case 65: return Turned(s, false);
    case 34: case 66: case 67: return Turned(s, true);
    case 49: case 50: return kFeedEither;
    // Code 68 is the one place where the two units differ.
    case 68: return unit == kFinOspry ? kFeedPortrait : kFeedNone;
    default: return kFeedNone;
  }
}

}  // namespace

BOOL CondUnitInstalled(DriverContext *context, FinUnit unit) {
  return unit >= 0 && unit < kFinUnitCount && AnyOn(context, kFinUnits[unit].installed);
}

BOOL CondUnitSizeListHas(DriverContext *context, FinUnit unit, DWORD paper, BOOL withExtension) {
  if (unit < 0 || unit >= kFinUnitCount) return FALSE;
  const FinUnitRow &u = kFinUnits[unit];
  return withExtension ? Extended(context, u, paper) : FinPaperIn(u.sizes, paper);
}

BOOL CondUnitExclusionListMisses(DriverContext *context, FinUnit unit, DWORD paper) {
  // An out-of-range unit answers FALSE, not TRUE, although no list holds the paper.
  return unit >= 0 && unit < kFinUnitCount && !FinPaperIn(kFinUnits[unit].exclusion, paper);
}

BOOL CondIsPortraitOnlySize(DriverContext *context, DWORD paper) { return FinPaperIn(kFinPortraitOnlySizes, paper); }

DWORD CondFinisher(DriverContext *context, FinUnit unit, FinRole role) {
  // The range checks must come before Answer, which indexes kFinUnits with the unit unchecked.
  if (!context || unit < 0 || unit >= kFinUnitCount || role < 0 || role >= kFinRoleCount) return 0;
  return Answer(context, unit, role) ? 1 : 0;
}

WORD CondFinisherFeedDirection(DriverContext *context) {
  bool s = CondPrintPaperOrient(context) == 1;
  DWORD a = OutPaperEffectiveSize(context);
  // Units are tried in a fixed order, and the first one installed decides even when its answer is
  // kFeedNone; later units are not asked.
  if (CondUnitInstalled(context, kFinBF11)) {
    if (!FinPaperIn(kFinUnits[kFinBF11].sizes, a)) return kFeedNone;
    if (!CondCachedItem(context, kCondFuncSelectStaple)) return kFeedEither;
    switch (CondCachedItem(context, kCondStapleType) & 0xFFFF) {
      case 33: case 34: return kFeedEither;
      case 65: return Turned(s, false);
      case 66: case 67: return Turned(s, true);
      case 68: return kFeedPortrait;
      default: return kFeedNone;
    }
  }
  if (CondUnitInstalled(context, kFinTolva)) {
    // Only the main size list is used here, while the Fin50 and FinOspry path also accepts the
    // extension sizes.
    if (!FinPaperIn(kFinUnits[kFinTolva].sizes, a)) return kFeedNone;
    if (!CondCachedItem(context, kCondFuncSelectStaple)) return kFeedEither;
    switch (CondCachedItem(context, kCondStapleType) & 0xFFFF) {
      case 49: case 50: return kFeedEither;
      case 65: return Turned(s, false);
      case 66: case 67: return Turned(s, true);
      default: return kFeedNone;
    }
  }
  if (CondUnitInstalled(context, kFin50)) return FeedFin50Ospry(context, kFin50, a, s);
  if (CondUnitInstalled(context, kFinOspry)) return FeedFin50Ospry(context, kFinOspry, a, s);
  return kFeedNone;
}

// kFeedEither and kFeedNone give 0 here and in CondForceFeedLand, so two zeros mean that neither
// direction is forced.
DWORD CondForceFeedPort(DriverContext *context) { return CondFinisherFeedDirection(context) == kFeedPortrait ? 1 : 0; }
DWORD CondForceFeedLand(DriverContext *context) { return CondFinisherFeedDirection(context) == kFeedLandscape ? 1 : 0; }
