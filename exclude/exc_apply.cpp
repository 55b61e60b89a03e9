// Applying one "@PJL SET" line to the handle's slots and to the context:
// actions, option values, data-file values, the rules of changed items, and
// the revalidation that follows a change.
#include "data/command_tables.h"
#include "exclude/exc_handle.h"
#include "model/model_queries.h"
#include "model/resolution_fallback.h"
#include "model/rule_walker.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/command_values.h"
#include "settings/command_vocabulary.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

constexpr DWORD kDmPrintQualityField = 0x400;

// Slots 743 and 744 have no entry in the item store, so this test stands before the store calls on
// an item number that may reach them.
bool Real(DWORD item) { return item >= 1 && item <= kExcLastRealItem; }

// An item without a keyword in the model has no rules, and the call then does nothing.
void RunItemRules(DriverContext *context, WORD item) {
  if (const MdImKeyword *keyword = MdFindKeyword(item, context)) MdRunRules(keyword, context);
}

// The option value through the binding table, while slot 744 holds a
// binding kind; else the value itself.
LONG BindingValue(const ExcHandle *h, LONG value) {
  if (!ExcSlotSet(h, kExcSlots)) return value;
  const LONG kind = ExcSlotValue(h, kExcSlots);
  const CmdKindBaseTable table = CmdGetBindingTable();
  for (int64_t i = 0; i < table.count; ++i) {
    if (table.rows[i].kind != kind) continue;
    // Values 1 to 3 are positions already; larger ones fold by threes. Value 5 gives (5 - 1) % 3 +
    // 1 = 2, so the result is base + 1.
    const LONG position = value >= 1 && value <= 3 ? value : (value - 1) % 3 + 1;  // 1 top, 2 right, 3 left
    return table.rows[i].base + position - 1;
  }
  return value;
}

void ApplyOption(ExcHandle *h, const CmdSettingRow *row, const CmdOptionRow *option, int mode, int *result) {
  // The actions go before the row's own item, so that when both touch the same item the option's
  // value is the one that stays.
  for (const CmdCondTerm *t = option->actions; t; t = t->next) CmdApplyValue(h, t->item, t->value, mode);
  const DWORD item = DWORD(row->item);
  // The slot is marked even though nothing is written to the store, because CmdRowEnabled and
  // CmdBuildLines pass over unmarked slots.
  if (option->flags & kCmdOptionOff) {
    // The switching-off option leaves the item as the actions made it.
    ExcSlotMark(h, item, Real(item) ? LONG(ItemGetValue(h->context, WORD(item))) : ExcSlotValue(h, item));
    return;
  }
  const LONG value = LONG(option->value);
  if ((row->flags & kCmdSettingSpecial) && (row->flags & kCmdSettingPunch)) {
    // Result 3 makes CmdUpdateBlock call CmdSyncPunchType between the revalidation and the
    // refresh.
    CmdApplyValue(h, item, CmdPunchTypeFor(h, value), mode);
    *result = 3;
  } else if ((row->flags & kCmdSettingSpecial) && (row->flags & kCmdSettingPunchHole)) {
    // Result 2 makes CmdUpdateBlock skip both revalidation and refresh, so the slots stay as this
    // line left them.
    CmdApplyValue(h, item, CmdPunchHoleValue(h, row, option, mode), mode);
    *result = 2;
  } else if ((row->flags & kCmdSettingSpecial) && (row->flags & kCmdSettingBinding)) {
    CmdApplyValue(h, item, BindingValue(h, value), mode);
  } else {
    CmdApplyValue(h, item, value, mode);
  }
}

}  // namespace

// Items count from 1 and the arrays from 0. Item 0, an item past 744 and a null handle all read as
// not set.
bool ExcSlotSet(const ExcHandle *h, DWORD item) {
  return h && h->setFlags && item >= 1 && item <= DWORD(kExcSlots) && h->setFlags[item - 1];
}

// Zero is also what an unset or out-of-range slot gives, so a caller that must tell them apart
// asks ExcSlotSet first.
LONG ExcSlotValue(const ExcHandle *h, DWORD item) {
  return h && h->values && item >= 1 && item <= DWORD(kExcSlots) ? h->values[item - 1] : 0;
}

// Only setFlags is tested before both arrays are written; ExcGetExclusive issues a handle only
// when it has both.
void ExcSlotMark(ExcHandle *h, DWORD item, LONG value) {
  if (!h || !h->setFlags || item < 1 || item > DWORD(kExcSlots)) return;
  h->setFlags[item - 1] = 1;
  h->values[item - 1] = value;
}

// Only the presence of the slots counts here, not their values: the row's own slot and that of
// each listed term must be set. A row without an item is enabled by its special flag alone.
int CmdRowEnabled(const ExcHandle *h, const CmdSettingRow *row) {
  if (!h || !row) return 0;
  if (row->item == 0) return (row->flags & kCmdSettingSpecial) ? 1 : 0;
  if (!ExcSlotSet(h, DWORD(row->item))) return 0;
  for (const CmdCondTerm *t = row->rowList; t; t = t->next)
    if (!ExcSlotSet(h, t->item)) return 0;
  return 1;
}

