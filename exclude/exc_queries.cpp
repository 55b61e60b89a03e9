// What a setting offers and what the printer holds: the command values of a
// setting (optionally only those that would hold), the option words of the
// installed options, and device values as text.
#include <cstring>

#include "data/command_tables.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "model/model_image.h"
#include "settings/command_values.h"
#include "settings/command_vocabulary.h"
#include "settings/item_store.h"
#include "settings/option_values.h"

namespace {

// Each query finds a setting row by name, gathers its words or formats its value, and hands the
// text out with its size. A handle that is not live answers -1, while an unknown name or an empty
// result answers 0 with a needed size of 0. With the filter on, words must first pass a trial by
// CmdTryOption, which puts the state back afterwards. This variable takes the size when the caller
// passes no pointer for it.
int32_t None;

// A list of NUL-terminated entries; handed out with its closing NUL.
struct List {
  ExcText text;
  // The result may be ignored while adding, since a failure stays recorded in the text and
  // HandOutList checks it.
  bool Add(const char *entry) { return ExcTextAppend(&text, entry, std::strlen(entry) + 1); }
};

// Frees the list on every path, so the caller must not use it afterwards. The entries "A4" and
// "A3" take 3 bytes each and the closing NUL one more, 7 in all.
int32_t HandOutList(List *list, int32_t size, char *buffer, int32_t *needed) {
  if (list->text.failed) {
    ExcTextFree(&list->text);
    return -1;
  }
  int32_t result = 0;
  if (list->text.length == 0) {
    *needed = 0;
  } else if (!ExcTextAppend(&list->text, "", 1)) {
    result = -1;
  } else {
    result = exc::ExcHandOut(list->text.data, int32_t(list->text.length), size, buffer, needed);
  }
  ExcTextFree(&list->text);
  return result;
}

// Kind 1 and kind 4 entries of a data-file row: each option's command text,
// or the two words; with the filter only those a trial lets hold.
void DataFileWords(ExcHandle *h, const CmdSettingRow *row, const MdImKeyword *node, bool filter, List *list) {
  if (row->kind == kCmdKindWord) {
    // Only keywords whose low type byte is 1 have their options walked as a chain of MdImOption
    // records.
    if ((node->type & 0xFF) != 1) return;
    for (auto *o = MdPtr<const MdImOption>(node->options); o; o = MdPtr<const MdImOption>(o->next)) {
      const char *word = MdPtr<const char>(o->command);
      if (!word || !word[0]) continue;
      // No option row exists for these words, so the trial gets a null option and writes the value
      // by its option id.
      if (filter && !CmdTryOption(h, row, nullptr, LONG(WORD(o->id)), word)) continue;
      list->Add(word);
    }
    return;
  }
  for (LONG v = 0; v <= 1; ++v) {
    char word[kExcTokenBytes];
    const DWORD n = CmdFormatKeywordValue(h->context, node, v, kCmdKindTwoWords, sizeof word, word);
    // A word that is empty or does not fit the buffer is left out; the rest of the list is still
    // built.
    if (n == 0 || n > sizeof word) continue;
    if (filter && !CmdTryOption(h, row, nullptr, v, word)) continue;
    list->Add(word);
  }
}

// Kind 8 entries of a data-file row: the lower and upper bound (clamped
// with the filter) and the step, formatted with the keyword's scale.
void DataFileNumbers(ExcHandle *h, const CmdSettingRow *row, const MdImKeyword *node, bool filter, List *list) {
  // The options pointer is read as a numeric record only when the low type byte is 8; other
  // keywords add nothing.
  const auto *numeric = (node->type & 0xFF) == 8 ? MdPtr<const MdImNumeric>(node->options) : nullptr;
  if (!numeric) return;
  LONG numbers[3] = {numeric->minimum, numeric->maximum, numeric->n6};
  if (filter) {
    // The bounds become what the store holds after revalidation, which can be narrower than the
    // data file's range. The step in numbers[2] is not clamped.
    numbers[0] = CmdClampValue(h->context, row, numbers[0]);
    numbers[1] = CmdClampValue(h->context, row, numbers[1]);
  }
  for (LONG n : numbers) {
    char text[32];
    const DWORD length = CmdFormatKeywordValue(h->context, node, n, kCmdKindNumber, sizeof text, text);
    if (length > 0 && length <= sizeof text) list->Add(text);
  }
}

void OptionWords(ExcHandle *h, const CmdSettingRow *row, bool filter, List *list) {
  if (!row->options) return;
  for (int64_t i = 0; i < row->options->count; ++i) {
    const CmdOptionRow &option = row->options->rows[i];
    if (!option.word) continue;
    if (filter) {
      // A variant is tried only when it has a condition of its own; without the filter, variants
      // are left out altogether.
      if ((option.flags & kCmdOptionVariant) && !option.condition) continue;
      if (!CmdTryOption(h, row, &option, LONG(option.value), option.word)) continue;
    } else {
      if (option.flags & kCmdOptionVariant) continue;
      // Conditions matter in the unfiltered list only for rows that are also used for listing.
      if ((row->mask & kCmdUseListing) && !CmdCondHoldsMapped(h->context, option.condition)) continue;
    }
    list->Add(option.word);
  }
}

}  // namespace

