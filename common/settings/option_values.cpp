// Option value lists of the command vocabulary, by item id.
#include "settings/option_values.h"

#include <cstring>

#include "data/command_tables.h"
#include "model/feature_switches.h"
#include "plat/memory.h"
#include "settings/command_vocabulary.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "storage/lock_data.h"

namespace {

constexpr uint32_t kLinkAnd = 0x2;  // the term and the next must both hold
constexpr WORD kItemNupType = 92;         // qdmNUPType
constexpr WORD kItemLockedNupKind = 1235; // wdmLock003Info

// Device-option items of the listing and the items they stand for.
struct ItemRangeMap {
  WORD first;
  WORD last;
  WORD target;
};
// The ranges do not overlap and span 32 items each; an item keeps its offset within the range when
// moved to the target.
constexpr ItemRangeMap kMappedRanges[] = {
    {10014, 10045, 244}, {10046, 10077, 276}, {10078, 10109, 308}, {10290, 10321, 412}, {10322, 10353, 479},
};

// 0 for an item outside every range.
WORD MapItem(WORD item) {
  for (const ItemRangeMap &m : kMappedRanges) {
    // Item 10050 lies 4 above 10046 and so becomes 276 + 4 = 280. The lowest target is 244, which
    // leaves 0 free to mean "outside".
    if (item >= m.first && item <= m.last) return WORD(m.target + (item - m.first));
  }
  return 0;
}

bool TermHolds(DriverContext *context, const CmdCondTerm *term, bool mapped) {
  const WORD item = mapped ? MapItem(term->item) : term->item;
  return LONG(ItemGetValue(context, item)) == term->value;
}

// Terms are alternatives unless linked with kLinkAnd to the next one; a
// holding term settles its group, a failing term skips the rest of its
// and-group.
int CondHolds(DriverContext *context, const CmdCondTerm *terms, bool mapped) {
  // Starts true, so an empty list holds, and so does a mapped list whose terms are all passed
  // over.
  bool holds = true;
  const CmdCondTerm *t = terms;
  while (t) {
    if (mapped && MapItem(t->item) == 0) {
      t = t->next;
      continue;
    }
    if (TermHolds(context, t, mapped)) {
      holds = true;
      if (t->linkFlags & kLinkAnd) {
        t = t->next;
        continue;
      }
      // Link flags 0 join alternatives; a nonzero value without kLinkAnd closes a group, and the
      // group after it must hold as well. So A(0) B(1) C(0) reads as (A or B) and C: when A holds,
      // the scan stops at B and goes on with C. Reaching the end of the list means no further
      // group is left to satisfy.
      const CmdCondTerm *u = t->next;
      while (u && (u->linkFlags == 0 || (u->linkFlags & kLinkAnd))) u = u->next;
      if (!u) return 1;
      t = u->next;
    } else {
      const CmdCondTerm *u = t;
      while (u && (u->linkFlags & kLinkAnd)) u = u->next;
      // After the failed and-group, flags 0 offer another alternative. The end of the list or a
      // closing flag means the whole group has failed, and with it the list.
      if (!u || u->linkFlags != 0) return 0;
      holds = false;
      t = u->next;
    }
  }
  // False here means the last alternative tried has failed and no later term was tested.
  return holds ? 1 : 0;
}

bool NupLockPasses(DriverContext *context, const CmdSettingRow *row, const CmdOptionRow *option) {
  // The row is tested first: the lock scan reads every lock item.
  if (row->item != kItemNupType || !CfgIsFeatureOn(2) || !AnyLockActive(context) || !LockNupKindActive(context))
    return true;
  // While an N-up lock is active, value 0 is refused first, even when every kind is allowed. Other
  // options then pass if all kinds are active, if they carry no actions, or if their first
  // action's value equals the locked kind.
  if (option->value == 0) return false;
  if (LockNupKindAllActive(context)) return true;
  if (!option->actions) return true;
  return option->actions->value == LONG(ItemGetValue(context, kItemLockedNupKind));
}

// The option of the row whose value an active lock of the fixed-value table
// holds, or null.
const CmdOptionRow *LockedOption(DriverContext *context, WORD itemId, const CmdOptionList *options) {
  if (!CfgIsFeatureOn(2)) return nullptr;
  const OptFixedValueRow *rows = OptFixedValueTable();
  for (int i = 0; i < OptFixedValueCount(); ++i) {
    const OptFixedValueRow &r = rows[i];
    // Rows without an option item are skipped explicitly, or an itemId of 0 would match them. A
    // zero flag item means that this lock is not set.
    if (r.optionItem == 0 || r.optionItem != itemId || ItemGetValue(context, r.lockFlagItem) == 0) continue;
    const LONG locked = LONG(ItemGetValue(context, r.lockedValueItem));
    // A locked value that is not among the options does not end the search; later rows are tried,
    // and null in the end makes OptValueList list the options as if unlocked.
    for (int64_t n = 0; n < options->count; ++n) {
      if (options->rows[n].value == locked) return &options->rows[n];
    }
  }
  return nullptr;
}

}  // namespace

