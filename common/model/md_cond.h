// Condition expressions: the tokenizer of rule values, the compiler of a
// condition into postfix cells, the validity check, and the symbol tables and
// coded references by which rules name each other.
#pragma once

#include <cstdint>

#include "model/md_compile.h"

// One cell of a compiled condition (`CondExpr`).
struct CondCell {
  uint16_t kind;
  uint16_t value;
};
static_assert(sizeof(CondCell) == 4);

enum : uint16_t {
  MD_CELL_ITEM = 1,
  MD_CELL_CONST = 2,
  MD_CELL_OP = 3,
  MD_CELL_GROUPEND = 4,
};
enum : uint16_t { MD_OP_END = 10 };

enum : int {
  MD_TOKEN_OTHER = 0,
  MD_TOKEN_IDENT = 1,
  MD_TOKEN_NUMBER = 2,
  MD_TOKEN_OPERATOR = 3,
  MD_TOKEN_BRACKET = 4,
};
constexpr int kMdTokenSize = 144;

struct MdExprSource {
  char *text;
  uint32_t position;
  // Where the memory readable from `text` ends (at or past the end of the
  // text), so that words are measured sixteen bytes at a time up to there;
  // null: byte by byte.
  const char *readable = nullptr;
};

// A statement's value, readable through the end of its buffer.
inline MdExprSource MdExprSourceOf(const MdTokenBuffer &value) {
  return MdExprSource{value.bytes, 0, value.bytes + value.capacity + 1};
}

// Symbol tables and rule kind codes.
enum : int { MD_SYM_JUDGE, MD_SYM_ITEM, MD_SYM_ACTION, MD_SYM_TRANSACT, MD_SYM_ALERTACTION, MD_SYM_ALERT };
enum : uint32_t {
  MD_REF_JUDGE = 0x10000,
  MD_REF_ITEM = 0x20000,
  MD_REF_ACTION = 0x30000,
  MD_REF_TRANSACT = 0x40000,
  MD_REF_ALERT = 0x50000,
  MD_REF_ALERTACTION = 0x60000,
  MD_REF_NAME = 0x70000,
};

// The next token of the text into `token`. With `key`, an identifier is
// also measured and hashed there (its name is `token`), from the text's
// bytes rather than from the copy just made.
int MdExprToken(MdExprSource *source, char *token, MdNameKey *key = nullptr);
// Up to `most` tokens in one go, as MdExprToken reads them one by one, each
// identifier with its key; through the end of the text at most (the end
// token included). Answers how many were read.
int MdExprTokens(MdExprSource *source, int most, int *kinds, char (*tokens)[kMdTokenSize], MdNameKey *keys);
// The compiled cells, in the state's scratch buffer until the next compile;
// null when the text does not compile.
CondCell *MdCondCompile(MdCompileState *state, MdExprSource *source);
bool MdExprValid(const CondCell *cells);
uint32_t MdExprByteSize(const CondCell *cells);
// The validity walk over a bounded run of cells: the byte size through the
// end cell, or 0 when the cells are not valid.
uint32_t MdExprCheckedSize(const uint8_t *bytes, uint64_t available);
// The same walk over expressions laid back to back from `bytes` (the cache
// loader's check): sets the bit of each whole one's first cell in `starts`
// (cells counted from `firstCell`; room for the bit after the last cell)
// and returns the bytes they cover; the first broken or unfinished one
// ends the run.
uint64_t MdExprCheckRun(const uint8_t *bytes, uint64_t available, uint64_t *starts, uint64_t firstCell);
// The same walk taking `stride` cells at a time (1, 8 or 16; the widest this
// processor can take is the one above), and whether the processor can.
uint64_t MdExprCheckRunAt(int stride, const uint8_t *bytes, uint64_t available, uint64_t *starts,
                          uint64_t firstCell);
bool MdExprStrideAvailable(int stride);

void MdCompileBegin(MdCompileState *state);
void MdCompileEnd(MdCompileState *state);
void MdSymAdd(MdCompileState *state, const char *name, uint16_t number, int table);
uint32_t MdSymFind(const MdCompileState *state, const char *name, int table);
uint32_t MdRuleRefCode(const char *word);
// A coded reference to a rule of the expected kind (see MdRuleRefCode).
uint64_t MdRuleRef(const MdCompileState *state, const char *word, uint32_t expectedKind);
uint64_t MdRuleRef(const MdCompileState *state, const MdNameKey &word, uint32_t expectedKind);
MdJudge *MdFindJudge(MdCompileState *state, int32_t number);
// Appends a Judge to the state's list (which then owns it) and its look-up.
void MdAddJudge(MdCompileState *state, MdJudge *judge);
MdJudge *MdFindJudgeByName(MdCompileState *state, const char *name);
