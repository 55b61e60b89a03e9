/*
 * Compiles a data file into an MdCompileState by reading one statement at a time and passing it to
 * the handler for its keyword, which adds records to the state. A refused or malformed statement
 * is logged and counted but does not stop the compile; running out of memory makes it fail.
 * Records live in the state's arena, while many texts and the look-up tables are heap blocks of
 * their own, so freeing a state walks the records before it drops the arena. Reading only the file
 * version uses the same statement reader but builds no state.
 */
#include "model/md_compile.h"

#include <cstring>

#include "model/md_cond.h"
#include "model/md_log.h"
#include "model/md_text.h"
#include "plat/files.h"
#include "plat/handles.h"

// Searched from the top by MdDispatchStatement, which needs the whole keyword to match, case
// included.
const MdKeywordRow MdKeywordTable[] = {
    {"FileVersion", MdKwFileVersion},     {"OpenUI", MdKwOpenUI},
    {"CloseUI", MdKwCloseUI},             {"NumericValue", MdKwNumericValue},
    {"StringValue", MdKwStringValue},     {"PageValue", MdKwPageValue},
    {"PageMMValue", MdKwPageMMValue},     {"SlotPaper", MdKwSlotPaper},
    {"OptionCommand", MdKwOptionCommand}, {"CommandGroup", MdKwCommandGroup},
    {"DeviceFonts", MdKwDeviceFonts},     {"FontCartridge", MdKwFontCartridge},
    {"TTFS", MdKwTTFS},                   {"CommandString", MdKwCommandString},
    {"Judge", MdKwJudge},                 {"Item", MdKwItem},
    {"Action", MdKwAction},               {"Transact", MdKwTransact},
    {"AlertAction", MdKwAlertAction},     {"Alert", MdKwAlert},
    {"Exclusive", MdKwExclusive},         {"UIResDLLName", MdKwUIResDLLName},
    {"ExcDepDLLName", MdKwExcDepDLLName},
};
const int MdKeywordTableRows = int(sizeof MdKeywordTable / sizeof MdKeywordTable[0]);
static_assert(sizeof MdKeywordTable / sizeof MdKeywordTable[0] == 23);

// Packs three id ranges into one gapless run: 1-716 give 0-715, 10001-10434 give 716-1149, and
// 717-1584 give 1150-2017. The last index is kMdSlotCount - 1, so the ranges and that constant
// must change together.
int MdSlotIndex(uint32_t itemId) {
  if (itemId >= 1 && itemId <= 716) return int(itemId - 1);
  if (itemId >= 10001 && itemId <= 10434) return int(716 + itemId - 10001);
  if (itemId >= 717 && itemId <= 1584) return int(1150 + itemId - 717);
  return -1;
}

MdCompileState *MdCompileStateCreate() {
  auto *state = static_cast<MdCompileState *>(std::calloc(1, sizeof(MdCompileState)));
  if (state == nullptr) return nullptr;
  state->header = MdNew<MdBuildHeader>(state);
  // The header was the arena's first record, so when it fails the arena holds no block and freeing
  // the state is enough.
  if (state->header == nullptr) {
    std::free(state);
    return nullptr;
  }
  state->names = MdDatabaseLookups();
  return state;
}

// The identity and unknown flags are taken off first, and the rest must match a type exactly:
// 0x1101 becomes 0x0101 (PickPage) and gives the list form.
uint16_t MdFormOfType(uint16_t type) {
  switch (MdTypeForm(type)) {
    case MD_TYPE_PICKONE:
    case MD_TYPE_PICKMANY:
    case MD_TYPE_PICKPAGE:
    case MD_TYPE_PICKSLOT:
    case MD_TYPE_FONTTBL:
      return MD_FORM_LIST;
    case MD_TYPE_BOOLEAN: return MD_FORM_BOOLEAN;
    case MD_TYPE_NUMERIC: return MD_FORM_NUMERIC;
    case MD_TYPE_STRING: return MD_FORM_STRING;
    default: return MD_FORM_NONE;
  }
}

