// Statements of the model as a whole: FileVersion, the two library names,
// CommandString, CommandGroup and the two device font lists.
#include <cstring>

#include "model/md_cond.h"
#include "model/md_text.h"
#include "model/md_value.h"

namespace {

// The numbers start at 1 because 0 means no group in MdKwCommandGroup; the others index
// kGroupField.
const MdWordRow kGroupWords[] = {
    {"JobStart", 1}, {"JobEnd", 2}, {"PageStart", 3}, {"PageEnd", 4}, {"DocReset", 5}, {nullptr, 0},
};
const MdWordRow kBlockEntryWords[] = {{"Command", 1}, {"Type", 2}, {nullptr, 0}};
const MdWordRow kCommandTypeWords[] = {{"GroupType", 1}, {"StringType", 2}, {"FontType", 4}, {nullptr, 0}};

// Header field of each group word (header order differs from word order).
const int kGroupField[6] = {-1, MD_GROUP_JOBSTART, MD_GROUP_JOBEND, MD_GROUP_PAGESTART, MD_GROUP_PAGEEND,
                            MD_GROUP_DOCRESET};

// While a value is parsed, its length serves as the read cursor, so it goes back to 0 here and the
// bytes stay untouched.
MdTokenBuffer *Value(StatementReader *reader) {
  reader->value.length = 0;
  return &reader->value;
}

void SkipSpace(MdTokenBuffer *value) { MdSkipSpace(value); }

// `tail` is the link to fill next, so the first entry and later ones are joined alike. A refused
// entry (null) leaves it where it was.
void AppendEntry(MdCommandEntry **&tail, MdCommandEntry *entry) {
  if (entry == nullptr) return;
  *tail = entry;
  tail = &entry->next;
}

// Reads entries into a list up to its "}" or the end of the text.
void ReadEntries(MdCompileState *state, MdTokenBuffer *value, MdCommandEntry **list) {
  MdCommandEntry **tail = list;
  for (;;) {
    int kind = MdBlockEntryKind(value);
    if (kind == 1) AppendEntry(tail, MdParseCommandIf(state, value));
    else if (kind == 2) AppendEntry(tail, MdParseCommandType(state, value));
    else return;
    SkipSpace(value);
    // The brace is passed here so that an enclosing list resumes after it.
    if (MdCursorByte(value) == '}') {
      ++value->length;
      return;
    }
    if (MdCursorByte(value) == 0) return;
  }
}

bool StartsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

int MdBlockEntryKind(MdTokenBuffer *value) {
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  if (word == nullptr) return 0;
  int kind = MdLookupWord(kBlockEntryWords, word);
  if (end != ':' && !MdSkipPast(value, ':')) return 0;
  return kind;
}

static MdCommandBlock *ParseBlock(MdCompileState *state, MdTokenBuffer *value, bool elseAllowed);

// The count is raised and lowered around ParseBlock so that its early returns cannot unbalance it.
// An ElseIf comes through here too, one level deeper than the block before it, so a long chain
// uses up the limit just as nesting does.
MdCommandBlock *MdParseCmdBlock(MdCompileState *state, MdTokenBuffer *value, bool elseAllowed) {
  if (state->blockDepth >= kMdMaxBlockDepth) return nullptr;
  ++state->blockDepth;
  MdCommandBlock *block = ParseBlock(state, value, elseAllowed);
  --state->blockDepth;
  return block;
}

static MdCommandBlock *ParseBlock(MdCompileState *state, MdTokenBuffer *value, bool elseAllowed) {
  auto *block = MdNew<MdCommandBlock>(state);
  if (block == nullptr) return nullptr;
  ReadEntries(state, value, &block->thenList);
  if (elseAllowed) {
    SkipSpace(value);
    const char *rest = MdCursorText(value);
    bool elseIf = false;
    // ElseIf is tested first because Else is its beginning.
    if (StartsWith(rest, "ElseIf")) {
      uint32_t mark = value->length;
      value->length += 6;
      SkipSpace(value);
      if (MdCursorByte(value) == ':') {
        ++value->length;
        // An ElseIf is kept as an else list of one nested entry; the rest of the chain hangs below
        // that entry in turn.
        block->elseList = MdParseCommandIf(state, value);
        elseIf = true;
      } else {
        value->length = mark;
      }
    }
    if (!elseIf && StartsWith(MdCursorText(value), "Else")) {
      if (MdSkipPast(value, '{')) ReadEntries(state, value, &block->elseList);
    }
  }
  // A block with nothing in it is reported as null; its record stays in the arena until the state
  // is freed.
  if (block->thenList == nullptr && block->elseList == nullptr) return nullptr;
  return block;
}

MdCommandEntry *MdParseCommandIf(MdCompileState *state, MdTokenBuffer *value) {
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  if (word == nullptr) return nullptr;
  uint16_t condition = 0;
  uint32_t code = MdRuleRefCode(word);
  // A numbered Judge carries its number in the low 16 bits under the MD_REF_JUDGE tag; a named one
  // is looked up among the Judge names. 0 stays for no condition.
  if ((code & 0xFFFF0000u) == MD_REF_JUDGE) condition = uint16_t(code);
  else if (code == MD_REF_NAME) condition = uint16_t(MdSymFind(state, word, MD_SYM_JUDGE));
  auto *entry = MdNew<MdCommandEntry>(state);
  if (entry == nullptr) return nullptr;
  // Without a brace the entry is still returned, with kind 0 (empty).
  if (end != '{' && !MdSkipPast(value, '{')) return entry;
  // An else part is read only for a block that has a condition.
  MdCommandBlock *nested = MdParseCmdBlock(state, value, condition != 0);
  if (nested == nullptr) return nullptr;
  nested->condition = condition;
  entry->kind = 3;
  entry->nested = nested;
  return entry;
}

MdCommandEntry *MdParseCommandType(MdCompileState *state, MdTokenBuffer *value) {
  char *word = MdNextWord(value, nullptr);
  int type = word ? MdLookupWord(kCommandTypeWords, word) : 0;
  if (type == 0) return nullptr;
  if (type == 1) {
    uint8_t end = 0;
    char *name = MdNextWord(value, &end);
    uint16_t symbol = 0;
    // For an unknown control the rest of the line is skipped, so its number is not taken for the
    // next entry.
    if (name == nullptr || !MdFindControl(state, name, &symbol, nullptr)) {
      while (MdCursorByte(value) != 0 && !MdIsClass(MdCursorByte(value), MD_CC_LINEEND)) ++value->length;
      return nullptr;
    }
    auto *entry = MdNew<MdCommandEntry>(state);
    if (entry == nullptr) return nullptr;
    entry->kind = 1;
    entry->symbol = int16_t(symbol);
    while (MdIsClass(MdCursorByte(value), MD_CC_BLANK)) ++value->length;
    // The number is optional: when the line ends after the name it stays 0.
    if (MdCursorByte(value) != 0 && !MdIsClass(MdCursorByte(value), MD_CC_LINEEND)) {
      const char *after = nullptr;
      entry->number = int16_t(MdParseInt(MdCursorText(value), &after));
      value->length = uint32_t(after - value->bytes);
    }
    return entry;
  }
  if (type == 2) {
    char *id = MdNextWord(value, nullptr);
    int32_t number = id ? MdParseNumberLoose(id) : 0;
    if (number == 0) return nullptr;
    auto *entry = MdNew<MdCommandEntry>(state);
    if (entry == nullptr) return nullptr;
    entry->kind = 2;
    entry->stringId = number;
    return entry;
  }
  auto *entry = MdNew<MdCommandEntry>(state);
  if (entry != nullptr) entry->kind = 4;
  return entry;
}

MdFontEntry *MdParseIdList(MdTokenBuffer *value, uint32_t *count) {
  *count = 0;
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  if (word == nullptr || std::strcmp(word, "IDList") != 0) return nullptr;
  if (end != '{' && !MdSkipPast(value, '{')) return nullptr;
  // The groups are counted first so that the list can be allocated once. The outer brace is
  // already passed: in {"A",1}{"B",2}} the depth goes 0, 1, 0, 1, 0, giving two groups, and the
  // last brace finds depth 0 and ends the count.
  uint32_t groups = 0;
  int depth = 0;
  bool quoted = false;
  for (const char *p = MdCursorText(value); *p; ++p) {
    if (quoted) {
      // A % takes the next byte with it, so a quote after it does not close the text; p[1] is
      // tested to avoid stepping over the terminator.
      if (*p == '%' && p[1]) ++p;
      else if (*p == '"') quoted = false;
    } else if (*p == '"') {
      quoted = true;
    } else if (*p == '{') {
      if (depth++ == 0) ++groups;
    } else if (*p == '}') {
      if (depth-- == 0) break;
    }
  }
  if (groups == 0) return nullptr;
  auto *list = static_cast<MdFontEntry *>(std::calloc(groups, sizeof(MdFontEntry)));
  if (list == nullptr) return nullptr;
  uint32_t read = 0;
  while (read < groups && MdSkipPast(value, '{')) {
    char *name = MdQuotedCopyInGroup(value, &end);
    if (name == nullptr) break;
    list[read].name = name;
    if (end != 0) list[read].id = MdNextInt(value, &end);
    ++read;
    if (!MdSkipPast(value, '}')) break;
  }
  *count = read;
  // The caller gets the number read, which may be below the number allocated. A list with none is
  // freed, so that null and count 0 go together.
  if (read == 0) {
    std::free(list);
    return nullptr;
  }
  return list;
}

int MdKwFileVersion(MdCompileState *state, StatementReader *reader) {
  // Clearing the whole field first keeps nothing of an earlier, longer version; the limit of 15
  // leaves the last of the 16 units zero.
  std::memset(state->header->fileVersion, 0, sizeof state->header->fileVersion);
  StrAnsiToWide(state->header->fileVersion, reader->value.bytes, 15);
  return 1;
}

static int DllName(StatementReader *reader, char16_t *&field) {
  char16_t *name = MdQuotedCopyWide(Value(reader), nullptr);
  std::free(field);
  field = name;
  return 1;
}

int MdKwUIResDLLName(MdCompileState *state, StatementReader *reader) {
  return DllName(reader, state->header->uiResDllName);
}

int MdKwExcDepDLLName(MdCompileState *state, StatementReader *reader) {
  return DllName(reader, state->header->excDepDllName);
}

int MdKwCommandString(MdCompileState *state, StatementReader *reader) {
  char *text = MdQuotedCopy(Value(reader), nullptr);
  if (text == nullptr) return 0;
  auto *record = MdNew<MdCommandString>(state);
  // The text is a heap copy outside the arena, so it has to be freed here; once the record is
  // linked, MdCompileStateFree does that.
  if (record == nullptr) {
    std::free(text);
    return 0;
  }
  record->id = MdParseNumberLoose(reader->option.bytes);
  record->text = text;
  record->length = int32_t(std::strlen(text) + 1);
  if (state->lastCommandString) state->lastCommandString->next = record;
  else state->commandStrings = record;
  state->lastCommandString = record;
  return 1;
}

// Returns 1 for an unknown group or a missing brace too, so such a statement is passed over
// without being logged as dropped.
int MdKwCommandGroup(MdCompileState *state, StatementReader *reader) {
  MdTokenBuffer *value = Value(reader);
  uint8_t end = 0;
  char *word = MdNextWord(value, &end);
  int group = word ? MdLookupWord(kGroupWords, word) : 0;
  if (group == 0) return 1;
  if (end != '{' && !MdSkipPast(value, '{')) return 1;
  // DocReset is word 5 but header slot 2. A repeated group replaces the earlier one, even with
  // null when its block yields nothing.
  MdCommandBlock *&field = state->header->groups[kGroupField[group]];
  field = MdParseCmdBlock(state, value, false);
  return 1;
}

// The old list goes first, while its count is still known. An empty value therefore clears the
// list, and a repeated statement replaces it.
static int FontList(StatementReader *reader, MdFontEntry *&list, uint32_t &count) {
  MdFreeFontList(list, count);
  list = nullptr;
  count = 0;
  MdTokenBuffer *value = Value(reader);
  if (value->bytes[0] == 0) return 1;
  list = MdParseIdList(value, &count);
  return 1;
}

int MdKwDeviceFonts(MdCompileState *state, StatementReader *reader) {
  return FontList(reader, state->header->deviceFonts, state->header->deviceFontCount);
}

int MdKwFontCartridge(MdCompileState *state, StatementReader *reader) {
  return FontList(reader, state->header->fontCartridges, state->header->fontCartridgeCount);
}
