// The compiler's records: what the statements of a data file build before
// the model image is written. Records are zero-filled heap blocks linked in
// data-file order; texts are ANSI unless named wide.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "model/md_arena.h"
#include "model/md_index.h"
#include "model/md_reader.h"

// Type flags of a UI keyword.
enum : uint16_t {
  MD_TYPE_PICKONE = 0x0001,
  MD_TYPE_PICKMANY = 0x0002,
  MD_TYPE_BOOLEAN = 0x0004,
  MD_TYPE_NUMERIC = 0x0008,
  MD_TYPE_STRING = 0x0010,
  MD_TYPE_PICKPAGE = 0x0101,
  MD_TYPE_PICKSLOT = 0x0201,
  MD_TYPE_FONTTBL = 0x0401,
  MD_TYPE_IDENTITY = 0x1000,
  MD_TYPE_UNKNOWN = 0x2000,
};

// The form of a keyword's option data.
enum : uint16_t { MD_FORM_NONE = 0, MD_FORM_LIST = 1, MD_FORM_BOOLEAN = 4, MD_FORM_NUMERIC = 8, MD_FORM_STRING = 0x10 };

inline uint16_t MdTypeForm(uint16_t type) { return uint16_t(type & ~(MD_TYPE_IDENTITY | MD_TYPE_UNKNOWN)); }

// The option data form a type asks for.
uint16_t MdFormOfType(uint16_t type);

struct MdCommandPair {
  char *first;
  char *second;
};

struct MdPageValue {
  MdPageValue *next;
  uint16_t resolutionId;
  uint16_t orientationId;
  uint16_t condSymbol;
  uint16_t condValue;
  int32_t numbers[6];
};

struct MdOption {
  MdOption *next;
  uint16_t id;
  char *command;            // one of the compile's records
  int32_t pageMM[2];        // PickPage
  MdPageValue *pageValues;  // PickPage
  int32_t count;            // PickSlot papers, FontTbl pairs
  uint16_t *papers;         // PickSlot
  char **firstNames;        // FontTbl
  char **secondNames;       // FontTbl
};

struct MdBoolValue {
  int64_t current;
  char *trueCommand;
  char *falseCommand;
};

struct MdNumericValue {
  int16_t unit;
  int16_t n1, n5, n6, n7, n8;
  int32_t current;  // number 2
  int32_t minimum;  // number 3
  int32_t maximum;  // number 4
};

struct MdStringValue {
  uint16_t defaultId;
  uint16_t length;
  uint16_t charClass;
  uint16_t flags;
};

struct MdKeyword {
  MdKeyword *next;
  MdCommandPair *pair;
  void *options;        // MdOption list, or the Boolean, Numeric or String record
  uint16_t optionsForm; // MD_FORM_* of `options`
  bool ownsOptions;     // false when the data belongs to another keyword
  bool ownsPair;
  uint16_t symbol;
  uint16_t sharedFrom;
  uint16_t itemId;
  uint16_t type;
  uint16_t defaultValue;
};

// Number of keyword slots: item ids 1-716, 10001-10434 and 717-1584.
constexpr int kMdSlotCount = 716 + 434 + 868;
// The slot index of an item id, or -1 for ids without a slot.
int MdSlotIndex(uint32_t itemId);

struct MdCommandString {
  MdCommandString *next;
  int32_t id;
  int32_t length;  // with the terminator
  char *text;
  uint64_t stored;  // offset of the text once written
};

struct MdCommandBlock;

struct MdCommandEntry {
  MdCommandEntry *next;
  uint64_t kind;  // 1 group, 2 string, 3 nested, 4 font, 0 empty
  int16_t symbol;
  int16_t number;
  int64_t stringId;
  MdCommandBlock *nested;
};

struct MdCommandBlock {
  uint64_t condition;  // Judge number in the low 16 bits
  MdCommandEntry *thenList;
  MdCommandEntry *elseList;
};

struct MdFontEntry {
  int32_t id;
  char *name;
};

enum : int { MD_GROUP_JOBSTART, MD_GROUP_JOBEND, MD_GROUP_DOCRESET, MD_GROUP_PAGESTART, MD_GROUP_PAGEEND, MD_GROUP_COUNT };

// The image header under construction.
struct MdBuildHeader {
  char16_t fileVersion[16];
  MdKeyword *keywords;
  MdKeyword *lastKeyword;
  MdKeyword *slots[kMdSlotCount];
  char16_t *uiResDllName;
  char16_t *excDepDllName;
  MdCommandBlock *groups[MD_GROUP_COUNT];  // in header order
  MdFontEntry *deviceFonts;
  MdFontEntry *fontCartridges;
  uint32_t deviceFontCount;
  uint32_t fontCartridgeCount;
  MdNumberIndex byItemId;  // item id -> its first keyword
};

