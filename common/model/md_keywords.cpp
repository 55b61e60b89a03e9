// Statements of the UI keywords: OpenUI, CloseUI, option and default lines,
// NumericValue, StringValue, PageValue, PageMMValue, SlotPaper, TTFS and
// OptionCommand.
#include <cstring>

#include "model/md_compile.h"
#include "model/md_value.h"

namespace {

// PickPage, PickSlot and FontTbl carry PickOne's low bit plus a bit of their own in the high byte,
// so a test of the low bit takes them in too: 0x0201 & 0x0001 is 1.
const MdWordRow kUiTypeWords[] = {
    {"PickOne", 0x0001},  {"PickMany", 0x0002}, {"Boolean", 0x0004},  {"Numeric", 0x0008},
    {"String", 0x0010},   {"PickPage", 0x0101}, {"PickSlot", 0x0201}, {"FontTbl", 0x0401},
    {"Identity", 0x1000}, {"TypeUnknown", 0x2000}, {nullptr, 0x0001},
};
const MdWordRow kBoolWords[] = {{"True", 1}, {"False", 0}, {nullptr, 0}};
const MdWordRow kStringClassWords[] = {
    {"MultiByte", 0x01}, {"ASCII", 0x02}, {"Numeric", 0x04}, {"Capital", 0x08}, {"Small", 0x10}, {nullptr, 0x01},
};
const MdWordRow kStringFlagWords[] = {{"Password", 0x100}, {"ShowCapital", 0x200}, {"ShowSmall", 0x400}, {nullptr, 0}};

// Rewinds the value before handing it out: length serves as the reading position, so a handler
// starts at the first byte whatever was read before.
MdTokenBuffer *Value(StatementReader *reader) {
  reader->value.length = 0;
  return &reader->value;
}

bool IsBlank(uint8_t b) { return MdIsClass(b, MD_CC_BLANK); }

// Copies a word of the type text (at most 23 bytes) that ends at a blank, a
// line end, a "|" or the end of the text.
const char *TypeWord(const char *p, char (&word)[24]) {
  size_t n = 0;
  while (*p && !MdIsClass(uint8_t(*p), MD_CC_BLANK | MD_CC_LINEEND) && *p != '|') {
    // Bytes past the 23rd are dropped but still passed over, so the returned pointer stands at the
    // true end of the word.
    if (n < sizeof word - 1) word[n++] = *p;
    ++p;
  }
  word[n] = 0;
  return p;
}

// Turns the type text of an OpenUI line into type bits. Two words joined by a bar are merged, so
// "Boolean | Numeric" gives 0x0004 | 0x0008 = 0x000C. "Identity *NAME" instead reports the named
// control's symbol through sharedFrom, which stays 0 when the name is unknown.
uint16_t ParseUiType(MdCompileState *state, const char *text, uint16_t *sharedFrom) {
  *sharedFrom = 0;
  char word[24];
  const char *p = TypeWord(text, word);
  uint16_t type = uint16_t(MdLookupWord(kUiTypeWords, word));
  if (std::strcmp(word, "Identity") == 0) {
    while (IsBlank(uint8_t(*p))) ++p;
    if (*p == '*') {
      ++p;
      size_t n = 0;
      while (p[n] && !MdIsClass(uint8_t(p[n]), MD_CC_BLANK | MD_CC_LINEEND)) ++n;
      // The extra zeroed byte ends the name, which is not terminated inside the type text.
      char *name = static_cast<char *>(std::calloc(n + 1, 1));
      if (name != nullptr) {
        std::memcpy(name, p, n);
        uint16_t symbol = 0;
        if (MdFindControl(state, name, &symbol, nullptr)) *sharedFrom = symbol;
        std::free(name);
      }
    }
    return type;
  }
  // The search begins behind the first word, so blanks before the bar do no harm.
  const char *bar = std::strchr(p, '|');
  if (bar != nullptr) {
    p = bar + 1;
    while (IsBlank(uint8_t(*p))) ++p;
    TypeWord(p, word);
    type = uint16_t(type | MdLookupWord(kUiTypeWords, word));
  }
  return type;
}

// The first keyword of the open symbol, which takes the option lines and value statements; null
// between CloseUI and the next OpenUI.
MdKeyword *OpenKeyword(MdCompileState *state) { return state->openName ? state->openKeyword : nullptr; }

// The keyword of the variant being read, which takes the default and the command pair, so that
// these can differ between keywords sharing one option list.
MdKeyword *OpenVariant(MdCompileState *state) { return state->openName ? state->openVariantKeyword : nullptr; }

// The option data of a keyword in the form asked for, created when missing;
// null when the keyword holds data of another form or memory runs out.
template <class T>
T *OptionRecord(MdCompileState *state, MdKeyword *keyword, uint16_t form) {
  // The options pointer has no type of its own; optionsForm alone tells what it points to, so the
  // form is compared before the cast.
  if (keyword->options != nullptr) return keyword->optionsForm == form ? static_cast<T *>(keyword->options) : nullptr;
  T *record = MdNew<T>(state);
  if (record == nullptr) return nullptr;
  keyword->options = record;
  keyword->optionsForm = form;
  keyword->ownsOptions = true;
  return record;
}

// Ids are unique within a list because AddOption refuses repeats, so the first match is the sole
// one.
MdOption *FindOption(MdKeyword *keyword, uint16_t id) {
  if (keyword == nullptr || keyword->optionsForm != MD_FORM_LIST) return nullptr;
  for (auto *option = static_cast<MdOption *>(keyword->options); option != nullptr; option = option->next)
    if (option->id == id) return option;
  return nullptr;
}

// A list option's command (the value's quoted text), kept among the
// compile's records as the option is; null when empty or out of memory.
char *KeptCommand(MdCompileState *state, MdTokenBuffer *value, uint8_t *endByte) {
  const char *text = MdUnquote(value, endByte);
  if (*text == 0) return nullptr;
  const size_t length = std::strlen(text);
  auto *kept = static_cast<char *>(MdArenaZeroed(&state->records, length + 1));
  // The terminator is not copied: the block is one byte longer than the text and already zeroed.
  if (kept != nullptr) std::memcpy(kept, text, length);
  return kept;
}

// Appends an option unless its id is already listed; false when dropped.
// The command is one of the compile's records (see KeptCommand).
bool AddOption(MdCompileState *state, MdKeyword *keyword, uint16_t id, char *command) {
  // A keyword that already holds a Boolean, numeric or string record cannot take list options as
  // well.
  if (keyword->options != nullptr && keyword->optionsForm != MD_FORM_LIST) return false;
  MdOption *last = nullptr;
  // One walk both looks for a repeated id and finds the tail. Appending at the tail keeps the
  // options in file order, which the list positions in MdKwCloseUI and MdCompileKeywordValue
  // depend on.
  for (auto *option = static_cast<MdOption *>(keyword->options); option != nullptr; option = option->next) {
    if (option->id == id) return false;
    last = option;
  }
  auto *option = MdNew<MdOption>(state);
  if (option == nullptr) return false;
  option->id = id;
  option->command = command;
  if (last != nullptr) {
    last->next = option;
  } else {
    keyword->options = option;
    keyword->optionsForm = MD_FORM_LIST;
    keyword->ownsOptions = true;
  }
  return true;
}

// The option named by the second word in the first keyword of the open
// symbol number (PageValue, PageMMValue, SlotPaper, TTFS).
MdOption *SecondWordOption(MdCompileState *state, StatementReader *reader) {
  if (reader->second.bytes[0] == 0 || reader->value.bytes[0] == 0) return nullptr;
  uint16_t id = 0;
  if (!MdFindOptionValue(state, reader->second.bytes, &id)) return nullptr;
  return FindOption(OpenKeyword(state), id);
}

// Reads a quoted command after a word whose end byte may have been the
// opening quote (which the word reader blanked out).
char *CommandAfterWord(MdCompileState *state, MdTokenBuffer *value, uint8_t wordEnd, uint8_t *endByte) {
  // The reading position is one past the byte that ended the word, so it steps back onto that byte
  // and restores it. In {A4"x"} the quote at index 3 is put back and the position goes from 4 to
  // 3.
  if (wordEnd == '"') value->bytes[--value->length] = '"';
  return KeptCommand(state, value, endByte);
}

// Option lines without an option word: "IDList { NAME {NAME "cmd"} ... }".
void IdListOptions(MdCompileState *state, MdKeyword *keyword, MdTokenBuffer *value) {
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  // An end byte of 0 means the text stopped right after the word, so there is no list to read.
  if (word == nullptr || std::strcmp(word, "IDList") != 0 || end == 0) return;
  // The opening brace may already have been taken as the byte that ended the word; searching for
  // it again would run on to a brace inside the list.
  if (end != '{' && !MdSkipPast(value, '{')) return;
  for (;;) {
    if (!MdSkipSpace(value) || MdCursorByte(value) == '}') return;
    // Bare names and braced names with a command may be mixed: { A {B "x"} } adds A without a
    // command and B with x.
    bool braced = MdCursorByte(value) == '{';
    if (braced) ++value->length;
    char *name = MdNextWord(value, &end);
    uint16_t id = 0;
    // An unknown name ends the reading, while options added before it stay.
    if (name == nullptr || !MdFindOptionValue(state, name, &id)) return;
    if (!braced) {
      AddOption(state, keyword, id, nullptr);
      if (end == '}') return;
      continue;
    }
    char *command = CommandAfterWord(state, value, end, &end);
    // The result is not looked at: a repeated id is dropped and the reading goes on.
    AddOption(state, keyword, id, command);
    while (IsBlank(MdCursorByte(value)) || MdIsClass(MdCursorByte(value), MD_CC_LINEEND)) ++value->length;
    // Anything but the group's closing brace after the command ends the list here.
    if (MdCursorByte(value) != '}') return;
    ++value->length;
  }
}

// Counts the "{" groups of a list up to its closing "}", passing over
// quoted texts (whose "%" escapes may hide braces).
int32_t CountGroups(const char *p) {
  // Expects the text just behind the list's opening brace. For {"a" "b"} {"c" "d"} } the depth
  // goes from 0 to 1 twice, giving 2, and the last brace, met at depth 0, ends the count.
  int32_t groups = 0;
  int depth = 0;
  bool quoted = false;
  for (; *p; ++p) {
    if (quoted) {
      // The byte after a "%" is passed over unread, so an escaped quote does not end the quoted
      // text.
      if (*p == '%' && p[1]) ++p;
      else if (*p == '"') quoted = false;
      continue;
    }
    if (*p == '"') quoted = true;
    else if (*p == '{') {
      if (depth++ == 0) ++groups;
    } else if (*p == '}') {
      if (depth-- == 0) break;
    }
  }
  return groups;
}

// A deep copy of a command pair; null for none or when memory runs out.
MdCommandPair *CopyPair(MdCompileState *state, const MdCommandPair *pair) {
  if (pair == nullptr) return nullptr;
  auto *copy = MdNew<MdCommandPair>(state);
  if (copy == nullptr) return nullptr;
  copy->first = pair->first ? MdCopyText(pair->first) : nullptr;
  copy->second = pair->second ? MdCopyText(pair->second) : nullptr;
  // A text that could not be copied fails the whole pair, so the caller never gets one with half
  // its commands missing.
  if ((pair->first && !copy->first) || (pair->second && !copy->second)) {
    std::free(copy->first);
    std::free(copy->second);
    return nullptr;
  }
  return copy;
}

}  // namespace

