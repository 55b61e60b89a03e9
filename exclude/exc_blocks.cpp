// Writing the handle back as a block of lines, the forced-feed line, the
// change list between the stored base and the current block, and the base
// rewritten after an update.
#include <cstdlib>
#include <cstring>

#include "data/command_tables.h"
#include "exclude/exc_handle.h"
#include "model/model_image.h"
#include "settings/command_values.h"
#include "settings/command_vocabulary.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemFuncSelectPunch = 62;   // qdmFuncSelectPunch
constexpr WORD kItemFuncSelectStaple = 63;  // qdmFuncSelectStaple
constexpr char kForceFeed[] = "FORCEFEED";

// Every action term whose item has a set slot holds the term's value.
bool TermsAgree(const ExcHandle *h, const CmdCondTerm *terms) {
  for (const CmdCondTerm *t = terms; t; t = t->next)
    if (ExcSlotSet(h, t->item) && ExcSlotValue(h, t->item) != t->value) return false;
  return true;
}

// True also covers a row left out because it has no keyword node or no text that fits; false comes
// only from a failed append, which ends the whole block.
bool WriteDataFileRow(ExcHandle *h, const CmdSettingRow *row, LONG value, ExcText *out) {
  const MdImKeyword *node = CmdFindKeywordNode(h->context, WORD(row->item), WORD(row->subId));
  if (!node) return true;
  LONG_PTR shown = value;
  if (row->kind == kCmdKindWord) {
    // The slot holds the stored value; the keyword speaks option ids.
    if (const ItemRuntimeDescriptor *d = ItemFindDescriptor(h->context, WORD(row->item)))
      shown = LONG_PTR(ItemOptionIdFromValue(h->context, d, ULONG_PTR(value)));
  }
  char text[kExcTokenBytes];
  const DWORD needed = CmdFormatKeywordValue(h->context, node, shown, DWORD(row->kind), sizeof text, text);
  if (needed == 0 || needed > sizeof text) return true;
  // A node with a pair has its text set between the pair's two strings; without one the text
  // stands alone.
  const auto *pair = MdPtr<const MdImPair>(node->pair);
  return (!pair || ExcTextAppendText(out, MdPtr<const char>(pair->first))) && ExcTextAppendText(out, text) &&
         (!pair || ExcTextAppendText(out, MdPtr<const char>(pair->second)));
}

// The first option that fits wins, so the order of the option table matters. A row whose terms
// disagree with the slots, or that has no fitting option, writes nothing and still returns true.
bool WriteOptionRow(const ExcHandle *h, const CmdSettingRow *row, LONG value, ExcText *out) {
  if (!row->options || !TermsAgree(h, row->rowList)) return true;
  for (int64_t i = 0; i < row->options->count; ++i) {
    const CmdOptionRow &option = row->options->rows[i];
    // An option that switches off fits any value, because the slot then holds whatever its actions
    // left; only its action terms decide.
    if (option.value != value && !(option.flags & kCmdOptionOff)) continue;
    if (!TermsAgree(h, option.actions)) continue;
    if (!CmdAppendLine(out, CmdOptionSettingName(row, &option), option.word)) return false;
    // The extra lines are pairs of name and value, ended by a null name.
    for (const char *const *extra = option.extraLines; extra && extra[0]; extra += 2)
      if (!CmdAppendLine(out, extra[0], extra[1])) return false;
    return true;
  }
  return true;
}

// Name and value of a line; both empty when there is none or it breaks.
void LineParts(const char *line, char *name, char *value) {
  name[0] = value[0] = 0;
  if (CmdParsePjlSet(line, name, value) <= 0) name[0] = value[0] = 0;
}

}  // namespace

// Lines come out in order of item number, not in the order of the base, and the comparisons that
// follow look names up instead of matching positions.
bool CmdBuildLines(ExcHandle *h, ExcText *out) {
  const CmdSettingTable table = CmdGetSettingTable(h->context);
  bool written[64] = {};
  for (DWORD item = 1; item <= DWORD(kExcSlots); ++item) {
    if (!ExcSlotSet(h, item)) continue;
    const CmdSettingRow *row = CmdFindSettingByItem(WORD(item), kCmdUseCommands, h->context);
    LONG value = ExcSlotValue(h, item);
    if (!row) {
      // An item without a row of its own is written through its alias, with the value of the
      // alias's slot.
      const WORD target = CmdAliasItem(WORD(item));
      if (target == 0) continue;
      row = CmdFindSettingByItem(target, kCmdUseCommands, h->context);
      value = ExcSlotValue(h, target);
    }
    if (!row) continue;
    const int64_t index = row - table.rows;
    // An item and its alias can lead to the same row, which must appear once. The array covers 64
    // rows, and a row at index 64 or above is left out, so a longer table needs a larger array.
    if (index < 0 || index >= 64 || written[index]) continue;
    written[index] = true;
    bool ok = true;
    if (row->flags & kCmdSettingDataFile) {
      ok = WriteDataFileRow(h, row, value, out);
    } else if (row->kind == kCmdKindWord || row->kind == kCmdKindTwoWords) {
      ok = WriteOptionRow(h, row, value, out);
    } else {
      char text[kExcTokenBytes];
      const DWORD needed = CmdFormatRowValue(row, value, sizeof text, text);
      // A value without text, or with text longer than the buffer, leaves its line out without
      // failing the block.
      if (needed > 0 && needed <= sizeof text) ok = CmdAppendLine(out, row->name, text);
    }
    if (!ok) return false;
  }
  return ExcTextAppend(out, "", 0);
}