// ---- rules ----

struct MdJudge {
  MdJudge *next;
  int32_t number;
  int32_t byteSize;
  uint8_t *cells;
  uint64_t stored;  // tagged offset once written
};

// One entry of any rule kind; the kinds use the fields their table names.
struct MdRuleEntry {
  MdRuleEntry *next;
  uint64_t ref[3];   // Item: three Judges; Transact: Judge, Action; Alert: Judge, AlertAction;
                     // AlertAction: Transact
  uint16_t id;       // Item: option id; Action: target id; Alert: message; AlertAction: symbol
  uint16_t kind;     // Action: target kind; AlertAction: page id; Alert: icon
  uint16_t word2;    // Alert: buttons; AlertAction: control id
  uint16_t word3;    // Alert: timing
  int32_t value;     // Action: value
};

struct MdRule {
  MdRule *next;
  int32_t number;
  MdRuleEntry *entries;
  uint64_t stored;  // tagged offset of the first stored entry
};

struct MdExclusive {
  MdExclusive *next;
  uint64_t ref[7];  // Judge, Judge, Item, Alert, Transact, Transact, Judge
  uint16_t symbol;
  uint64_t stored;  // offset once written
};

enum : int {
  MD_RULE_ITEM,
  MD_RULE_ACTION,
  MD_RULE_TRANSACT,
  MD_RULE_ALERTACTION,
  MD_RULE_ALERT,
  MD_RULE_KINDS,
};

// Name lookups in the model database. Tests may compile against a table of
// their own; null functions find nothing.
struct MdNameLookups {
  bool (*control)(const char *name, uint16_t *symbol, uint16_t *itemId);
  bool (*optionValue)(const char *name, uint16_t *value);
  uint16_t (*message)(const char *name);
  uint16_t (*page)(const char *name);
  uint16_t (*pageControl)(const char *name);
  // A condition's word in one look-up: MD_WORD_CONTROL with its symbol and
  // item id, else MD_WORD_VALUE with the option value in `first`, else 0
  // (control, then option value, as the two look-ups above answer). Null:
  // those two are asked in turn.
  // The name comes measured and hashed.
  int (*word)(const MdNameKey &name, uint16_t *first, uint16_t *second);
  // Starts fetching what a look-up of the name (by any of the three above)
  // reads first, a few tokens ahead of it; null: nothing is fetched ahead.
  void (*prefetchWord)(const MdNameKey &name);
};

// The lookups of the template context's tables.
const MdNameLookups *MdDatabaseLookups();

struct MdSymbol {
  MdSymbol *next;
  char *name;
  uint16_t number;
};

struct CondCell;

struct MdCompileState {
  MdBuildHeader *header;
  char *openName;
  int16_t openSymbol;
  int16_t openVariant;
  int32_t rememberedRow;
  MdCommandString *commandStrings;
  MdCommandString *lastCommandString;
  MdJudge *judges;
  MdJudge *lastJudge;
  MdRule *rules[MD_RULE_KINDS];
  MdRule *lastRule[MD_RULE_KINDS];
  MdExclusive *exclusives;
  MdExclusive *lastExclusive;
  // The sizes of the lists above, kept as records join them, so that the
  // image is sized without walking them again.
  uint64_t judgeBytes;
  uint64_t ruleEntries[MD_RULE_KINDS];
  uint64_t exclusiveCount;
  const MdNameLookups *names;
  MdSymbol *symbols[6];  // names of Judge, Item, Action, Transact, AlertAction, Alert rules
  MdSymbol *lastSymbol[6];
  MdNameIndex symbolIndex[6];  // name -> number, over `symbols`
  // The first keyword of the open symbol and the first of its variant, found
  // once when the keyword opens (no keyword is added while one is open).
  MdKeyword *openKeyword;
  MdKeyword *openVariantKeyword;
  MdNumberIndex keywordBySymbol;   // symbol -> first keyword
  MdNumberIndex keywordByVariant;  // symbol << 16 | variant -> first keyword
  MdNumberIndex judgeByNumber;     // number -> first Judge
  bool outOfMemory;                // a look-up could not grow: the compile fails
  // The cells of the condition being compiled, reused from one to the next.
  CondCell *condScratch;
  uint32_t condScratchCapacity;
  uint32_t dropped;      // statements dropped (logged with their lines)
  int blockDepth;        // nesting of the command block being read
  MdArena records;       // every record made with MdNew
};