// Opens the control named after the "*" and returns 1, or 0 when the statement is dropped. Groups
// do not nest: a second OpenUI is refused until MdKwCloseUI clears openName. The open fields set
// at the end are how the later statements find their keyword.
int MdKwOpenUI(MdCompileState *state, StatementReader *reader) {
  const char *option = reader->option.bytes;
  if (state->openName != nullptr || option[0] != '*') return 0;
  uint16_t symbol = 0, itemId = 0;
  if (!MdFindControl(state, option + 1, &symbol, &itemId)) return 0;
  char *openName = MdCopyText(option + 1);
  MdKeyword *keyword = MdNew<MdKeyword>(state);
  if (openName == nullptr || keyword == nullptr) {
    std::free(openName);
    return 0;
  }
  MdBuildHeader *header = state->header;
  // A second word asks for a variant, but without an earlier keyword for the symbol the statement
  // is read as a plain first one.
  MdKeyword *base = reader->second.bytes[0] ? MdCompileFindKeyword(state, symbol) : nullptr;
  if (base != nullptr) {
    // A variant: the same control again, sharing the first keyword's options.
    *keyword = *base;
    // The struct copy brought the base's flag along; left set, two keywords would both claim the
    // same option data.
    keyword->ownsOptions = false;
    // The variant starts with its own copy of the base's command pair: the
    // base may replace (and free) its pair later in the file.
    keyword->pair = CopyPair(state, base->pair);
    keyword->ownsPair = keyword->pair != nullptr;
    if (base->pair != nullptr && keyword->pair == nullptr) {
      std::free(openName);
      return 0;
    }
    // In a variant sharedFrom holds the number given as second word; in a plain keyword it holds
    // the symbol named after Identity, or 0.
    keyword->sharedFrom = uint16_t(MdParseInt(reader->second.bytes, nullptr));
    // The copied link would lead into the list the base already belongs to.
    keyword->next = nullptr;
  } else {
    keyword->symbol = symbol;
    keyword->itemId = itemId;
    keyword->type = ParseUiType(state, Value(reader)->bytes, &keyword->sharedFrom);
    if (keyword->sharedFrom != 0) {
      // The source must have been opened earlier in the file. Its options are borrowed, with
      // ownsOptions not set here, and its default may already be a list position rather than an
      // option id.
      if (MdKeyword *source = MdCompileFindKeyword(state, keyword->sharedFrom)) {
        keyword->type = uint16_t(keyword->type | source->type);
        keyword->defaultValue = source->defaultValue;
        keyword->options = source->options;
        keyword->optionsForm = source->optionsForm;
      }
    }
    int slot = MdSlotIndex(itemId);
    // A later plain keyword with the same slot takes the place over; variants leave it alone.
    if (slot >= 0) header->slots[slot] = keyword;
  }
  state->openName = openName;
  state->openSymbol = int16_t(keyword->symbol);
  state->openVariant = int16_t(keyword->sharedFrom);
  MdCompileAddKeyword(state, keyword);
  // These look-ups must follow the adding. For a variant the first one gives the symbol's earlier
  // keyword, not the one just made.
  state->openKeyword = MdCompileFindKeyword(state, uint16_t(state->openSymbol));
  state->openVariantKeyword = MdCompileFindVariant(state, uint16_t(state->openSymbol), uint16_t(state->openVariant));
  return 1;
}

