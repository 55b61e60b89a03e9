// The dispatch of the computed condition items: a table from item id to
// its predicate and the predicate's argument.
#include "model/computed_items.h"

#include "model/finisher.h"
#include "model/resolution_fallback.h"
#include "model/tray_paper.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"

namespace {

// The lowest and highest ids that have a row below. They size the dispatch table and guard the
// lookup, so a row with an id outside them needs the bounds widened first.
constexpr WORD kFirst = 743;
constexpr WORD kLast = 902;
constexpr WORD kItemFuncSelectTonerSave = 68;
constexpr WORD kItemFuncSelectCopyProtect = 79;
constexpr WORD kItemMPInputTray = 123;
constexpr WORD kItemCoverInputTray = 125;
constexpr WORD kItemBackCoverInputTray = 127;
constexpr WORD kItemReverseCoverInputTray = 408;
constexpr WORD kItemChapterTray = 1023;

using Predicate = DWORD (*)(DriverContext *, int);

struct ComputedItem {
  WORD id;
  Predicate predicate;
  // Its meaning belongs to the predicate: a packed unit and role, a paper source, an item id, a
  // paper class or a flag. Predicates with an unnamed int ignore it.
  int argument;
};

// Packs two numbers into the single argument. Finisher undoes it by division and remainder, which
// works only while the role is below kFinRoleCount.
constexpr int FinArg(FinUnit unit, FinRole role) { return int(unit) * kFinRoleCount + int(role); }

DWORD Finisher(DriverContext *c, int arg) {
  return CondFinisher(c, FinUnit(arg / kFinRoleCount), FinRole(arg % kFinRoleCount));
}
DWORD PrintPaperOrient(DriverContext *c, int) { return DWORD(CondPrintPaperOrient(c)); }
DWORD SameSize(DriverContext *c, int source) { return CondSameSize(c, WORD(source)); }
DWORD ForceFeedPort(DriverContext *c, int) { return CondForceFeedPort(c); }
DWORD ForceFeedLand(DriverContext *c, int) { return CondForceFeedLand(c); }
// Inverts the answer: a fallback minimum of 0 makes the item 1, and anything else makes it 0.
DWORD ResolutionOverCheck(DriverContext *c, int) { return ResolutionFallbackMin(c, 1) == 0 ? 1 : 0; }
DWORD SamePaper(DriverContext *c, int trayItem) { return CondSamePaperInsertTray(c, WORD(trayItem)); }
DWORD A4Fit(DriverContext *c, int) { return CondA4FitConversion(c); }
DWORD ClassIs(DriverContext *c, int paperClass) { return CondOutputPaperClassIs(c, BYTE(paperClass)); }
DWORD InTray(DriverContext *c, int landscape) { return CondOutputPaperInTray(c, landscape); }
// The administrator's locked defaults switch a function on.
DWORD LockedDefaultOn(DriverContext *c, int item) {
  // The locked value is read only while the lock defaults are active, and any nonzero value counts
  // as on.
  return LockDefaultActive(c) && ItemGetLockedValue(c, WORD(item)) != 0 ? 1 : 0;
}

// Rows of the finisher units: PortSet, LandSet, StapleSupportSize,
// PunchTypeSupport, StapleTypeSupport, PunchSupportSize and
// NAEUPunchSupportSize; 0 where a unit has no such item.
struct FinisherIds {
  FinUnit unit;
  // The position selects the role from kFinisherRoles, so both lists must keep the same order.
  WORD ids[7];
};
constexpr FinisherIds kFinisherIds[] = {
    {kFin2250, {743, 744, 745, 746, 747, 748, 749}},
    {kFinOspry, {750, 751, 752, 753, 754, 755, 756}},
    {kFinType14, {759, 760, 761, 0, 762, 0, 0}},
    {kFin50, {779, 780, 781, 782, 783, 784, 785}},
    {kFinTolva, {791, 792, 793, 0, 794, 0, 0}},
    {kFin2Dom, {795, 796, 797, 798, 799, 800, 801}},
    {kFinBF11, {807, 808, 811, 0, 812, 0, 0}},
    {kFin100, {815, 816, 817, 818, 819, 820, 821}},
    {kFinMF, {823, 824, 825, 826, 827, 828, 829}},
    {kFin50Alt, {831, 832, 833, 834, 835, 836, 837}},
    {kFin3Dom, {892, 893, 894, 0, 895, 0, 0}},
    {kFin4Dom, {896, 897, 898, 899, 900, 901, 902}},
};
constexpr FinRole kFinisherRoles[7] = {kFinPortSet,           kFinLandSet,          kFinStapleSupportSize,
                                       kFinPunchTypeSupport,  kFinStapleTypeSupport, kFinPunchSupportSize,
                                       kFinNAEUPunchSupportSize};

// Ids missing from both tables, such as 757, 851 and 854, keep an empty row and evaluate to 0.
constexpr ComputedItem kOtherItems[] = {
    {809, Finisher, FinArg(kFinBF11, kFinA4LTSet)},
    {810, Finisher, FinArg(kFinBF11, kFinMiddleSet)},
    {839, PrintPaperOrient, 0},
    {840, SameSize, kSourceAuto},
    {841, SameSize, kSourceTray1},
    {842, SameSize, kSourceTray2},
    {843, SameSize, kSourceTray3},
    {844, SameSize, kSourceTray4},
    {845, SameSize, kSourceLargeCapacity},
    {846, SameSize, kSourceBypass},
    {847, ForceFeedPort, 0},
    {848, ForceFeedLand, 0},
    {849, SameSize, kSourceTray4},  // the same predicate as 844
    {850, SameSize, kSourceTray5},
    {852, SameSize, kSourceTray6},
    {853, SameSize, kSourceTray7},
    {855, ResolutionOverCheck, 0},
    {856, SamePaper, kItemCoverInputTray},
    {857, SamePaper, kItemMPInputTray},
    {858, SamePaper, kItemBackCoverInputTray},
    {859, SamePaper, kItemChapterTray},
    {860, SamePaper, kItemReverseCoverInputTray},
    {861, A4Fit, 0},
    {862, ClassIs, 1},
    {863, ClassIs, 2},
    {864, ClassIs, 3},
    {865, InTray, 1},
    {866, InTray, 0},
    {890, LockedDefaultOn, kItemFuncSelectCopyProtect},
    {891, LockedDefaultOn, kItemFuncSelectTonerSave},
};

// The direct table from id to predicate, built once from the rows above.
struct Dispatch {
  // Zero-initialised, so a row that nobody fills has a null predicate, which CondEvaluate tests
  // for.
  ComputedItem rows[kLast - kFirst + 1] = {};
  constexpr Dispatch() {
    for (const FinisherIds &f : kFinisherIds) {
      for (int r = 0; r < 7; ++r) {
        // A 0 marks an absent item and must be skipped, as it would give index -743. Id 743 lands
        // in row 0 and 902 in row 159.
        if (f.ids[r]) rows[f.ids[r] - kFirst] = {f.ids[r], Finisher, FinArg(f.unit, kFinisherRoles[r])};
      }
    }
    // Runs second, so a row here would replace a finisher row with the same id.
    for (const ComputedItem &item : kOtherItems) rows[item.id - kFirst] = item;
  }
};
// Being constexpr, the table is filled at compile time, and an id that indexes outside it stops
// the build.
constexpr Dispatch kDispatch;

}  // namespace

DWORD CondEvaluate(DriverContext *context, DWORD itemId) {
  // Only the low 16 bits select the item.
  WORD id = WORD(itemId);
  // Must precede the subtraction below, which is a valid index only for ids within the bounds.
  if (!context || id < kFirst || id > kLast) return 0;
  const ComputedItem &row = kDispatch.rows[id - kFirst];
  // For example, 862 reads row 119 and calls ClassIs with 1.
  return row.predicate ? row.predicate(context, row.argument) : 0;
}

// Number of ids with a predicate (the tests compare it with the catalogue).
int CondPredicateCount() {
  int n = 0;
  // Counts filled rows, not table entries, so an id listed twice counts once. The tables give 72
  // finisher rows and 30 others, 102 in all.
  for (const ComputedItem &row : kDispatch.rows) n += row.predicate ? 1 : 0;
  return n;
}