using MdStatementHandler = int (*)(MdCompileState *state, StatementReader *reader);

struct MdKeywordRow {
  const char *keyword;
  MdStatementHandler handler;
};

extern const MdKeywordRow MdKeywordTable[];
extern const int MdKeywordTableRows;

MdCompileState *MdCompileStateCreate();
void MdCompileStateFree(MdCompileState *state);

int MdDispatchStatement(MdCompileState *state, StatementReader *reader);
// Compiles every statement of a source into the state; false when the
// source did not reach its end (out of memory).
bool MdCompileSource(MdCompileState *state, MdSource *source);
MdCompileState *MdCompileFile(LPCWSTR path);
// The same over bytes in memory, with the given lookups (null: database).
MdCompileState *MdCompileBuffer(const void *bytes, uint32_t size, const MdNameLookups *names);

// Name lookups through the state's table.
bool MdFindControl(const MdCompileState *state, const char *name, uint16_t *symbol, uint16_t *itemId);
bool MdFindOptionValue(const MdCompileState *state, const char *name, uint16_t *value);

MdKeyword *MdCompileFindKeyword(MdCompileState *state, uint16_t symbol);
MdKeyword *MdCompileFindVariant(MdCompileState *state, uint16_t symbol, uint16_t variant);
// Appends a keyword to the header's list (which then owns it) and to the
// look-ups.
void MdCompileAddKeyword(MdCompileState *state, MdKeyword *keyword);
int64_t MdCompileKeywordValue(uint16_t itemId, const MdBuildHeader *header);

// Statement handlers: 1 accepted, 0 refused.
int MdKwFileVersion(MdCompileState *, StatementReader *);
int MdKwOpenUI(MdCompileState *, StatementReader *);
int MdKwCloseUI(MdCompileState *, StatementReader *);
int MdKwNumericValue(MdCompileState *, StatementReader *);
int MdKwStringValue(MdCompileState *, StatementReader *);
int MdKwPageValue(MdCompileState *, StatementReader *);
int MdKwPageMMValue(MdCompileState *, StatementReader *);
int MdKwSlotPaper(MdCompileState *, StatementReader *);
int MdKwOptionCommand(MdCompileState *, StatementReader *);
int MdKwCommandGroup(MdCompileState *, StatementReader *);
int MdKwDeviceFonts(MdCompileState *, StatementReader *);
int MdKwFontCartridge(MdCompileState *, StatementReader *);
int MdKwTTFS(MdCompileState *, StatementReader *);
int MdKwCommandString(MdCompileState *, StatementReader *);
int MdKwJudge(MdCompileState *, StatementReader *);
int MdKwItem(MdCompileState *, StatementReader *);
int MdKwAction(MdCompileState *, StatementReader *);
int MdKwTransact(MdCompileState *, StatementReader *);
int MdKwAlertAction(MdCompileState *, StatementReader *);
int MdKwAlert(MdCompileState *, StatementReader *);
int MdKwExclusive(MdCompileState *, StatementReader *);
int MdKwUIResDLLName(MdCompileState *, StatementReader *);
int MdKwExcDepDLLName(MdCompileState *, StatementReader *);
int MdOptionLine(MdCompileState *, StatementReader *);
int MdDefaultLine(MdCompileState *, StatementReader *);

// Alert words: the value of the word, or -1 for a word not in the table.
int32_t MdAlertIconCode(const char *word);
int32_t MdAlertButtonsCode(const char *word);
int32_t MdAlertTimingCode(const char *word);

// Command blocks and font lists. Blocks nest at most kMdMaxBlockDepth deep;
// deeper blocks are left out.
constexpr int kMdMaxBlockDepth = 500;
MdCommandBlock *MdParseCmdBlock(MdCompileState *state, MdTokenBuffer *value, bool elseAllowed);
MdCommandEntry *MdParseCommandIf(MdCompileState *state, MdTokenBuffer *value);
MdCommandEntry *MdParseCommandType(MdCompileState *state, MdTokenBuffer *value);
int MdBlockEntryKind(MdTokenBuffer *value);
MdFontEntry *MdParseIdList(MdTokenBuffer *value, uint32_t *count);

// Freeing helpers shared by the handlers.
void MdFreeOptions(MdKeyword *keyword);
void MdFreeFontList(MdFontEntry *list, uint32_t count);

// A zero-filled record of the compiler (all of them are plain data), kept
// until the compile state is freed; null when memory ran out.
template <class T>
inline T *MdNew(MdCompileState *state) {
  return static_cast<T *>(MdArenaZeroed(&state->records, sizeof(T)));
}