// Frees only the heap parts, as the records themselves belong to the arena. Data shared from
// another keyword is left to its owner, or it would be freed twice. Numeric and String records
// hold no pointers, so they need no branch.
void MdFreeOptions(MdKeyword *keyword) {
  if (!keyword->ownsOptions || keyword->options == nullptr) return;
  uint16_t form = keyword->optionsForm;
  if (form == MD_FORM_LIST) {
    // A list option's command is one of the compile's records.
    for (auto *option = static_cast<MdOption *>(keyword->options); option != nullptr;) {
      MdOption *next = option->next;
      std::free(option->papers);
      // `count` also counts the papers of a PickSlot option, which has no name arrays, hence the
      // tests inside the loop.
      for (int32_t i = 0; i < option->count; ++i) {
        if (option->firstNames) std::free(option->firstNames[i]);
        if (option->secondNames) std::free(option->secondNames[i]);
      }
      std::free(option->firstNames);
      std::free(option->secondNames);
      option = next;
    }
  } else if (form == MD_FORM_BOOLEAN) {
    auto *value = static_cast<MdBoolValue *>(keyword->options);
    std::free(value->trueCommand);
    std::free(value->falseCommand);
  }
  keyword->options = nullptr;
}

static void FreePair(MdCommandPair *pair) {
  if (pair == nullptr) return;
  std::free(pair->first);
  std::free(pair->second);
}

void MdFreeFontList(MdFontEntry *list, uint32_t count) {
  if (list == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) std::free(list[i].name);
  std::free(list);
}

// The header, keywords and command strings lie in the arena, so whatever heap memory they point to
// is freed before MdArenaFree; after it those pointers could no longer be read. Accepts null,
// which the failure paths of the callers rely on.
void MdCompileStateFree(MdCompileState *state) {
  if (state == nullptr) return;
  if (MdBuildHeader *header = state->header) {
    for (MdKeyword *keyword = header->keywords; keyword != nullptr;) {
      MdKeyword *next = keyword->next;
      MdFreeOptions(keyword);
      if (keyword->ownsPair) FreePair(keyword->pair);
      keyword = next;
    }
    std::free(header->uiResDllName);
    std::free(header->excDepDllName);
    MdFreeFontList(header->deviceFonts, header->deviceFontCount);
    MdFreeFontList(header->fontCartridges, header->fontCartridgeCount);
    MdNumberIndexFree(&header->byItemId);
  }
  for (MdCommandString *cs = state->commandStrings; cs != nullptr;) {
    MdCommandString *next = cs->next;
    std::free(cs->text);
    cs = next;
  }
  std::free(state->condScratch);
  // Runs here also for a state that never began reading and for one MdCompileSource has already
  // ended.
  MdCompileEnd(state);
  MdNumberIndexFree(&state->keywordBySymbol);
  MdNumberIndexFree(&state->keywordByVariant);
  MdNumberIndexFree(&state->judgeByNumber);
  std::free(state->openName);
  MdArenaFree(&state->records);
  std::free(state);
}

// Outputs may be null, and they are set to 0 when nothing is found, so a caller never sees a stale
// value. A missing table, function or name counts as not found.
bool MdFindControl(const MdCompileState *state, const char *name, uint16_t *symbol, uint16_t *itemId) {
  uint16_t s = 0, id = 0;
  bool found = state->names && state->names->control && name && state->names->control(name, &s, &id);
  if (symbol) *symbol = found ? s : 0;
  if (itemId) *itemId = found ? id : 0;
  return found;
}

bool MdFindOptionValue(const MdCompileState *state, const char *name, uint16_t *value) {
  uint16_t v = 0;
  bool found = state->names && state->names->optionValue && name && state->names->optionValue(name, &v);
  if (value) *value = found ? v : 0;
  return found;
}

MdKeyword *MdCompileFindKeyword(MdCompileState *state, uint16_t symbol) {
  uint64_t found = 0;
  return MdNumberIndexFind(&state->keywordBySymbol, symbol, &found) ? reinterpret_cast<MdKeyword *>(found) : nullptr;
}