// Closes the open control and turns a PickOne default from an option id into a list position,
// which has to wait until the options are known. With ids 7, 9 and 12, a default of 9 becomes 1,
// and an unlisted id becomes 0.
int MdKwCloseUI(MdCompileState *state, StatementReader *) {
  MdKeyword *keyword = OpenVariant(state);
  if (keyword != nullptr && (keyword->type & MD_TYPE_PICKONE)) {
    uint16_t position = 0, count = 0;
    bool found = false;
    if (keyword->optionsForm == MD_FORM_LIST) {
      for (auto *option = static_cast<MdOption *>(keyword->options); option != nullptr; option = option->next) {
        if (!found && option->id == keyword->defaultValue) {
          position = count;
          found = true;
        }
        ++count;
      }
    }
    if (found) keyword->defaultValue = position;
    else if (!(keyword->sharedFrom != 0 && keyword->defaultValue < count)) keyword->defaultValue = 0;
  }
  std::free(state->openName);
  // OpenKeyword and OpenVariant go by this pointer, so clearing it is what stops later statements
  // from reaching the keyword.
  state->openName = nullptr;
  state->openSymbol = 0;
  state->openVariant = 0;
  state->openKeyword = state->openVariantKeyword = nullptr;
  state->rememberedRow = 0;
  return 1;
}

