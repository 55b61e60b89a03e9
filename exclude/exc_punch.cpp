// Punch positions and hole kinds: the punch type of the item store joins a
// hole kind (the handle's virtual slot 743) and a position (top, right,
// left) into one value.
#include <initializer_list>

#include "data/command_tables.h"
#include "exclude/exc_handle.h"
#include "model/finisher.h"
#include "settings/item_store.h"
#include "settings/option_values.h"

namespace {

// Converts between a hole kind and the combined punch type through the rows of
// CmdGetPunchHoleTable, each pairing a kind with a base value. The base itself is the top
// position, base + 1 right and base + 2 left. CmdPunchTypeFor joins the two and CmdHoleKindOf
// takes them apart; the functions after them use both to keep the punch type and slot 743 in step.
constexpr WORD kItemFuncSelectPunch = 62;  // qdmFuncSelectPunch

bool In(LONG v, std::initializer_list<LONG> set) {
  for (LONG s : set)
    if (s == v) return true;
  return false;
}

// 1 for a right position, 2 for a left one, 0 for top.
LONG PositionOffset(LONG v) {
  if (In(v, {2, 18, 34, 50, 68})) return 1;
  if (In(v, {3, 19, 35, 51, 66, 69})) return 2;
  return 0;
}

}  // namespace

// With a row of base 17 for the held kind, position value 3 gives 17 + 2 = 19. Zero, an unset hole
// slot or a kind without a row leaves v as it is.
LONG CmdPunchTypeFor(const ExcHandle *h, LONG v) {
  if (v == 0 || !ExcSlotSet(h, kExcPunchHoleSlot)) return v;
  const LONG k = ExcSlotValue(h, kExcPunchHoleSlot);
  if (k == 6) return 66;
  const CmdKindBaseTable table = CmdGetPunchHoleTable();
  for (int64_t i = 0; i < table.count; ++i)
    if (table.rows[i].kind == k) return table.rows[i].base + PositionOffset(v);
  return v;
}

// Undoes the position offset first, so 19 is looked up as base 17. Without a matching row the held
// kind is the answer.
LONG CmdHoleKindOf(const ExcHandle *h, LONG t) {
  LONG rest = t;
  if (In(t, {2, 18, 34, 50, 68})) {
    rest = t - 1;
  } else if (In(t, {3, 19, 35, 51, 69})) {
    rest = t - 2;
  }
  const CmdKindBaseTable table = CmdGetPunchHoleTable();
  for (int64_t i = 0; i < table.count; ++i) {
    if (table.rows[i].base != rest) continue;
    const LONG kind = table.rows[i].kind;
    const LONG held = ExcSlotValue(h, kExcPunchHoleSlot);
    if (kind == 1 && ExcSlotSet(h, kExcPunchHoleSlot) && (held == 2 || held == 3)) return 2;
    return kind;
  }
  return ExcSlotValue(h, kExcPunchHoleSlot);
}

// An option whose condition fails is replaced by the first option of the row whose condition
// holds; if none does, its own value stays.
LONG CmdPunchHoleValue(ExcHandle *h, const CmdSettingRow *row, const CmdOptionRow *option, int mode) {
  LONG v = LONG(option->value);
  if (!CmdCondHolds(h->context, option->condition) && row->options) {
    for (int64_t i = 0; i < row->options->count; ++i) {
      if (!CmdCondHolds(h->context, row->options->rows[i].condition)) continue;
      v = LONG(row->options->rows[i].value);
      break;
    }
  }
  if (ExcSlotSet(h, kItemPunchType)) {
    // The hole slot must be applied first, because CmdPunchTypeFor reads the kind from it.
    CmdApplyValue(h, kExcPunchHoleSlot, v, mode);
    CmdApplyValue(h, kItemPunchType, CmdPunchTypeFor(h, ExcSlotValue(h, kItemPunchType)), mode);
  }
  return v;
}

void CmdSyncPunchType(ExcHandle *h) {
  if (!ExcSlotSet(h, kExcPunchHoleSlot)) return;
  const LONG current = LONG(ItemGetValue(h->context, kItemPunchType));
  // When the kinds already agree nothing is written, which keeps the stored position and the
  // function switch.
  if (CmdHoleKindOf(h, current) == ExcSlotValue(h, kExcPunchHoleSlot)) return;
  ItemSetValue(h->context, kItemPunchType, ULONG_PTR(CmdPunchTypeFor(h, current)));
  ItemSetValue(h->context, kItemFuncSelectPunch, 0);
}

void CmdHoleFromPunch(ExcHandle *h) {
  if (ExcSlotSet(h, kItemPunchType) && ExcSlotSet(h, kExcPunchHoleSlot))
    ExcSlotMark(h, kExcPunchHoleSlot, CmdHoleKindOf(h, ExcSlotValue(h, kItemPunchType)));
}

// The port condition is tested first and wins when both hold; 2 means neither holds.
int CmdForceFeedIndex(DriverContext *context) {
  if (CondForceFeedPort(context)) return 0;
  return CondForceFeedLand(context) ? 1 : 2;
}

int CmdForceFeedWord(DriverContext *context, int index) { return index == CmdForceFeedIndex(context) ? 1 : 0; }