int CmdForceFeedLine(ExcText *text, ExcHandle *h, const char *updateLine, bool append) {
  char baseValue[kExcTokenBytes];
  // Without a set staple or punch slot, or without a FORCEFEED line in the base, there is nothing
  // to force and the update goes on.
  if ((!ExcSlotSet(h, kItemFuncSelectStaple) && !ExcSlotSet(h, kItemFuncSelectPunch)) ||
      !CmdFindValue(h->base, kForceFeed, baseValue) || !baseValue[0])
    return 1;
  char name[kExcTokenBytes], value[kExcTokenBytes];
  LineParts(updateLine, name, value);
  if (std::strcmp(name, kForceFeed) == 0) {
    // A differing FORCEFEED request is answered with the base's own word, and the 0 returned keeps
    // CmdUpdateBlock from rewriting the base.
    if (std::strcmp(value, baseValue) != 0) CmdAppendLine(text, kForceFeed, baseValue);
    return 0;
  }
  // Only the current block gets the word worked out from the context; the change list is passed
  // with append false.
  if (append) {
    const int word = CmdForceFeedIndex(h->context);
    CmdAppendLine(text, kForceFeed, CmdForcedFeedWord(word));
  }
  return 1;
}

// Lists what the caller does not know yet. With A = 1 in the base and A = 2 now, the line is
// listed unless the update itself asked for A = 2. With A still 1 after an update to A = 2, A = 1
// is listed, which tells the caller that the request did not hold.
bool CmdDiffLines(const char *base, const char *current, const char *updateLine, ExcText *out) {
  char updateName[kExcTokenBytes], updateValue[kExcTokenBytes];
  LineParts(updateLine, updateName, updateValue);
  char name[kExcTokenBytes], value[kExcTokenBytes], baseValue[kExcTokenBytes];
  for (const char *p = current;;) {
    const int length = CmdParsePjlSet(p, name, value);
    if (length <= 0) break;
    p += length;
    // A setting the base never named is not reported, even when the current block has it.
    if (!CmdFindValue(base, name, baseValue) || !baseValue[0]) continue;
    const bool updateNames = std::strcmp(updateName, name) == 0;
    if (std::strcmp(value, baseValue) != 0) {
      if (updateNames && std::strcmp(updateValue, value) == 0) continue;
    } else if (!updateNames || !updateValue[0] || std::strcmp(updateValue, value) == 0) {
      continue;
    }
    if (!CmdAppendLine(out, name, value)) return false;
  }
  return ExcTextAppend(out, "", 0);
}

// Walks the base, so its order is kept and no new names come in. Each line takes the current value
// if there is one.
bool CmdRewriteBase(ExcHandle *h, const char *base, const char *current, const char *updateLine, ExcText *out) {
  char updateName[kExcTokenBytes], updateValue[kExcTokenBytes];
  LineParts(updateLine, updateName, updateValue);
  char name[kExcTokenBytes], value[kExcTokenBytes], now[kExcTokenBytes];
  for (const char *p = base;;) {
    const int length = CmdParsePjlSet(p, name, value);
    if (length <= 0) break;
    p += length;
    const char *kept = nullptr;
    if (CmdFindValue(current, name, now)) {
      kept = now;
    } else if (updateLine && CmdFindSetting(h->context, name, kCmdUseCommands)) {
      kept = std::strcmp(updateName, name) == 0 ? updateValue : value;
    }
    if (kept && !CmdAppendLine(out, name, kept)) return false;
  }
  return ExcTextAppend(out, "", 0);
}

int CmdUpdateBlock(ExcHandle *h, const char *updateLine, int applyResult) {
  // The order matters: revalidation changes the context, the punch type is synced after it, and
  // the refresh then carries the outcome into the slots.
  if (applyResult != 2) {
    CmdRevalidate(h->context);
    if (applyResult == 3) CmdSyncPunchType(h);
    CmdRefreshValues(h, true);
  }
  ExcText current, change, rewritten;
  int result = -1;
  do {
    if (!CmdBuildLines(h, &current)) break;
    // The forced word is added before the comparison, so that a change in it reaches the change
    // list like any other setting.
    CmdForceFeedLine(&current, h, updateLine, true);
    if (current.failed || !CmdDiffLines(h->base, current.data, updateLine, &change)) break;
    const int go = CmdForceFeedLine(&change, h, updateLine, false);
    if (change.failed) break;
    result = 0;
    if (change.length > 0) {
      std::free(h->change);
      h->change = change.data;
      h->changeLength = LONG(change.length + 1);
      // The handle owns the buffer now; emptying the local text keeps the ExcTextFree below from
      // releasing it. The same is done for the rewritten base.
      change = ExcText{};
      result = 1;
    }
    // A refused update keeps the old base, while the result still tells whether a change list was
    // stored.
    if (go == 0) break;
    if (!CmdRewriteBase(h, h->base, current.data, updateLine, &rewritten)) {
      result = -1;
      break;
    }
    std::free(h->base);
    h->base = rewritten.data;
    h->baseLength = LONG(rewritten.length + 1);
    rewritten = ExcText{};
  } while (false);
  ExcTextFree(&current);
  ExcTextFree(&change);
  ExcTextFree(&rewritten);
  return result;
}