// List types append an option for the line's option word, or read an IDList when there is none.
// Other types take the option word as the True or False side of a Boolean record.
int MdOptionLine(MdCompileState *state, StatementReader *reader) {
  MdKeyword *keyword = OpenKeyword(state);
  if (keyword == nullptr) return 0;
  MdTokenBuffer *value = Value(reader);
  const char *option = reader->option.bytes;
  bool listType = (keyword->type & (MD_TYPE_PICKONE | MD_TYPE_PICKMANY)) != 0;
  if (option[0] != 0 && listType) {
    uint16_t id = 0;
    if (!MdFindOptionValue(state, option, &id)) return 0;
    // An option without a value is still listed, with a null command.
    char *command = value->bytes[0] ? KeptCommand(state, value, nullptr) : nullptr;
    return AddOption(state, keyword, id, command) ? 1 : 0;
  }
  if (option[0] != 0) {
    auto *record = OptionRecord<MdBoolValue>(state, keyword, MD_FORM_BOOLEAN);
    if (record == nullptr) return 0;
    if (value->bytes[0] == 0) return 1;
    char *command = MdQuotedCopy(value, nullptr);
    // Any word other than exactly "True" selects the False command.
    char *&target = std::strcmp(option, "True") == 0 ? record->trueCommand : record->falseCommand;
    // A repeated line replaces the earlier command, unlike list options, where the first one
    // stays.
    std::free(target);
    target = command;
    return 1;
  }
  if (listType) IdListOptions(state, keyword, value);
  return 1;
}

