// Writing the compiler's records into one relocatable block.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/md_compile.h"
#include "model/md_index.h"
#include "model/model_image.h"
#include "plat/memory.h"

namespace {

// Null text costs nothing here because Writer::Text writes nothing for it. The two must agree to
// the byte, since MdImageSerialise fails unless the bytes written equal the size computed
// beforehand.
uint64_t TextSize(const char *text) { return text ? MdAnsiStoredSize(std::strlen(text)) : 0; }

// Counts 16-bit units without the terminator. A null pointer is not accepted, so callers test for
// it first.
uint64_t WideLength(const char16_t *text) {
  uint64_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

uint64_t WideSize(const char16_t *text) { return text ? MdWideStoredSize(WideLength(text)) : 0; }

bool IsAlias(const MdKeyword *keyword) { return keyword->sharedFrom != 0; }

// The option data of a base keyword as it will be stored: none when the
// keyword's type stores no data or the data has another form.
const void *StoredOptions(const MdKeyword *keyword) {
  // OptionDataSize and WriteOptionData both cast the untyped options pointer by the keyword's
  // type. This check is what makes the cast valid, and going through it in both places keeps
  // sizing and writing in step.
  uint16_t form = MdFormOfType(keyword->type);
  if (form == MD_FORM_NONE || keyword->optionsForm != form) return nullptr;
  return keyword->options;
}

// Mirrors WriteOptionData: each constant is the size of a fixed record, and texts are added on
// top. A record that grows must grow here too, or serialising fails.
uint64_t OptionDataSize(const MdKeyword *keyword) {
  const void *data = StoredOptions(keyword);
  if (data == nullptr) return 0;
  uint16_t type = MdTypeForm(keyword->type);
  switch (type) {
    case MD_TYPE_BOOLEAN: {
      auto *b = static_cast<const MdBoolValue *>(data);
      return 24 + TextSize(b->trueCommand) + TextSize(b->falseCommand);
    }
    case MD_TYPE_NUMERIC: return 24;
    case MD_TYPE_STRING: return 8;
    default: break;
  }
  uint64_t total = 0;
  for (auto *o = static_cast<const MdOption *>(data); o != nullptr; o = o->next) {
    total += TextSize(o->command);
    if (type == MD_TYPE_PICKPAGE) {
      total += 40;
      for (const MdPageValue *pv = o->pageValues; pv != nullptr; pv = pv->next) total += 40;
    } else if (type == MD_TYPE_PICKSLOT) {
      // The number list is stored without padding, two bytes per element. With count 3 and no
      // command text the option takes 40 + 6 = 46 bytes; a zero or negative count adds no list.
      total += 40 + 2 * uint64_t(o->count > 0 ? o->count : 0);
    } else if (type == MD_TYPE_FONTTBL) {
      total += 48;
      // Each index costs 8 bytes in each of the two offset arrays, plus the texts themselves. Two
      // rows of null names therefore take 48 + 32 = 80 bytes.
      for (int32_t i = 0; i < o->count; ++i) total += 16 + TextSize(o->firstNames[i]) + TextSize(o->secondNames[i]);
    } else {
      total += 24;
    }
  }
  return total;
}

// Recurses through entries of kind 3, which own a nested block. The order of the walk does not
// matter for the sum, but it has to reach the same entries as WriteBlock.
uint64_t BlockSize(const MdCommandBlock *block) {
  if (block == nullptr) return 0;
  uint64_t total = 24;
  for (const MdCommandEntry *list : {block->thenList, block->elseList})
    for (const MdCommandEntry *e = list; e != nullptr; e = e->next)
      total += MdCommandEntrySize(e->kind) + (e->kind == 3 ? BlockSize(e->nested) : 0);
  return total;
}

// Where the records the writer links to were stored, by the 16-bit numbers
// that name them: the first record of a number, as a walk of its list from
// the head finds it. Records are written before anything links to them, so
// a table is filled as its records are written. A dense array: numbers are
// small and mostly consecutive, and a look-up is one read.
struct StoredByNumber {
  static constexpr uint32_t kNone = 0xFFFFFFFF;  // above every stored value (images stay below 2^28)
  std::vector<uint32_t> stored;

  // The first value noted for a number stays, even when it is 0. A rule without entries notes 0,
  // and a later rule with the same number does not replace it: Note(5, 0) then Note(5, 0x601)
  // leaves 0.
  void Note(uint16_t number, uint64_t at) {
    if (number >= stored.size()) stored.resize(size_t(number) + 1, kNone);
    if (stored[number] == kNone) stored[number] = uint32_t(at);
  }
  // The last value set wins.
  void Set(uint16_t number, uint64_t at) {
    if (number >= stored.size()) stored.resize(size_t(number) + 1, kNone);
    stored[number] = uint32_t(at);
  }
  bool Find(uint16_t number, uint64_t *at) const {
    if (number >= stored.size() || stored[number] == kNone) return false;
    *at = stored[number];
    return true;
  }
  // An unknown number and a number noted as 0 both give 0, which the image uses as the null link.
  uint64_t Of(uint16_t number) const {
    uint64_t at = 0;
    return Find(number, &at) ? at : 0;
  }
};

// Look-up state shared by the write steps. Apart from the command strings, the tables start empty
// and are filled as records are written, so a reference looked up too early yields 0.
struct Targets {
  StoredByNumber judges;  // low 16 bits of the number
  StoredByNumber rules[MD_RULE_KINDS];
  StoredByNumber exclusives;       // by keyword symbol
  MdNumberIndex commandStrings{};  // id -> MdCommandString (ids are 32-bit)
  std::vector<const MdOption *> options;  // the option list being written, reused
  bool ok = true;

  explicit Targets(const MdCompileState *state) {
    // The add stands before "&& ok" so that it still runs for the remaining strings after one has
    // failed, while the failure is remembered. The index holds pointers into the state's list, so
    // the state must outlive this object.
    for (const MdCommandString *cs = state->commandStrings; cs != nullptr; cs = cs->next)
      ok = MdNumberIndexAdd(&commandStrings, uint32_t(cs->id), reinterpret_cast<uintptr_t>(cs)) && ok;
  }
  // The index is owned here. Copying is deleted below because two copies would free the same
  // index.
  ~Targets() { MdNumberIndexFree(&commandStrings); }
  Targets(const Targets &) = delete;
  Targets &operator=(const Targets &) = delete;
  const MdCommandString *CommandString(uint32_t id) const {
    uint64_t found = 0;
    return MdNumberIndexFind(&commandStrings, id, &found) ? reinterpret_cast<const MdCommandString *>(found) : nullptr;
  }
};

// A bounded writer over the block.
struct Writer {
  uint8_t *base;
  uint64_t size;
  // Offset of the next free byte. It never exceeds size while ok is true, which Put relies on for
  // its subtraction.
  uint64_t position;
  // Once false it stays false, and later Puts do nothing. Callers can therefore write several
  // pieces and test the flag afterwards.
  bool ok;
  Targets *targets;

  // The block is not zeroed beforehand: every byte is written once, the
  // padding after a record's bytes included.
  uint64_t Put(const void *bytes, uint64_t length, uint64_t stored) {
    // Comparing against the space left, rather than adding to position, avoids overflow. With size
    // 100 and position 96, a request for 8 bytes fails because 8 > 4. The 0 returned on failure
    // looks like a null link, so ok is what tells the two apart.
    if (!ok || stored < length || stored > size - position) {
      ok = false;
      return 0;
    }
    uint64_t at = position;
    if (length) std::memcpy(base + at, bytes, length);
    if (stored > length) std::memset(base + at + length, 0, stored - length);
    position += stored;
    return at;
  }
  // Null gives offset 0 and uses no space. An empty string is different: its terminator is stored
  // and it gets an offset of its own.
  uint64_t Text(const char *text) {
    if (text == nullptr) return 0;
    uint64_t n = std::strlen(text);
    return Put(text, n + 1, MdAnsiStoredSize(n));
  }
  uint64_t Wide(const char16_t *text) {
    if (text == nullptr) return 0;
    uint64_t n = WideLength(text);
    return Put(text, 2 * (n + 1), MdWideStoredSize(n));
  }
  // Copies the struct's bytes as they lie in memory, so its layout is the stored format and its
  // sizeof must match the constant used when sizing.
  template <class T>
  uint64_t Record(const T &record) {
    return Put(&record, sizeof record, sizeof record);
  }
  // Only the low 16 bits name the judge: 0x10003 finds number 3, and 0x10000 counts as no
  // reference. The result is already tagged, because the tagged value is what gets noted.
  uint64_t JudgeRef(uint64_t ref) const {
    uint16_t number = uint16_t(ref);
    return number ? targets->judges.Of(number) : 0;
  }
  // The rules of the given kind must have been written before this is called; otherwise the
  // look-up gives 0.
  uint64_t RuleRef(int kind, uint64_t ref) const {
    uint16_t number = uint16_t(ref);
    return number ? targets->rules[kind].Of(number) : 0;
  }
};

// Moves the offset up four bits and sets the lowest bit, so 0x60 becomes 0x601, while 0 stays 0 as
// the null link. An offset below 2^28 gives at most 0xFFFFFFF1, which still fits 32 bits and stays
// below StoredByNumber::kNone.
uint64_t Tagged(uint64_t offset) { return offset ? ((offset << 4) | 1) : 0; }

// Writes entries front to back and links them by patching the previous record once the next offset
// is known. The patch covers the first 8 bytes, so each entry record must begin with its link. The
// last entry keeps the zero link from its initialisation.
void WriteRuleEntries(Writer &w, MdCompileState *state, int kind) {
  for (MdRule *rule = state->rules[kind]; rule != nullptr; rule = rule->next) {
    // Clears any value from an earlier run, so a rule without entries is noted as 0.
    rule->stored = 0;
    uint64_t previous = 0;
    for (const MdRuleEntry *e = rule->entries; e != nullptr; e = e->next) {
      uint64_t at = 0;
      switch (kind) {
        case MD_RULE_ITEM: {
          MdImItemEntry r{};
          for (int i = 0; i < 3; ++i) r.judges[i] = w.JudgeRef(e->ref[i]);
          r.optionId = e->id;
          at = w.Record(r);
          break;
        }
        case MD_RULE_ACTION: {
          MdImActionEntry r{};
          r.targetId = e->id;
          r.targetKind = e->kind;
          r.value = e->value;
          at = w.Record(r);
          break;
        }
        case MD_RULE_TRANSACT: {
          MdImTransactEntry r{};
          r.judge = w.JudgeRef(e->ref[0]);
          r.actions = w.RuleRef(MD_RULE_ACTION, e->ref[1]);
          at = w.Record(r);
          break;
        }
        case MD_RULE_ALERTACTION: {
          MdImAlertActionEntry r{};
          r.symbol = e->id;
          r.pageId = e->kind;
          r.controlId = e->word2;
          r.transacts = w.RuleRef(MD_RULE_TRANSACT, e->ref[0]);
          at = w.Record(r);
          break;
        }
        default: {
          MdImAlertEntry r{};
          r.judge = w.JudgeRef(e->ref[0]);
          r.messageId = e->id;
          r.icon = e->kind;
          r.buttons = e->word2;
          r.timing = e->word3;
          r.alertActions = w.RuleRef(MD_RULE_ALERTACTION, e->ref[1]);
          at = w.Record(r);
          break;
        }
      }
      // Leaves before a failed offset of 0 can be linked in or noted.
      if (!w.ok) return;
      // Link the previous entry of the rule to this one.
      if (previous != 0) {
        uint64_t link = Tagged(at);
        std::memcpy(w.base + previous, &link, 8);
      } else {
        // The rule itself has no record; it is represented by the tagged offset of its first
        // entry.
        rule->stored = Tagged(at);
      }
      previous = at;
    }
    // Rules sharing a number are all written and take up space, but references resolve to the
    // first of them in the list.
    w.targets->rules[kind].Note(uint16_t(rule->number), rule->stored);
  }
}

// Writes one option whose successor is stored at `next`.
uint64_t WriteOption(Writer &w, const MdOption *option, uint16_t type, uint64_t next) {
  MdImOption base{next, option->id, 0};
  if (type == MD_TYPE_PICKPAGE) {
    std::vector<const MdPageValue *> values;
    for (const MdPageValue *pv = option->pageValues; pv != nullptr; pv = pv->next) values.push_back(pv);
    uint64_t link = 0;
    // Going backwards means the successor's offset is already known, so no record needs patching
    // later.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      MdImPageValue r{};
      r.next = link;
      r.resolutionId = (*it)->resolutionId;
      r.orientationId = (*it)->orientationId;
      r.condSymbol = (*it)->condSymbol;
      r.condValue = (*it)->condValue;
      std::memcpy(r.numbers, (*it)->numbers, sizeof r.numbers);
      link = w.Record(r);
    }
    base.command = w.Text(option->command);
    MdImPageOption r{};
    r.base = base;
    r.pageMM[0] = option->pageMM[0];
    r.pageMM[1] = option->pageMM[1];
    r.pageValues = link;
    return w.Record(r);
  }
  if (type == MD_TYPE_PICKSLOT) {
    MdImSlotOption r{};
    // With a zero or negative count, both the count and the offset stay 0, matching
    // OptionDataSize, which adds nothing for the list.
    if (option->count > 0) {
      r.count = option->count;
      r.papers = w.Put(option->papers, 2 * uint64_t(option->count), 2 * uint64_t(option->count));
    }
    base.command = w.Text(option->command);
    r.base = base;
    return w.Record(r);
  }
  if (type == MD_TYPE_FONTTBL) {
    MdImFontOption r{};
    if (option->count > 0) {
      // Names are stored first and their offsets collected, then the two offset arrays are written
      // whole. A null name leaves a 0 in its place, so the same index still pairs a first name
      // with its second.
      std::vector<uint64_t> first(size_t(option->count)), second(size_t(option->count));
      for (int32_t i = 0; i < option->count; ++i) {
        first[size_t(i)] = w.Text(option->firstNames[i]);
        second[size_t(i)] = w.Text(option->secondNames[i]);
      }
      r.count = option->count;
      r.firstNames = w.Put(first.data(), 8 * first.size(), 8 * first.size());
      r.secondNames = w.Put(second.data(), 8 * second.size(), 8 * second.size());
    }
    base.command = w.Text(option->command);
    r.base = base;
    return w.Record(r);
  }
  base.command = w.Text(option->command);
  return w.Record(base);
}

// Writes an option list from its last option to its first.
uint64_t WriteOptions(Writer &w, const MdOption *head, uint16_t type) {
  // The shared vector saves an allocation per keyword. This works because WriteOption never comes
  // back into WriteOptions; a nested call would overwrite the list being walked.
  std::vector<const MdOption *> &options = w.targets->options;
  options.clear();
  for (const MdOption *o = head; o != nullptr; o = o->next) options.push_back(o);
  uint64_t link = 0;
  for (auto it = options.rbegin(); it != options.rend() && w.ok; ++it) link = WriteOption(w, *it, type, link);
  return link;
}

uint64_t WriteOptionData(Writer &w, const MdKeyword *keyword) {
  const void *data = StoredOptions(keyword);
  if (data == nullptr) return 0;
  uint16_t type = MdTypeForm(keyword->type);
  switch (type) {
    case MD_TYPE_BOOLEAN: {
      auto *b = static_cast<const MdBoolValue *>(data);
      // Braced initialisers are evaluated left to right, so the true command's text is stored
      // before the false command's, and both before the record.
      MdImBoolean r{b->current, w.Text(b->trueCommand), w.Text(b->falseCommand)};
      return w.Record(r);
    }
    case MD_TYPE_NUMERIC: {
      auto *n = static_cast<const MdNumericValue *>(data);
      MdImNumeric r{n->unit, n->n1, n->n5, n->n6, n->n7, n->n8, n->current, n->minimum, n->maximum};
      return w.Record(r);
    }
    case MD_TYPE_STRING: {
      auto *s = static_cast<const MdStringValue *>(data);
      MdImString r{s->defaultId, s->length, s->charClass, s->flags};
      return w.Record(r);
    }
    // The remaining types keep their data as a linked list of options; WriteOption picks the
    // record layout from the type.
    default:
      return WriteOptions(w, static_cast<const MdOption *>(data), type);
  }
}

// Declared early because blocks and entries call each other: WriteBlock, WriteEntries, WriteEntry,
// and WriteBlock again for a nested block.
uint64_t WriteBlock(Writer &w, const MdCompileState *state, const MdCommandBlock *block);

uint64_t WriteEntry(Writer &w, const MdCompileState *state, const MdCommandEntry *entry, uint64_t next) {
  MdImCommandEntry r{};
  r.next = next;
  r.kind = entry->kind;
  // Only the part belonging to the entry's kind is filled in. The final Put stores just the size
  // for that kind, the same figure BlockSize adds.
  if (entry->kind == 1) {
    r.group.symbol = entry->symbol;
    r.group.number = entry->number;
  } else if (entry->kind == 2) {
    // Ids are 32-bit: a wider stored id names no string.
    const MdCommandString *cs = entry->stringId == int64_t(int32_t(entry->stringId))
                                    ? w.targets->CommandString(uint32_t(int32_t(entry->stringId)))
                                    : nullptr;
    // The text offset comes from cs->stored, so the command strings must be written before any
    // block. An id that finds no string leaves length and text at 0. For example, -1 survives the
    // round trip through 32 bits and is looked up, while 0x100000001 would shrink to 1 and is
    // rejected.
    if (cs != nullptr) {
      r.string.length = uint64_t(cs->length);
      r.string.text = uint64_t(cs->stored);
    }
  } else if (entry->kind == 3) {
    // The nested block goes into the image ahead of the entry that links to it.
    r.nested = WriteBlock(w, state, entry->nested);
  }
  return w.Put(&r, MdCommandEntrySize(entry->kind), MdCommandEntrySize(entry->kind));
}

uint64_t WriteEntries(Writer &w, const MdCompileState *state, const MdCommandEntry *head) {
  // A local vector, unlike the reused one for options, because a nested block re-enters this
  // function while the outer list is still being walked.
  std::vector<const MdCommandEntry *> entries;
  for (const MdCommandEntry *e = head; e != nullptr; e = e->next) entries.push_back(e);
  uint64_t link = 0;
  for (auto it = entries.rbegin(); it != entries.rend() && w.ok; ++it) link = WriteEntry(w, state, *it, link);
  return link;
}

// Both lists are stored before the block's own record. Their links are plain offsets, whereas the
// condition is a tagged judge reference.
uint64_t WriteBlock(Writer &w, const MdCompileState *state, const MdCommandBlock *block) {
  if (block == nullptr) return 0;
  MdImCommandBlock r{};
  r.thenList = WriteEntries(w, state, block->thenList);
  r.elseList = WriteEntries(w, state, block->elseList);
  r.condition = w.JudgeRef(block->condition);
  return w.Record(r);
}

// Returns the offset of an array of offsets, not of the first font record. Each font therefore
// costs an 8-byte array element, its record and its name, which is the 8 + 16 + text counted in
// MdImageSize.
uint64_t WriteFonts(Writer &w, const MdFontEntry *list, uint32_t count) {
  if (list == nullptr || count == 0) return 0;
  std::vector<uint64_t> offsets(count);
  for (uint32_t i = 0; i < count; ++i) {
    MdImFontEntry r{};
    r.id = list[i].id;
    r.name = w.Text(list[i].name);
    offsets[i] = w.Record(r);
  }
  return w.Put(offsets.data(), 8 * uint64_t(count), 8 * uint64_t(count));
}

}  // namespace