// Symbol and variant share one key: symbol 5 with variant 2 is looked up as 0x00050002.
// MdCompileAddKeyword must build it the same way.
MdKeyword *MdCompileFindVariant(MdCompileState *state, uint16_t symbol, uint16_t variant) {
  uint64_t found = 0;
  return MdNumberIndexFind(&state->keywordByVariant, uint32_t(symbol) << 16 | variant, &found)
             ? reinterpret_cast<MdKeyword *>(found)
             : nullptr;
}

void MdCompileAddKeyword(MdCompileState *state, MdKeyword *keyword) {
  MdBuildHeader *header = state->header;
  if (header->lastKeyword) header->lastKeyword->next = keyword;
  else header->keywords = keyword;
  header->lastKeyword = keyword;
  auto address = reinterpret_cast<uintptr_t>(keyword);
  // The keyword is already in the list, so it is still freed with the state if an index cannot
  // grow. The flag makes MdCompileSource fail at the end, since later look-ups could miss this
  // keyword.
  if (!MdNumberIndexAdd(&state->keywordBySymbol, keyword->symbol, address) ||
      !MdNumberIndexAdd(&state->keywordByVariant, uint32_t(keyword->symbol) << 16 | keyword->sharedFrom, address) ||
      !MdNumberIndexAdd(&header->byItemId, keyword->itemId, address))
    state->outOfMemory = true;
}

namespace {

// Byte by byte: the keyword was copied in just now, and a wide load over
// bytes not yet through to the cache waits for every store before it.
bool SameText(const char *a, const char *b) {
  while (*a == *b && *a != 0) ++a, ++b;
  // The loop stops at the first difference or at a shared terminator; only in the second case are
  // the bytes equal.
  return *a == *b;
}

}  // namespace

int MdDispatchStatement(MdCompileState *state, StatementReader *reader) {
  const char *keyword = reader->keyword.bytes;
  // While a keyword is open, its own name and "Default" plus that name come before the table. With
  // PageSize open, for example, PageSize is an option line and DefaultPageSize a default line.
  // Both count as accepted whatever their handlers return.
  if (state->openName != nullptr) {
    if (SameText(keyword, state->openName)) {
      MdOptionLine(state, reader);
      return 0;
    }
    if (std::strncmp(keyword, "Default", 7) == 0 && SameText(keyword + 7, state->openName)) {
      MdDefaultLine(state, reader);
      return 0;
    }
  }
  // The remembered row is stored plus one, so the zeroed state means none. A run of statements
  // with the same keyword skips the search; an unknown keyword stores 0 again.
  int row = state->rememberedRow - 1;
  if (row < 0 || !SameText(MdKeywordTable[row].keyword, keyword)) {
    row = -1;
    for (int i = 0; i < MdKeywordTableRows; ++i) {
      if (std::strcmp(MdKeywordTable[i].keyword, keyword) == 0) {
        row = i;
        break;
      }
    }
    state->rememberedRow = row + 1;
    if (row < 0) return 3;
  }
  return MdKeywordTable[row].handler(state, reader) == 1 ? 0 : 3;
}

bool MdCompileSource(MdCompileState *state, MdSource *source) {
  StatementReader *reader = MdReaderCreate();
  if (reader == nullptr) return false;
  MdCompileBegin(state);
  int32_t code = MD_READ_OK;
  do {
    code = MdReadStatement(reader, source);
    if (code == MD_READ_OK) {
      if (MdDispatchStatement(state, reader) != 0) {
        ++state->dropped;
        MdLog("line %u: statement *%s not accepted, dropped", reader->line, reader->keyword.bytes);
      }
    } else if (code == MD_READ_SYNTAX) {
      ++state->dropped;
      MdLog("line %u: syntax error in statement *%s, dropped", reader->line, reader->keyword.bytes);
    } else if (code == MD_READ_EOF && reader->keyword.length != 0) {
      // A keyword was read but its statement never ended: it counts as dropped, yet the compile
      // still succeeds.
      ++state->dropped;
      MdLog("line %u: statement *%s cut off by the end of the file, dropped", reader->line,
            reader->keyword.bytes);
    }
  } while (code == MD_READ_OK || code == MD_READ_SYNTAX);
  MdCompileEnd(state);
  MdReaderFree(reader);
  if (code != MD_READ_EOF || state->outOfMemory) MdLog("out of memory while reading the data file");
  // Memory trouble in a look-up does not stop the loop, so it is checked here as well as the
  // reader's last code.
  return code == MD_READ_EOF && !state->outOfMemory;
}

