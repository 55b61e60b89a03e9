// Trials on a copy of the handle's state: whether an option would change
// another setting of the base block, and what value an item takes after a
// write and the revalidation.
#include <cstring>
#include <new>

#include "data/command_tables.h"
#include "exclude/api_shared.h"
#include "exclude/exc_handle.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "settings/command_values.h"
#include "settings/command_vocabulary.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// Tries values on the live settings and then puts everything back. CmdTryOption saves the devmode
// and the handle's slots, writes the candidate, revalidates, and compares the lines rebuilt from
// the result with the base block. CmdClampValue does a smaller trial that saves only the devmode
// and reads one item back. Every path that has written to the settings must reach the restore, or
// the trial would leak into the caller's state.
constexpr WORD kItemFuncSelectPunch = 62;  // qdmFuncSelectPunch

bool Real(DWORD item) { return item >= 1 && item <= kExcLastRealItem; }

void WriteAndMark(ExcHandle *h, DWORD item, LONG value) {
  // Items outside the real range exist only as handle slots, so they are marked but never written
  // to the store.
  if (Real(item)) ItemSetValue(h->context, WORD(item), ULONG_PTR(value));
  ExcSlotMark(h, item, value);
}

// The slots as they were before a trial.
struct SlotCopy {
  BYTE flags[kExcSlots];
  LONG values[kExcSlots];
};

// The trial line for a value without an option: the keyword's commands
// around the value text.
bool KeywordLine(ExcHandle *h, const CmdSettingRow *row, const char *valueText, ExcText *line) {
  const MdImKeyword *node = CmdFindKeywordNode(h->context, WORD(row->item), WORD(row->subId));
  const auto *pair = node ? MdPtr<const MdImPair>(node->pair) : nullptr;
  return (!pair || ExcTextAppendText(line, MdPtr<const char>(pair->first))) && ExcTextAppendText(line, valueText) &&
         (!pair || ExcTextAppendText(line, MdPtr<const char>(pair->second)));
}

}  // namespace

// Returns 1 only when the comparison leaves no change; a refused option, a failed copy or a failed
// text all give 0.
int CmdTryOption(ExcHandle *h, const CmdSettingRow *row, const CmdOptionRow *option, LONG value,
                 const char *valueText) {
  if (!h || !row || !h->base || !h->context || !h->context->settings) return 0;
  if (option && !CmdOptionAllowed(h->context, row, option)) return 0;
  auto *slots = new (std::nothrow) SlotCopy;
  BYTE *devmode = ApiSaveDevmodeCopy(h->context);
  // Nothing has been written yet at this point, so only the copies need releasing.
  if (!slots || !devmode) {
    delete slots;
    ApiRestoreDevmodeCopy(h->context, devmode, FALSE);
    return 0;
  }
  std::memcpy(slots->flags, h->setFlags, kExcSlots);
  std::memcpy(slots->values, h->values, sizeof slots->values);

  const DWORD item = DWORD(row->item);
  ExcText line, current, change;
  bool ok;
  if (option) {
    // An option flagged as off does not write its own value, but the row's terms and its actions
    // still apply. Actions come last and so override earlier writes to the same item.
    if (!(option->flags & kCmdOptionOff)) WriteAndMark(h, item, LONG(option->value));
    for (const CmdCondTerm *t = row->rowList; t; t = t->next) WriteAndMark(h, t->item, t->value);
    for (const CmdCondTerm *t = option->actions; t; t = t->next) WriteAndMark(h, t->item, t->value);
    ok = CmdAppendLine(&line, CmdOptionSettingName(row, option), option->word);
  } else {
    if (Real(item)) {
      ItemSetByOptionId(h->context, WORD(item), ULONG_PTR(value));
      // The slot takes the value read back, since the value passed in is an option id.
      ExcSlotMark(h, item, LONG(ItemGetValue(h->context, WORD(item))));
    }
    ok = KeywordLine(h, row, valueText, &line);
  }
  if ((row->flags & kCmdSettingSpecial) && (row->flags & kCmdSettingPunchHole) && ExcSlotSet(h, kItemPunchType)) {
    // The left position is tried first. If the keyword's rules change it, the top position of the
    // same hole kind is written instead.
    ItemSetValue(h->context, kItemPunchType, ULONG_PTR(CmdPunchTypeFor(h, 3)));
    const ULONG_PTR tried = ItemGetValue(h->context, kItemPunchType);
    if (const MdImKeyword *keyword = MdFindKeyword(kItemPunchType, h->context)) MdRunRules(keyword, h->context);
    if (ItemGetValue(h->context, kItemPunchType) != tried)
      ItemSetValue(h->context, kItemPunchType, ULONG_PTR(CmdPunchTypeFor(h, 1)));
  }
  CmdRevalidate(h->context);
  // Must be worked out before the refresh, which may change the slots it looks at.
  const bool keepPunch =
      ExcSlotSet(h, kExcPunchHoleSlot) && ExcSlotSet(h, kItemPunchType) && ExcSlotSet(h, kItemFuncSelectPunch);
  CmdRefreshValues(h, !keepPunch);
  ok = ok && CmdBuildLines(h, &current) && CmdDiffLines(h->base, current.data, line.data, &change);
  const int result = ok && change.length == 0 ? 1 : 0;

  ApiRestoreDevmodeCopy(h->context, devmode, TRUE);
  std::memcpy(h->setFlags, slots->flags, kExcSlots);
  std::memcpy(h->values, slots->values, sizeof slots->values);
  delete slots;
  ExcTextFree(&line);
  ExcTextFree(&current);
  ExcTextFree(&change);
  return result;
}

// Returns the value unchanged when the row or item does not qualify or no copy can be made.
// Otherwise the answer is what revalidation left: if 200 were corrected to 150, 150 is returned.
LONG CmdClampValue(DriverContext *context, const CmdSettingRow *row, LONG value) {
  if (!context || !row || !(row->flags & (kCmdSettingOption | kCmdSettingDataFile)) || !Real(DWORD(row->item)))
    return value;
  BYTE *devmode = ApiSaveDevmodeCopy(context);
  if (!devmode) return value;
  const WORD item = WORD(row->item);
  if (row->flags & kCmdSettingDataFile) {
    ItemSetByOptionId(context, item, ULONG_PTR(value));
  } else {
    ItemSetValue(context, item, ULONG_PTR(value));
  }
  CmdRevalidate(context);
  const LONG read = LONG(ItemGetValue(context, item));
  ApiRestoreDevmodeCopy(context, devmode, TRUE);
  return read;
}