// Gives null for an item id that has no slot, so callers must test the result before using it.
uint64_t *MdImageSlot(ModelImage *image, uint32_t itemId) {
  int slot = MdSlotIndex(itemId);
  return slot < 0 ? nullptr : &image->slots[slot];
}

// Must predict exactly what MdImageSerialise writes. Judges, exclusives and rule entries are taken
// from running totals in the state rather than from a walk, so those totals have to match the
// lists.
uint64_t MdImageSize(const MdCompileState *state) {
  uint64_t total = kMdHeaderSize;
  const MdBuildHeader *h = state->header;
  for (const MdKeyword *k = h->keywords; k != nullptr; k = k->next) {
    total += 48;
    if (k->pair) total += 16 + TextSize(k->pair->first) + TextSize(k->pair->second);
    // An alias adds no option data because its record points at data already stored for a base
    // keyword.
    if (!IsAlias(k)) total += OptionDataSize(k);
  }
  total += 72 * state->exclusiveCount + state->judgeBytes;
  // Record sizes indexed by rule kind, so their order must follow the numbering of the kinds and
  // their values the structs in WriteRuleEntries.
  static const uint64_t kEntrySize[MD_RULE_KINDS] = {40, 24, 24, 32, 32};
  for (int kind = 0; kind < MD_RULE_KINDS; ++kind) total += kEntrySize[kind] * state->ruleEntries[kind];
  for (const MdCommandString *cs = state->commandStrings; cs != nullptr; cs = cs->next) total += TextSize(cs->text);
  total += WideSize(h->uiResDllName) + WideSize(h->excDepDllName);
  for (const MdCommandBlock *b : h->groups) total += BlockSize(b);
  for (uint32_t i = 0; i < h->deviceFontCount; ++i) total += 8 + 16 + TextSize(h->deviceFonts[i].name);
  for (uint32_t i = 0; i < h->fontCartridgeCount; ++i) total += 8 + 16 + TextSize(h->fontCartridges[i].name);
  return total;
}