void CmdApplyValue(ExcHandle *h, DWORD item, LONG value, int mode) {
  if (item == 0 || item > DWORD(kExcSlots)) return;
  // Mode 0 stores without rules or refresh, which lets a whole base block load line by line before
  // CmdUpdateBlock revalidates it once.
  if (mode == 0) {
    ExcSlotMark(h, item, value);
    if (Real(item)) ItemSetValue(h->context, WORD(item), ULONG_PTR(value));
    return;
  }
  // An unchanged value stops here, which spares the store write, the rules and the refresh.
  if (ExcSlotSet(h, item) && ExcSlotValue(h, item) == value) return;
  ExcSlotMark(h, item, value);
  if (!Real(item)) return;
  ItemSetValue(h->context, WORD(item), ULONG_PTR(value));
  RunItemRules(h->context, WORD(item));
  // The rules may have changed other items, and the store may hold this one differently from the
  // value passed in, so the set slots are read back from the context.
  CmdRefreshValues(h, false);
}

// Only slots already set are read back, so a refresh never makes an item count as set. The loop
// ends at 742 because the last two slots have nothing in the store to read.
void CmdRefreshValues(ExcHandle *h, bool punchStep) {
  for (DWORD item = 1; item <= kExcLastRealItem; ++item)
    if (h->setFlags[item - 1]) h->values[item - 1] = LONG(ItemGetValue(h->context, WORD(item)));
  if (punchStep) CmdHoleFromPunch(h);
}

int CmdApplyLine(ExcHandle *h, const CmdSettingRow *row, const char *name, const char *valueText, int mode) {
  if (!h || !row || !valueText) return 0;
  // The row's terms are applied before the value text is looked at, so they hold even when the
  // word then matches no option. WriteOptionRow later checks the same terms.
  for (const CmdCondTerm *t = row->rowList; t; t = t->next) CmdApplyValue(h, t->item, t->value, mode);
  const DWORD item = DWORD(row->item);
  int result = 0;
  if (row->flags & kCmdSettingDataFile) {
    // Text values are only read back (printer values), never written here.
    const MdImKeyword *node = CmdFindKeywordNode(h->context, WORD(item), WORD(row->subId));
    if (!node || !Real(item) || row->kind == kCmdKindText) return 0;
    const LONG_PTR parsed = CmdParseKeywordValue(h->context, node, DWORD(row->kind), valueText);
    // A number outside the keyword's range is refused, as the model's checks
    // refuse it; stored, it would wrap to whatever the item's width leaves.
    // The item keeps its value, which the change list then offers.
    const MdImNumeric *range = row->kind == kCmdKindNumber ? MdNumericOfNode(node) : nullptr;
    if (!range || MdNumericInRange(range, LONG(parsed))) ItemSetByOptionId(h->context, WORD(item), ULONG_PTR(parsed));
    // The slot takes what the store holds after the write, not the parsed option id;
    // WriteDataFileRow turns it back into an id for word rows.
    const LONG now = LONG(ItemGetValue(h->context, WORD(item)));
    const bool changed = !ExcSlotSet(h, item) || ExcSlotValue(h, item) != now;
    ExcSlotMark(h, item, now);
    // No refresh follows the rules here. The result stays 0, so CmdUpdateBlock brings the other
    // slots up to date.
    if (mode == 1 && changed) MdRunRules(node, h->context);
  } else if (item != 0 && (row->kind == kCmdKindWord || row->kind == kCmdKindTwoWords)) {
    if (const CmdOptionRow *option = CmdFindOption(h->context, row, name, valueText))
      ApplyOption(h, row, option, mode, &result);
  } else if (item != 0) {
    CmdApplyValue(h, item, CmdParseRowValue(h->context, row, valueText), mode);
  }
  return result;
}

void CmdRevalidate(DriverContext *context) {
  if (!context || !context->settings) return;
  // Any nonzero 16-bit pattern counts as a fallback quality, a negative one included; zero keeps
  // the present quality.
  const SHORT fallback = ResolutionFallback(context, 0);
  if (WORD(fallback) != 0) {
    ItemSetValue(context, dmi::PrintQuality, ULONG_PTR(WORD(fallback)));
    reinterpret_cast<DEVMODEW *>(context->settings)->dmFields |= kDmPrintQualityField;
  }
  // This runs after the quality is settled, since the resolution is taken from it.
  DmSyncResolutionFromQuality(context->settings, context);
  DmApplyPaperSize(DWORD(ItemGetValue(context, dmi::PaperSize)), dmi::PaperSize, context, context->settings);
  DmApplyOutPaperSize(DWORD(ItemGetValue(context, dmi::OutPaperSize)), dmi::OutPaperSize, context,
                      context->settings);
  // The rules run last so that they see the final quality and paper sizes.
  ItemRunAllRules(context);
}
