// Rule statements: Judge, Item, Action, Transact, AlertAction, Alert and
// Exclusive.
#include <cstring>

#include "model/md_cond.h"
#include "model/md_token_window.h"
#include "model/md_value.h"

namespace {

// Rows pair a word of an Alert statement with its code; the icon and button codes are those of the
// Win32 MessageBox flags. The row with a null name and -1 closes the table, so new words go above
// it.
const MdWordRow kIconWords[] = {
    {"MB_ICONEXCLAMATION", 0x30}, {"MB_ICONINFORMATION", 0x40}, {"MB_ICONQUESTION", 0x20}, {"MB_ICONSTOP", 0x10},
    {nullptr, -1},
};
const MdWordRow kButtonsWords[] = {
    {"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_RETRYCANCEL", 5}, {"MB_YESNO", 4},
    {"MB_YESNOCANCEL", 3}, {nullptr, -1},
};
const MdWordRow kTimingWords[] = {
    {"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2}, {"AlertDialog", 3}, {nullptr, -1},
};

// Gives 0 when the compile has no name lookups or no page lookup. FillEntry takes 0 as "not a
// page", so 0 cannot serve as a real page id here.
uint16_t PageId(const MdCompileState *state, const char *name) {
  return state->names && state->names->page ? state->names->page(name) : 0;
}

// The rule number and name of the option word ("12=Name").
int32_t RuleNumber(MdCompileState *state, const char *option, int table) {
  // Zero doubles as the failure result: the callers drop a statement whose number comes out as 0,
  // so no rule can be numbered 0. An option without "=" still numbers its rule but adds no name to
  // the symbol table.
  int32_t number = MdParseNumberLoose(option);
  if (number == 0) return 0;
  if (const char *eq = std::strchr(option, '=')) MdSymAdd(state, eq + 1, uint16_t(number), table);
  return number;
}

// Stores one token in the field that its place calls for. `position` counts within the entry, not
// within the statement, and starts again at 0 with each new entry. Tokens must arrive in order,
// since a later place may read what an earlier one stored.
void FillEntry(MdCompileState *state, int kind, MdRuleEntry *entry, int position, const MdNameKey &key) {
  const char *token = key.name;
  uint16_t symbol = 0, itemId = 0, id = 0;
  switch (kind) {
    case MD_RULE_ITEM:
      if (position == 0) {
        MdFindOptionValue(state, token, &entry->id);
      } else {
        // Place 0 went to `id`, so places 1 to 3 of an Item fill ref[0] to ref[2].
        entry->ref[position - 1] = MdRuleRef(state, key, MD_REF_JUDGE);
      }
      break;
    case MD_RULE_ACTION:
      if (position == 0) {
        // Pages are tried before controls, so a name that is both is taken as a page. `kind`
        // records which of the two number spaces `id` belongs to: 1 for a page id, 0 for a
        // control's item id.
        if (uint16_t page = PageId(state, token)) {
          entry->id = page;
          entry->kind = 1;
        } else if (MdFindControl(state, token, &symbol, &itemId)) {
          entry->id = itemId;
          entry->kind = 0;
        }
      } else if (MdIsAllDigits(token)) {
        entry->value = MdParseNumberLoose(token);
      } else if (std::strcmp(token, "Default") == 0) {
        // Depends on the `id` that place 0 of this same entry has stored. The tests run from
        // digits to "Default" to option names, so a token of digits is never looked up as an
        // option value.
        entry->value = int32_t(MdCompileKeywordValue(entry->id, state->header));
      } else if (MdFindOptionValue(state, token, &id)) {
        entry->value = id;
      }
      break;
    case MD_RULE_TRANSACT:
      entry->ref[position] = MdRuleRef(state, key, position == 0 ? MD_REF_JUDGE : MD_REF_ACTION);
      break;
    case MD_RULE_ALERTACTION:
      if (position == 0) {
        // Keeps the control's symbol, where an Action entry keeps its item id.
        MdFindControl(state, token, &entry->id, nullptr);
      } else if (position == 1) {
        entry->ref[0] = MdRuleRef(state, key, MD_REF_TRANSACT);
      } else if (position == 2) {
        entry->kind = PageId(state, token);
      } else {
        entry->word2 = state->names && state->names->pageControl ? state->names->pageControl(token) : 0;
      }
      break;
    case MD_RULE_ALERT:
      switch (position) {
        case 0: entry->ref[0] = MdRuleRef(state, key, MD_REF_JUDGE); break;
        case 1: entry->id = state->names && state->names->message ? state->names->message(token) : 0; break;
        case 2: entry->kind = uint16_t(MdLookupWord(kIconWords, token)); break;
        case 3: entry->word2 = uint16_t(MdLookupWord(kButtonsWords, token)); break;
        case 4: entry->word3 = uint16_t(MdLookupWord(kTimingWords, token)); break;
        default: entry->ref[1] = MdRuleRef(state, key, MD_REF_ALERTACTION); break;
      }
      break;
    default:
      break;
  }
}

// Entry lengths in the order of the MD_RULE kinds. A length must agree with the places that
// FillEntry handles and with the matching row of kAheadOf; changing one alone shifts every later
// token of a rule into the wrong field.
const int kTokensPerEntry[MD_RULE_KINDS] = {4, 2, 2, 4, 6};
const int kSymbolTable[MD_RULE_KINDS] = {MD_SYM_ITEM, MD_SYM_ACTION, MD_SYM_TRANSACT, MD_SYM_ALERTACTION,
                                         MD_SYM_ALERT};

// The tokens of a rule's value take their places in its entries in turn;
// the braces take none.
bool IsBrace(int tokenKind, const char *token) {
  return tokenKind == MD_TOKEN_BRACKET && (token[0] == '{' || token[0] == '}');
}

// The names of a rule's value fetched ahead of their look-ups: what each
// place of an entry looks a name up in (see FillEntry and MdKwExclusive):
// a symbol table, the controls and option values (kWords), or nothing.
constexpr int8_t kWords = -1, kNone = -2;
// Places left out of a row are zero, which would read as a symbol table number, but RuleAhead
// wraps at the entry length before it reaches them. Pages, messages and the Alert words have no
// prefetch, hence kNone.
constexpr int8_t kAheadOf[MD_RULE_KINDS + 1][8] = {
    {kWords, MD_SYM_JUDGE, MD_SYM_JUDGE, MD_SYM_JUDGE},  // Item
    {kWords, kWords},                                    // Action
    {MD_SYM_JUDGE, MD_SYM_ACTION},                       // Transact
    {kWords, MD_SYM_TRANSACT, kNone, kWords},            // AlertAction
    {MD_SYM_JUDGE, kNone, kNone, kNone, kNone, MD_SYM_ALERTACTION},  // Alert
    {kWords, MD_SYM_JUDGE, MD_SYM_JUDGE, MD_SYM_ITEM, MD_SYM_ALERT, MD_SYM_TRANSACT, MD_SYM_TRANSACT,
     MD_SYM_JUDGE},  // Exclusive
};
constexpr int kExclusiveRow = MD_RULE_KINDS;

// Called by the token window with tokens that RuleStatement or MdKwExclusive has yet to handle, so
// it keeps a position of its own, ahead of theirs. It changes nothing in the compile state.
struct RuleAhead {
  const MdCompileState *state;
  const int8_t *places;  // the row of kAheadOf
  int perEntry;
  int position;

  RuleAhead(const MdCompileState *compile, int row)
      : state(compile), places(kAheadOf[row]), perEntry(row == kExclusiveRow ? 8 : kTokensPerEntry[row]),
        position(0) {}

  void operator()(int tokenKind, const char *token, const MdNameKey &key) {
    if (IsBrace(tokenKind, token)) return;
    const int place = places[position];
    // Advances before the identifier test because numbers and other tokens take a place too. In an
    // Action entry, "12" at place 1 fetches nothing but still brings the position back to 0.
    position = position + 1 == perEntry ? 0 : position + 1;
    if (tokenKind != MD_TOKEN_IDENT) return;
    // A kind word (NULL, Judge12) is not looked up: fetching for it costs
    // less than telling it apart twice.
    if (place >= 0) MdNameIndexPrefetch(&state->symbolIndex[place], key);
    else if (place == kWords && state->names && state->names->prefetchWord) state->names->prefetchWord(key);
  }
};

// Reads the value as a flat run of tokens cut into entries of fixed length. Inner braces change
// only the depth: an Action value "{ {A 1} {B 2} }" gives two entries, and so does "{A 1 B 2}".
// The result is 1 once the outermost brace closes, and 0 for a zero number, lack of memory or a
// value that ends early.
int RuleStatement(MdCompileState *state, StatementReader *reader, int kind) {
  auto *rule = MdNew<MdRule>(state);
  if (rule == nullptr) return 0;
  rule->number = RuleNumber(state, reader->option.bytes, kSymbolTable[kind]);
  if (rule->number == 0) return 0;
  MdExprSource source = MdExprSourceOf(reader->value);
  RuleAhead ahead(state, kind);
  MdTokenWindow tokens(&source);
  const char *token = nullptr;
  const MdNameKey *identKey = nullptr;
  MdNameKey key{};
  int depth = 0;
  int position = 0;
  MdRuleEntry *entry = nullptr;
  uint64_t entries = 0;
  for (;;) {
    int tokenKind = MdTokenNext(&tokens, ahead, &token, &identKey);
    if (tokenKind == MD_TOKEN_OTHER && token[0] == 0) break;  // end of the value
    if (tokenKind == MD_TOKEN_BRACKET && token[0] == '{') {
      ++depth;
      continue;
    }
    if (tokenKind == MD_TOKEN_BRACKET && token[0] == '}') {
      // True only for the brace that takes the depth from 1 to 0. The rule joins its list here and
      // not earlier, so a statement that fails leaves no partial rule in the list and no entries
      // in the count.
      if (depth-- == 1) {
        // A reference, so that the assignment below moves the tail pointer kept in the state.
        MdRule *&last = state->lastRule[kind];
        if (last) last->next = rule;
        else state->rules[kind] = rule;
        last = rule;
        state->ruleEntries[kind] += entries;
        return 1;
      }
      continue;
    }
    if (position == 0) {
      auto *fresh = MdNew<MdRuleEntry>(state);
      if (fresh == nullptr) break;
      if (entry) entry->next = fresh;
      else rule->entries = fresh;
      entry = fresh;
      ++entries;
    }
    // Identifiers come from the window with their key already made; other tokens need one built
    // here, since FillEntry takes a key for either.
    if (tokenKind != MD_TOKEN_IDENT) key = MdNameKeyOf(token);
    FillEntry(state, kind, entry, position, tokenKind == MD_TOKEN_IDENT ? *identKey : key);
    position = (position + 1) % kTokensPerEntry[kind];
  }
  return 0;
}

// A record list cut short by lack of memory is dropped whole.
void DropExclusives(MdCompileState *state) {
  // Also unlinks the records of earlier Exclusive statements, as they share this one list.
  state->exclusives = state->lastExclusive = nullptr;
  state->exclusiveCount = 0;
}

}  // namespace

// Compiles the condition first and allocates only for a valid one. The Judge is handed to
// MdAddJudge after its number, size and cells are set, so a failed allocation cannot leave an
// incomplete one among the Judges.
int MdKwJudge(MdCompileState *state, StatementReader *reader) {
  int32_t number = RuleNumber(state, reader->option.bytes, MD_SYM_JUDGE);
  if (number == 0) return 0;
  MdExprSource source = MdExprSourceOf(reader->value);
  CondCell *cells = MdCondCompile(state, &source);
  if (cells == nullptr || !MdExprValid(cells)) return 0;
  // The Judge keeps its cells, sized to fit, among the compile's records.
  auto *judge = MdNew<MdJudge>(state);
  const uint32_t byteSize = MdExprByteSize(cells);
  auto *kept = judge ? static_cast<uint8_t *>(MdArenaZeroed(&state->records, byteSize)) : nullptr;
  if (kept == nullptr) return 0;
  std::memcpy(kept, cells, byteSize);
  judge->number = number;
  judge->byteSize = int32_t(byteSize);
  judge->cells = kept;
  MdAddJudge(state, judge);
  state->judgeBytes += byteSize;
  return 1;
}

// The rule keywords below share one parser; the kind selects the entry length, the symbol table
// for the rule's name and the list it joins.
int MdKwItem(MdCompileState *state, StatementReader *reader) { return RuleStatement(state, reader, MD_RULE_ITEM); }
int MdKwAction(MdCompileState *state, StatementReader *reader) {
  return RuleStatement(state, reader, MD_RULE_ACTION);
}
int MdKwTransact(MdCompileState *state, StatementReader *reader) {
  return RuleStatement(state, reader, MD_RULE_TRANSACT);
}
int MdKwAlertAction(MdCompileState *state, StatementReader *reader) {
  return RuleStatement(state, reader, MD_RULE_ALERTACTION);
}
int MdKwAlert(MdCompileState *state, StatementReader *reader) { return RuleStatement(state, reader, MD_RULE_ALERT); }

// Each record is eight tokens: a control, then seven references. Unlike a rule, a record is linked
// as soon as its first token is read, so a value that ends before its outermost brace closes
// returns 0 but keeps the records read so far.
int MdKwExclusive(MdCompileState *state, StatementReader *reader) {
  MdExprSource source = MdExprSourceOf(reader->value);
  RuleAhead ahead(state, kExclusiveRow);
  MdTokenWindow tokens(&source);
  const char *token = nullptr;
  const MdNameKey *identKey = nullptr;
  MdNameKey key{};
  int depth = 0;
  int position = 0;
  MdExclusive *record = nullptr;
  for (;;) {
    int tokenKind = MdTokenNext(&tokens, ahead, &token, &identKey);
    if (tokenKind == MD_TOKEN_OTHER && token[0] == 0) return 0;
    if (tokenKind == MD_TOKEN_BRACKET && token[0] == '{') {
      ++depth;
      continue;
    }
    if (tokenKind == MD_TOKEN_BRACKET && token[0] == '}') {
      if (depth-- == 1) return 1;
      continue;
    }
    if (position == 0) {
      record = MdNew<MdExclusive>(state);
      if (record == nullptr) {
        DropExclusives(state);
        return 0;
      }
      if (state->lastExclusive) state->lastExclusive->next = record;
      else state->exclusives = record;
      state->lastExclusive = record;
      ++state->exclusiveCount;
    }
    // Must match the Exclusive row of kAheadOf place by place. Place 0 is a control and not a
    // reference, so its 0 is never used; place 3, an Item, lands in ref[2].
    static const uint32_t kKinds[8] = {0,           MD_REF_JUDGE,    MD_REF_JUDGE,    MD_REF_ITEM,
                                       MD_REF_ALERT, MD_REF_TRANSACT, MD_REF_TRANSACT, MD_REF_JUDGE};
    if (tokenKind != MD_TOKEN_IDENT) key = MdNameKeyOf(token);
    if (position == 0) MdFindControl(state, token, &record->symbol, nullptr);
    else record->ref[position - 1] = MdRuleRef(state, tokenKind == MD_TOKEN_IDENT ? *identKey : key, kKinds[position]);
    position = (position + 1) % 8;
  }
}

// These lookups share the tables of the Alert statement, so a word has the same code in both. The
// result stays 32 bits wide here, while FillEntry cuts it to 16.
int32_t MdAlertIconCode(const char *word) { return MdLookupWord(kIconWords, word); }
int32_t MdAlertButtonsCode(const char *word) { return MdLookupWord(kButtonsWords, word); }
int32_t MdAlertTimingCode(const char *word) { return MdLookupWord(kTimingWords, word); }