int CmdCondHolds(DriverContext *context, const CmdCondTerm *terms) { return CondHolds(context, terms, false); }

int CmdCondHoldsMapped(DriverContext *context, const CmdCondTerm *terms) { return CondHolds(context, terms, true); }

const CmdSettingRow *OptFindRowByItem(DriverContext *context, WORD itemId, DWORD mask) {
  const CmdSettingTable table = CmdGetSettingTable(context);
  for (int64_t i = 0; i < table.count; ++i) {
    const CmdSettingRow &row = table.rows[i];
    if (row.item == 0 || row.item != itemId) continue;
    // The first row of the item decides: if it does not answer the mask, later rows of the same
    // item are not tried.
    return CmdRowAnswers(context, &row, mask) ? &row : nullptr;
  }
  return nullptr;
}

int OptOptionAllowed(DriverContext *context, const CmdSettingRow *row, const CmdOptionRow *option) {
  if (!row || !option || !CmdCondHolds(context, option->condition)) return 0;
  return NupLockPasses(context, row, option) ? 1 : 0;
}

int OptValueList(DriverContext *context, WORD itemId, DWORD capacity, LONG *values, DWORD *count, BOOL offFilter) {
  DWORD none = 0;
  // Redirecting a null count to a local lets the rest store through it without further tests.
  if (!count) count = &none;
  *count = 0;
  const CmdSettingRow *row = OptFindRowByItem(context, itemId, kCmdUseCommands);
  if (!row || !row->options || row->options->count <= 0) return OPT_LIST_DONE;
  const CmdOptionList *options = row->options;

  // Sized for the full option count, since the number allowed is known only after the scan.
  // Collecting here first leaves the caller's array untouched when it proves too small.
  auto *list = static_cast<LONG *>(GlobalAlloc(GPTR, size_t(options->count) * sizeof(LONG)));
  if (!list) return OPT_LIST_NO_MEMORY;
  DWORD n = 0;
  if (const CmdOptionRow *locked = LockedOption(context, itemId, options)) {
    // The locked value is listed alone, without testing its condition or offFilter.
    list[n++] = LONG(locked->value);
  } else {
    for (int64_t i = 0; i < options->count; ++i) {
      const CmdOptionRow &option = options->rows[i];
      if (offFilter && (option.flags & kCmdOptionOff)) continue;
      if (OptOptionAllowed(context, row, &option)) list[n++] = LONG(option.value);
    }
  }
  int result = OPT_LIST_DONE;
  if (n > 0) {
    *count = n;
    // With three values and a capacity of 2, *count becomes 3, nothing is copied and the result is
    // OPT_LIST_MORE_DATA, so a caller can ask for the size first.
    if (values && capacity >= n) {
      for (DWORD i = 0; i < n; ++i) values[i] = list[i];
    } else {
      result = OPT_LIST_MORE_DATA;
    }
  }
  GlobalFree(list);
  return result;
}

int OptValueListAll(DriverContext *context, WORD itemId, DWORD capacity, LONG *values, DWORD *count) {
  return OptValueList(context, itemId, capacity, values, count, FALSE);
}

int OptNameList(DriverContext *context, WORD itemId, DWORD size, LPSTR buffer, DWORD *needed) {
  DWORD none = 0;
  if (!needed) needed = &none;
  *needed = 0;
  const CmdSettingRow *row = OptFindRowByItem(context, itemId, kCmdUseCommands | kCmdUseListing);
  if (!row || !row->options || row->options->count <= 0) return OPT_LIST_DONE;
  // Sizes first, then the words when they fit.
  DWORD total = 0;
  for (int64_t i = 0; i < row->options->count; ++i) {
    const CmdOptionRow &option = row->options->rows[i];
    // The words "on" and "off" add 3 and 4 bytes; with the closing NUL the needed size is 8.
    if (option.word && OptOptionAllowed(context, row, &option)) total += DWORD(std::strlen(option.word)) + 1;
  }
  if (total == 0) return OPT_LIST_DONE;
  *needed = total + 1;
  if (!buffer || size < *needed) return OPT_LIST_MORE_DATA;
  DWORD at = 0;
  for (int64_t i = 0; i < row->options->count; ++i) {
    const CmdOptionRow &option = row->options->rows[i];
    // Must apply the same test as the sizing loop, because the buffer was checked against that
    // total and nothing is checked again here.
    if (!option.word || !OptOptionAllowed(context, row, &option)) continue;
    const size_t length = std::strlen(option.word) + 1;
    std::memcpy(buffer + at, option.word, length);
    at += DWORD(length);
  }
  // By now at equals the summed total, so this NUL takes the last of the needed bytes.
  buffer[at] = 0;
  return OPT_LIST_DONE;
}