// Stores the default on the open variant, by type. An unknown option name leaves the earlier
// default as it was, and a numeric keyword takes nothing from this line, since its current value
// comes from MdKwNumericValue.
int MdDefaultLine(MdCompileState *state, StatementReader *reader) {
  MdKeyword *keyword = OpenVariant(state);
  if (keyword == nullptr) return 0;
  char *text = reader->value.bytes;
  // Cuts the text in place at its first blank, so that just the first word is looked up.
  for (char *p = text; *p; ++p) {
    if (IsBlank(uint8_t(*p))) {
      *p = 0;
      break;
    }
  }
  uint16_t id = 0;
  if (keyword->type & MD_TYPE_PICKONE) {
    // This is an option id for now; MdKwCloseUI makes it a position.
    if (MdFindOptionValue(state, text, &id)) keyword->defaultValue = id;
  } else if (keyword->type & MD_TYPE_BOOLEAN) {
    if (auto *record = OptionRecord<MdBoolValue>(state, keyword, MD_FORM_BOOLEAN))
      record->current = MdLookupWord(kBoolWords, text);
  } else if (keyword->type & MD_TYPE_STRING) {
    if (MdFindOptionValue(state, text, &id)) {
      if (auto *record = OptionRecord<MdStringValue>(state, keyword, MD_FORM_STRING)) record->defaultId = id;
    }
  }
  return 1;
}