// Expects the size given by MdImageSize for the same state. It also stores offsets back into the
// state's judges, rules, exclusives and command strings. On false the block may be partly written
// and must not be used.
bool MdImageSerialise(void *block, uint64_t size, MdCompileState *state) {
  if (size >= kMdImageLimit) return false;  // offsets would not fit their 28 bits
  Targets targets(state);
  if (!targets.ok) return false;
  // Writing starts just past the header, which is put together separately and copied in at the
  // end. A size smaller than the header makes the writer fail from the start.
  Writer w{static_cast<uint8_t *>(block), size, kMdHeaderSize, size >= kMdHeaderSize, &targets};
  auto *header = new (std::nothrow) ModelImage{};
  if (header == nullptr) return false;
  MdBuildHeader *h = state->header;
  std::memcpy(header->fileVersion, h->fileVersion, sizeof header->fileVersion);
  header->fileVersion[15] = 0;
  header->length = uint32_t(size);

  // 1. Judge expressions.
  for (MdJudge *j = state->judges; j != nullptr; j = j->next) {
    // A failed Put gives 0, which Tagged leaves at 0; the failure itself is carried by w.ok.
    j->stored = Tagged(w.Put(j->cells, uint64_t(j->byteSize), uint64_t(j->byteSize)));
    targets.judges.Note(uint16_t(j->number), j->stored);
  }
  // 2. Rule entries, kind by kind (later kinds refer to earlier ones).
  for (int kind = 0; kind < MD_RULE_KINDS; ++kind) WriteRuleEntries(w, state, kind);
  // 3. Exclusive records, contiguous.
  uint64_t previous = 0;
  // Linked front to back by patching the first 8 bytes of the previous record, as with rule
  // entries, but these links are plain offsets without the tag.
  for (MdExclusive *e = state->exclusives; e != nullptr && w.ok; e = e->next) {
    MdImExclusive r{};
    r.judge1 = w.JudgeRef(e->ref[0]);
    r.judge2 = w.JudgeRef(e->ref[1]);
    r.items = w.RuleRef(MD_RULE_ITEM, e->ref[2]);
    r.alerts = w.RuleRef(MD_RULE_ALERT, e->ref[3]);
    r.transact1 = w.RuleRef(MD_RULE_TRANSACT, e->ref[4]);
    r.transact2 = w.RuleRef(MD_RULE_TRANSACT, e->ref[5]);
    r.judge3 = w.JudgeRef(e->ref[6]);
    r.symbol = e->symbol;
    e->stored = w.Record(r);
    // If several exclusives carry the same symbol, keywords link to the first of them; the others
    // can still be reached through the chain.
    targets.exclusives.Note(e->symbol, e->stored);
    if (previous != 0) std::memcpy(w.base + previous, &e->stored, 8);
    else header->exclusives = e->stored;
    previous = e->stored;
  }
  // 4. Keywords: aliases first (reversed), then bases in file order; written
  // from the last of that order to the first, so bases precede aliases.
  std::vector<MdKeyword *> order;
  // With bases B1, B2 and aliases A1, A2 in the order B1, A1, B2, A2, the vector becomes A2, A1,
  // B1, B2. It is written from the back as B2, B1, A1, A2, and a reader following the links from
  // the header sees A2, A1, B1, B2.
  for (MdKeyword *k = h->keywords; k != nullptr; k = k->next)
    if (IsAlias(k)) order.push_back(k);
  std::reverse(order.begin(), order.end());
  for (MdKeyword *k = h->keywords; k != nullptr; k = k->next)
    if (!IsAlias(k)) order.push_back(k);
  StoredByNumber noted;  // symbol -> the option data of its base keyword written last
  uint64_t link = 0;
  for (auto it = order.rbegin(); it != order.rend() && w.ok; ++it) {
    MdKeyword *k = *it;
    MdImKeyword r{};
    if (!IsAlias(k)) {
      r.options = WriteOptionData(w, k);
      // Bases are written in reverse file order, so the last value set belongs to the earliest
      // base of that symbol that has stored data. Skipping 0 keeps a base without data from hiding
      // one that has some.
      if (r.options != 0) noted.Set(k->symbol, r.options);
    } else if (k->options != nullptr) {
      // The type's identity flag decides whose data the alias shares: that of the symbol in
      // sharedFrom when set, otherwise that of the base with the alias's own symbol. If nothing
      // was noted, the link is 0.
      uint16_t key = (k->type & MD_TYPE_IDENTITY) ? k->sharedFrom : k->symbol;
      r.options = noted.Of(key);
    }
    if (k->pair != nullptr) {
      MdImPair pair{w.Text(k->pair->first), w.Text(k->pair->second)};
      r.pair = w.Record(pair);
    }
    r.exclusive = targets.exclusives.Of(k->symbol);
    r.next = link;
    r.symbol = k->symbol;
    r.sharedFrom = k->sharedFrom;
    r.itemId = k->itemId;
    r.type = k->type;
    r.defaultValue = k->defaultValue;
    link = w.Record(r);
    if (uint64_t *slot = MdImageSlot(header, k->itemId)) {
      // Each base overwrites the slot, so the first base in file order ends up in it. Aliases come
      // after all bases and only fill a slot that is still 0, which relies on the header having
      // been zero-initialised.
      if (!IsAlias(k) || *slot == 0) *slot = link;
    }
  }
  // The keyword written last is the head of the chain; without keywords this is 0.
  header->keywords = link;
  // 5. Header data.
  for (MdCommandString *cs = state->commandStrings; cs != nullptr; cs = cs->next) cs->stored = w.Text(cs->text);
  header->uiResDllName = w.Wide(h->uiResDllName);
  header->excDepDllName = w.Wide(h->excDepDllName);
  for (int g = 0; g < MD_GROUP_COUNT; ++g) header->groups[g] = WriteBlock(w, state, h->groups[g]);
  header->deviceFonts = WriteFonts(w, h->deviceFonts, h->deviceFontCount);
  // The count is cleared when no array was stored, so a nonzero count never goes with a null
  // offset.
  header->deviceFontCount = header->deviceFonts ? h->deviceFontCount : 0;
  header->fontCartridges = WriteFonts(w, h->fontCartridges, h->fontCartridgeCount);
  header->fontCartridgeCount = header->fontCartridges ? h->fontCartridgeCount : 0;
  // 6. The header itself.
  bool ok = w.ok && w.position == size;
  if (ok) std::memcpy(block, header, kMdHeaderSize);
  delete header;
  return ok;
}

// The caller owns the returned block and releases it with MdImageFree. Null means the image is too
// large, memory ran out or serialising failed.
ModelImage *MdImageBuild(MdCompileState *state) {
  uint64_t size = MdImageSize(state);
  if (size >= kMdImageLimit) return nullptr;
  // GMEM_FIXED makes GlobalAlloc return a usable pointer directly, so no lock is needed and the
  // same value can be passed to GlobalFree.
  void *block = GlobalAlloc(GMEM_FIXED, size_t(size));
  if (block == nullptr) return nullptr;
  if (!MdImageSerialise(block, size, state)) {
    GlobalFree(block);
    return nullptr;
  }
  return static_cast<ModelImage *>(block);
}

void MdImageFree(ModelImage *image) {
  if (image == nullptr) return;
  // Done while the image still exists, before its memory is given back.
  MdImageItemIndexDrop(image);
  GlobalFree(image);
}