MdCompileState *MdCompileBuffer(const void *bytes, uint32_t size, const MdNameLookups *names) {
  MdCompileState *state = MdCompileStateCreate();
  MdSource *source = MdSourceFromMemory(bytes, size);
  if (state == nullptr || source == nullptr) {
    MdCompileStateFree(state);
    MdSourceClose(source);
    return nullptr;
  }
  // Replaced before the first statement is read, so that all names resolve through the same table.
  if (names != nullptr) state->names = names;
  bool done = MdCompileSource(state, source);
  MdSourceClose(source);
  // A partly compiled state is never handed out; on success the caller owns the state and frees it
  // with MdCompileStateFree.
  if (!done) {
    MdCompileStateFree(state);
    return nullptr;
  }
  return state;
}

MdCompileState *MdCompileFile(LPCWSTR path) {
  MdCompileState *state = MdCompileStateCreate();
  MdSource *source = state ? MdSourceOpen(path) : nullptr;
  if (source == nullptr) {
    MdLog("the data file cannot be read");
    MdCompileStateFree(state);
    return nullptr;
  }
  bool done = MdCompileSource(state, source);
  MdSourceClose(source);
  if (!done) {
    MdCompileStateFree(state);
    return nullptr;
  }
  return state;
}

namespace {

// Reads statements until FileVersion; true when it was found. `cut`: the
// bytes are only the head of the file, and a statement that ends near their
// end might read otherwise in the whole file, so it does not count.
bool FindFileVersion(StatementReader *reader, MdSource *source, bool cut, char16_t *out15) {
  constexpr uint32_t kMargin = 64;  // far more than the reader looks ahead
  int32_t code = MD_READ_OK;
  do {
    code = MdReadStatement(reader, source);
    // Checked before the statement is looked at: with fewer than 64 bytes left in a cut head, even
    // a FileVersion just read is not used, and the caller turns to the whole file.
    if (cut && source->remaining < kMargin) return false;
    if (code == MD_READ_OK && std::strcmp(reader->keyword.bytes, "FileVersion") == 0) {
      StrAnsiToWide(out15, reader->value.bytes, 15);
      return true;
    }
  } while (code == MD_READ_OK || code == MD_READ_SYNTAX);
  return !cut;  // the whole file was read: there is none
}

}  // namespace

// Returns 1 on every path, also when the file cannot be opened. `out15` is written only when a
// FileVersion is found, so a caller that must tell the difference has to clear it first.
int MdReadFileVersion(LPCWSTR path, char16_t *out15) {
  // FileVersion stands near the top of a data file: its head is read first,
  // and the whole file only when the head does not settle it.
  constexpr DWORD kHead = 4096;
  uint8_t head[kHead];
  DWORD read = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const bool ok = ReadFile(file, head, kHead, &read, nullptr) != FALSE;
  CloseHandle(file);
  if (!ok || read == 0) return 1;
  // A full buffer is taken as a cut file, so a file of exactly 4096 bytes may be read a second
  // time.
  const bool cut = read == kHead;
  StatementReader *reader = MdReaderCreate();
  MdSource *source = reader ? MdSourceFromMemory(head, read) : nullptr;
  const bool settled = source != nullptr && FindFileVersion(reader, source, cut, out15);
  MdSourceClose(source);
  MdReaderFree(reader);
  if (settled || !cut) return 1;
  reader = MdReaderCreate();
  source = reader ? MdSourceOpen(path) : nullptr;
  if (source != nullptr) FindFileVersion(reader, source, false, out15);
  MdSourceClose(source);
  MdReaderFree(reader);
  return 1;
}