// Reads an optional unit and then up to eight quoted numbers. From 2 "1 50 0 100" come unit 2, n1
// 1, current 50, minimum 0 and maximum 100, with n5 to n8 left at 0. An existing numeric record is
// cleared first, so a repeated statement replaces it whole.
int MdKwNumericValue(MdCompileState *state, StatementReader *reader) {
  MdKeyword *keyword = OpenKeyword(state);
  MdTokenBuffer *value = Value(reader);
  if (keyword == nullptr || value->bytes[0] == 0) return 0;
  auto *record = OptionRecord<MdNumericValue>(state, keyword, MD_FORM_NUMERIC);
  if (record == nullptr) return 0;
  *record = MdNumericValue{};
  while (IsBlank(MdCursorByte(value))) ++value->length;
  uint8_t end = 0;
  if (MdCursorByte(value) != '"') {
    char *word = MdNextWord(value, &end);
    if (word != nullptr) record->unit = int16_t(MdParseInt(word, nullptr));
  }
  // A word that ended at the opening quote has passed it already: the search
  // below then passes the closing quote and the numbers read as missing.
  if (!MdSkipPast(value, '"') && end != '"') return 1;
  int32_t numbers[8] = {};
  uint8_t after = 0;
  for (int i = 0; i < 8; ++i) {
    numbers[i] = MdNextInt(value, &after);
    // The number just read is stored before this test, so the last one before the closing quote
    // counts.
    if (after == 0 || after == '"') break;
  }
  record->n1 = int16_t(numbers[0]);
  record->current = numbers[1];
  record->minimum = numbers[2];
  record->maximum = numbers[3];
  record->n5 = int16_t(numbers[4]);
  record->n6 = int16_t(numbers[5]);
  record->n7 = int16_t(numbers[6]);
  record->n8 = int16_t(numbers[7]);
  return 1;
}

// Reads a length, a class word and an optional flag behind a bar: 8 ASCII|Password gives length 8,
// class 0x02 and flags 0x100. A value that stops early is accepted, with the remaining fields 0.
int MdKwStringValue(MdCompileState *state, StatementReader *reader) {
  MdKeyword *keyword = OpenKeyword(state);
  MdTokenBuffer *value = Value(reader);
  if (keyword == nullptr || value->bytes[0] == 0) return 0;
  auto *record = OptionRecord<MdStringValue>(state, keyword, MD_FORM_STRING);
  if (record == nullptr) return 0;
  // The record is not cleared as a whole, because MdDefaultLine may already have put defaultId
  // into it.
  record->length = record->charClass = record->flags = 0;
  uint8_t end = 0;
  record->length = uint16_t(MdNextInt(value, &end));
  if (end == 0) return 1;
  char *word = MdNextWord(value, &end);
  if (word == nullptr) return 1;
  record->charClass = uint16_t(MdLookupWord(kStringClassWords, word));
  if (end == 0) return 1;
  // The bar may have ended the class word or may follow after blanks; both lead to the flag word.
  if (end != '|') {
    MdSkipSpace(value);
    if (MdCursorByte(value) != '|') return 1;
    ++value->length;
  }
  if (char *flag = MdNextWord(value, nullptr)) record->flags = uint16_t(MdLookupWord(kStringFlagWords, flag));
  return 1;
}

int MdKwPageMMValue(MdCompileState *state, StatementReader *reader) {
  MdOption *option = SecondWordOption(state, reader);
  MdTokenBuffer *value = Value(reader);
  if (option == nullptr || !MdSkipPast(value, '"')) return 0;
  uint8_t end = 0;
  option->pageMM[0] = MdNextInt(value, &end);
  // When the quote closes after one number, the second keeps its former value.
  if (end != 0 && end != '"') option->pageMM[1] = MdNextInt(value, &end);
  return 1;
}