namespace exc {

int32_t ExcGetCommandValue(void *handle, const char *name, int32_t filter, int32_t size, char *buffer,
                           int32_t *needed) {
  if (!needed) needed = &None;
  ExcHandle *h = ExcLiveHandle(handle);
  if (!h) return -1;
  *needed = 0;
  const CmdSettingRow *row = CmdFindSetting(h->context, name, kCmdUseCommands);
  // With the filter, a row that is not enabled answers an empty list and not an error.
  if (!row || (filter && !CmdRowEnabled(h, row))) return 0;
  List list;
  // Stays null for rows outside the data file, so a number row of that sort yields an empty list
  // below.
  const MdImKeyword *node = (row->flags & kCmdSettingDataFile)
                                ? CmdFindKeywordNode(h->context, WORD(row->item), WORD(row->subId))
                                : nullptr;
  // These rows have no item; their words come from CmdForcedFeedWord, ending at its first null.
  // The filter keeps only the word whose index matches the one CmdForceFeedIndex picks.
  if (row->item == 0 && (row->flags & kCmdSettingSpecial) && (row->flags & kCmdSettingForceFeed)) {
    for (int i = 0; CmdForcedFeedWord(i); ++i)
      if (!filter || CmdForceFeedWord(h->context, i)) list.Add(CmdForcedFeedWord(i));
  } else if (row->kind == kCmdKindWord || row->kind == kCmdKindTwoWords) {
    if (row->flags & kCmdSettingDataFile) {
      if (node) DataFileWords(h, row, node, filter != 0, &list);
    } else {
      OptionWords(h, row, filter != 0, &list);
    }
  } else if (row->kind == kCmdKindNumber) {
    if (node && (!filter || CmdCondHolds(h->context, row->rowList))) DataFileNumbers(h, row, node, filter != 0, &list);
  }
  return HandOutList(&list, size, buffer, needed);
}

int32_t ExcGetPrinterOption(void *handle, const char *name, int32_t size, char *buffer, int32_t *needed) {
  if (!needed) needed = &None;
  ExcHandle *h = ExcLiveHandle(handle);
  if (!h) return -1;
  *needed = 0;
  const CmdSettingRow *row = CmdFindSetting(h->context, name, kCmdUseListing);
  if (!row || !row->options) return 0;
  List list;
  for (int64_t i = 0; i < row->options->count; ++i) {
    const CmdOptionRow &option = row->options->rows[i];
    // A row without a name of its own can serve several settings, so each option is matched by its
    // settingName instead.
    if (!row->name && (!option.settingName || std::strcmp(option.settingName, name) != 0)) continue;
    if (option.word && CmdOptionAllowed(h->context, row, &option)) list.Add(option.word);
  }
  return HandOutList(&list, size, buffer, needed);
}

int32_t ExcGetPrinterValue(void *handle, const char *name, int32_t size, char *buffer, int32_t *needed) {
  if (!needed) needed = &None;
  ExcHandle *h = ExcLiveHandle(handle);
  if (!h) return -1;
  *needed = 0;
  const CmdSettingRow *row = CmdFindSetting(h->context, name, kCmdUsePrinter);
  if (!row || !CmdCondHolds(h->context, row->rowList)) return 0;
  char text[1100];
  DWORD length = 0;
  const WORD item = WORD(row->item);
  if (row->flags & kCmdSettingDataFile) {
    const MdImKeyword *node = CmdFindKeywordNode(h->context, item, WORD(row->subId));
    // Data-file keywords are formatted from the option id, while other rows are formatted from the
    // stored item value.
    length = CmdFormatKeywordValue(h->context, node, LONG_PTR(ItemGetOptionId(h->context, item)), DWORD(row->kind),
                                   sizeof text, text);
  } else {
    length = CmdFormatRowValue(row, LONG(ItemGetValue(h->context, item)), sizeof text, text);
  }
  // Text that is missing or longer than the buffer is reported as no value, with the needed size
  // still 0.
  if (length == 0 || length > sizeof text) return 0;
  return ExcHandOut(text, int32_t(length), size, buffer, needed);
}

}  // namespace exc
