// Look-ups in the command vocabulary.
#include "settings/command_vocabulary.h"

#include <cstring>

#include "data/command_tables.h"
#include "model/model_image.h"
#include "settings/driver_context.h"
#include "settings/option_values.h"

namespace {

// Two null texts do not match, so a missing name never finds a row or option that also lacks one.
bool SameText(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// A row without a name is named by its options' setting names.
bool RowNamed(const CmdSettingRow &row, const char *name) {
  if (row.name) return SameText(row.name, name);
  if (!row.options) return false;
  for (int64_t i = 0; i < row.options->count; ++i)
    if (SameText(row.options->rows[i].settingName, name)) return true;
  return false;
}

}  // namespace

// The condition is tested when the row itself carries the listing bit, even if the caller's mask
// matched through another bit.
int CmdRowAnswers(DriverContext *context, const CmdSettingRow *row, DWORD mask) {
  if (!row || (row->mask & mask) == 0) return 0;
  if ((row->mask & kCmdUseListing) && row->condition && !CmdCondHoldsMapped(context, row->condition)) return 0;
  return 1;
}

const CmdSettingRow *CmdFindSetting(DriverContext *context, LPCSTR name, DWORD mask) {
  if (!name) return nullptr;
  const CmdSettingTable table = CmdGetSettingTable(context);
  for (int64_t i = 0; i < table.count; ++i) {
    if (!RowNamed(table.rows[i], name)) continue;
    // The first row of the name settles the search; a later row of the same name is not tried when
    // this one does not answer.
    return CmdRowAnswers(context, &table.rows[i], mask) ? &table.rows[i] : nullptr;
  }
  return nullptr;
}

// Unlike CmdFindSetting this compares masks only and does not test the row's mapped condition.
const CmdSettingRow *CmdFindSettingByItem(WORD itemId, DWORD mask, DriverContext *context) {
  const CmdSettingTable table = CmdGetSettingTable(context);
  for (int64_t i = 0; i < table.count; ++i) {
    if (table.rows[i].item != itemId) continue;
    return (table.rows[i].mask & mask) ? &table.rows[i] : nullptr;
  }
  return nullptr;
}

// Follows a single step: the target is not looked up in the alias table again.
WORD CmdAliasItem(WORD itemId) {
  const CmdAliasTable aliases = CmdGetSettingAliasTable();
  for (int64_t i = 0; i < aliases.count; ++i)
    if (aliases.rows[i].item == itemId) return aliases.rows[i].target;
  return 0;
}

// The flag tests come first because they rule an option out whatever its condition says.
int CmdOptionAllowed(DriverContext *context, const CmdSettingRow *row, const CmdOptionRow *option) {
  if (!row || !option) return 0;
  if (option->flags & kCmdOptionHidden) return 0;
  if ((option->flags & kCmdOptionVariant) && !option->condition) return 0;
  return CmdCondHolds(context, option->condition);
}

LPCSTR CmdOptionSettingName(const CmdSettingRow *row, const CmdOptionRow *option) {
  if (row && row->name) return row->name;
  return option ? option->settingName : nullptr;
}

// The name matters only for a row without one of its own. If two options carry the word and only
// the second's condition holds, the second is returned; if neither holds, the first is, so a known
// word still gets a value.
const CmdOptionRow *CmdFindOption(DriverContext *context, const CmdSettingRow *row, LPCSTR name, LPCSTR word) {
  if (!row || !row->options || !word) return nullptr;
  const CmdOptionRow *first = nullptr;
  for (int64_t i = 0; i < row->options->count; ++i) {
    const CmdOptionRow &option = row->options->rows[i];
    if (!SameText(option.word, word)) continue;
    if (!row->name && !SameText(option.settingName, name)) continue;
    if (CmdCondHolds(context, option.condition)) return &option;
    if (!first) first = &option;
  }
  return first;
}

// One pass keeps both fallbacks. Take nodes A (sub-id 0), B and C (sub-id 1), none with a pair:
// sub-id 1 gives C, sub-id 2 gives A. If B had a pair, sub-id 1 would return B at once.
const MdImKeyword *CmdFindKeywordNode(DriverContext *context, WORD itemId, WORD subId) {
  if (!context || !context->image || itemId == 0) return nullptr;
  const MdImKeyword *first = nullptr, *last = nullptr;
  for (auto *k = MdPtr<const MdImKeyword>(context->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next)) {
    if (k->itemId != itemId) continue;
    if (!first) first = k;
    if (k->sharedFrom != subId) continue;
    if (k->pair) return k;
    last = k;
  }
  return last ? last : first;
}