// Reads a resolution, an orientation, an optional condition (a control and its value) and up to
// six quoted numbers. All goes into a local record that is linked to the option at the very end,
// so a statement refused halfway leaves the option untouched.
int MdKwPageValue(MdCompileState *state, StatementReader *reader) {
  MdOption *option = SecondWordOption(state, reader);
  if (option == nullptr) return 0;
  MdTokenBuffer *value = Value(reader);
  MdPageValue record{};
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  if (word == nullptr) return 0;
  uint16_t id = 0;
  if (MdFindOptionValue(state, word, &id)) record.resolutionId = id;
  else record.resolutionId = uint16_t(MdParseInt(word, nullptr));
  // A resolution that is neither a known name nor a nonzero number is refused, as is a value that
  // ends here.
  if (record.resolutionId == 0 || end == 0) return 0;
  bool inQuotes = end == '"';
  // A quote directly behind the resolution means the orientation is missing, which drops the
  // statement.
  word = inQuotes ? nullptr : MdNextWord(value, &end);
  if (word == nullptr || !MdFindOptionValue(state, word, &record.orientationId)) return 0;
  // From here on inQuotes says that the number list's opening quote has been passed, whether it
  // ended a word or followed after blanks.
  inQuotes = end == '"';
  if (!inQuotes && end != 0) {
    MdSkipSpace(value);
    if (MdCursorByte(value) == '"') {
      ++value->length;
      inQuotes = true;
    } else {
      word = MdNextWord(value, &end);
      uint16_t symbol = 0;
      // What stands between orientation and numbers has to be a known control, or the whole
      // statement is dropped.
      if (word == nullptr || !MdFindControl(state, word, &symbol, nullptr)) return 0;
      record.condSymbol = symbol;
      inQuotes = end == '"';
      word = (end == 0 || inQuotes) ? nullptr : MdNextWord(value, &end);
      if (word != nullptr) {
        // The condition's value may be an option name or, for a Boolean control, True or False.
        if (MdFindOptionValue(state, word, &id)) record.condValue = id;
        else record.condValue = uint16_t(MdLookupWord(kBoolWords, word));
        inQuotes = end == '"';
      }
      if (!inQuotes && end != 0) {
        MdSkipSpace(value);
        if (MdCursorByte(value) == '"') {
          ++value->length;
          inQuotes = true;
        }
      }
    }
  }
  // Without a quoted list the record is still stored, with its six numbers 0.
  if (inQuotes) {
    for (int i = 0; i < 6; ++i) {
      record.numbers[i] = MdNextInt(value, &end);
      if (end == 0 || end == '"') break;
    }
  }
  auto *stored = MdNew<MdPageValue>(state);
  if (stored == nullptr) return 0;
  *stored = record;
  // Appending at the tail keeps the option's page values in file order.
  MdPageValue **tail = &option->pageValues;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = stored;
  return 1;
}

int MdKwSlotPaper(MdCompileState *state, StatementReader *reader) {
  MdOption *option = SecondWordOption(state, reader);
  MdTokenBuffer *value = Value(reader);
  if (option == nullptr || !MdSkipPast(value, '{')) return 0;
  // The list holds at most one word per two bytes of the value.
  size_t capacity = std::strlen(MdCursorText(value)) / 2 + 1;
  auto *papers = static_cast<uint16_t *>(std::calloc(capacity, sizeof(uint16_t)));
  if (papers == nullptr) return 0;
  int32_t count = 0;
  uint8_t end = 0;
  for (;;) {
    char *word = MdNextWord(value, &end);
    if (word == nullptr || *word == 0) break;
    // One unknown paper name discards the new list, and the option keeps the papers it had.
    if (size_t(count) >= capacity || !MdFindOptionValue(state, word, &papers[count])) {
      std::free(papers);
      return 0;
    }
    ++count;
    if (end == '}' || end == 0) break;
  }
  // The old list is released once the new one is complete.
  std::free(option->papers);
  option->papers = papers;
  option->count = count;
  return 1;
}

int MdKwTTFS(MdCompileState *state, StatementReader *reader) {
  MdOption *option = SecondWordOption(state, reader);
  MdTokenBuffer *value = Value(reader);
  if (option == nullptr) return 0;
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  if (word == nullptr || std::strcmp(word, "IDList") != 0) return 0;
  if (end != '{' && !MdSkipPast(value, '{')) return 0;
  // Counting the groups ahead lets both arrays be sized once; the reading position does not move.
  int32_t groups = CountGroups(MdCursorText(value));
  // The extra element keeps the request above zero bytes for an empty list, so null here means
  // that memory ran out.
  auto **first = static_cast<char **>(std::calloc(size_t(groups) + 1, sizeof(char *)));
  auto **second = static_cast<char **>(std::calloc(size_t(groups) + 1, sizeof(char *)));
  if (first == nullptr || second == nullptr) {
    std::free(first);
    std::free(second);
    return 0;
  }
  int32_t pairs = 0;
  while (pairs < groups && MdSkipPast(value, '{')) {
    char *a = MdQuotedCopyInGroup(value, &end);
    char *b = (a != nullptr && end != 0) ? MdQuotedCopyInGroup(value, &end) : nullptr;
    // A group without both names ends the reading; the pairs completed before it are kept.
    if (a == nullptr || b == nullptr) {
      std::free(a);
      std::free(b);
      break;
    }
    first[pairs] = a;
    second[pairs] = b;
    ++pairs;
    // Leaves the finished group, so that the next search for a "{" starts outside it.
    if (!MdSkipPast(value, '}')) break;
  }
  for (int32_t i = 0; i < option->count; ++i) {
    if (option->firstNames) std::free(option->firstNames[i]);
    if (option->secondNames) std::free(option->secondNames[i]);
  }
  std::free(option->firstNames);
  std::free(option->secondNames);
  option->firstNames = first;
  option->secondNames = second;
  option->count = pairs;
  return 1;
}

int MdKwOptionCommand(MdCompileState *state, StatementReader *reader) {
  MdKeyword *keyword = OpenVariant(state);
  MdTokenBuffer *value = Value(reader);
  if (keyword == nullptr || value->bytes[0] == 0 || !MdSkipPast(value, '{')) return 0;
  auto *pair = MdNew<MdCommandPair>(state);
  if (pair == nullptr) return 0;
  uint8_t end = 0;
  pair->first = MdQuotedCopy(value, &end);
  // The second command is optional: it stays unread when the value ended with the first.
  if (end != 0) pair->second = MdQuotedCopy(value, &end);
  // The texts of a pair owned by another keyword must stay, so ownership is tested before they are
  // freed.
  if (keyword->ownsPair && keyword->pair != nullptr) {
    std::free(keyword->pair->first);
    std::free(keyword->pair->second);
  }
  keyword->pair = pair;
  keyword->ownsPair = true;
  return 1;
}

// The present value of the control with this item id: the chosen option's id for PickOne,
// otherwise the current or default value of its record. It is 0 when there is no such keyword or
// no option data.
int64_t MdCompileKeywordValue(uint16_t itemId, const MdBuildHeader *header) {
  const MdKeyword *keyword = nullptr;
  int slot = MdSlotIndex(itemId);
  if (slot >= 0) keyword = header->slots[slot];
  uint64_t found = 0;
  // The index is asked when the slot gives nothing; the 64-bit value it returns is a keyword's
  // address.
  if (keyword == nullptr && MdNumberIndexFind(&header->byItemId, itemId, &found))
    keyword = reinterpret_cast<const MdKeyword *>(found);
  if (keyword == nullptr || keyword->options == nullptr) return 0;
  if ((keyword->type & 0xFF) & MD_TYPE_PICKONE) {
    if (keyword->optionsForm != MD_FORM_LIST) return 0;
    // Counts on MdKwCloseUI having made the default a position: with ids 7, 9 and 12, position 1
    // gives 9. A position past the end gives 0.
    uint16_t position = 0;
    for (auto *option = static_cast<const MdOption *>(keyword->options); option != nullptr; option = option->next)
      if (position++ == keyword->defaultValue) return option->id;
    return 0;
  }
  // The form, not the type bits, picks the cast, because it records what was really stored.
  switch (keyword->optionsForm) {
    case MD_FORM_BOOLEAN: return static_cast<const MdBoolValue *>(keyword->options)->current;
    case MD_FORM_NUMERIC: return static_cast<const MdNumericValue *>(keyword->options)->current;
    case MD_FORM_STRING: return static_cast<const MdStringValue *>(keyword->options)->defaultId;
    default: return 0;
  }
}
