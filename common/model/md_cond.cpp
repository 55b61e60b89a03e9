#include "model/md_cond.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/md_token_window.h"
#include "model/md_value.h"

namespace {

// The code of an operator token, 0 for none: == 1, != 2, && 3, || 4, ! 5,
// > 6, < 7, >= 8, <= 9. Every condition has several, so they are matched by
// their bytes rather than looked up in a word table.
uint16_t OperatorCode(const char *t) {
  if (t[0] == 0 || (t[1] != 0 && t[2] != 0)) return 0;
  if (t[1] == 0) return t[0] == '!' ? 5 : t[0] == '>' ? 6 : t[0] == '<' ? 7 : 0;
  if (t[1] == '=') return t[0] == '=' ? 1 : t[0] == '!' ? 2 : t[0] == '>' ? 8 : t[0] == '<' ? 9 : 0;
  return t[0] == '&' && t[1] == '&' ? 3 : t[0] == '|' && t[1] == '|' ? 4 : 0;
}

bool IsOperatorByte(uint8_t b) { return b == '=' || b == '!' || b == '&' || b == '|' || b == '>' || b == '<'; }
bool IsBracket(uint8_t b) { return b == '(' || b == ')' || b == '{' || b == '}'; }

struct RuleKindRow {
  const char *keyword;
  size_t length;
  uint32_t code;
};

const RuleKindRow kRuleKinds[] = {
    {"Judge", 5, MD_REF_JUDGE},  {"Item", 4, MD_REF_ITEM},   {"Action", 6, MD_REF_ACTION},
    {"Transact", 8, MD_REF_TRANSACT}, {"AlertAction", 11, MD_REF_ALERTACTION},
    {"Alert", 5, MD_REF_ALERT},  {"NULL", 4, 0},
};

struct CellArray {
  CondCell *cells = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

bool Append(CellArray &array, uint16_t kind, uint16_t value) {
  if (array.count == array.capacity) {
    uint32_t grown = array.capacity ? array.capacity * 2 : 64;
    auto *bigger = static_cast<CondCell *>(std::realloc(array.cells, grown * sizeof(CondCell)));
    if (bigger == nullptr) return false;
    array.cells = bigger;
    array.capacity = grown;
  }
  array.cells[array.count++] = CondCell{kind, value};
  return true;
}

// Takes the run of bytes from `p` for which `in` holds into the token (as
// much as fits) and answers the byte after it. Runs of operator bytes and
// digits are a few bytes long.
template <class In>
const char *TakeRun(const char *p, char *token, int &length, In in) {
  for (; in(uint8_t(*p)); ++p)
    if (length < kMdTokenSize - 1) token[length++] = *p;
  return p;
}

bool IsWordByte(uint8_t b) { return MdIsClass(b, MD_CC_KEYWORD); }

// The length of the run of word bytes from `p`, at most `most`, sixteen
// bytes at a time where they are readable.
uint32_t WordLength(const char *p, const char *readable, uint32_t most) {
  uint32_t n = 0;
#if defined(__SSE2__)
  if (readable != nullptr) {
    while (n < most && readable - (p + n) >= 16) {
      const unsigned out = ~MdClassBits16(reinterpret_cast<const uint8_t *>(p + n), false) & 0xFFFFu;
      if (out != 0) return std::min(n + uint32_t(__builtin_ctz(out)), most);
      n += 16;
    }
    if (n >= most) return most;
  }
#else
  (void)readable;
#endif
  while (n < most && IsWordByte(uint8_t(p[n]))) ++n;
  return n;
}

// A word of a condition as a control (symbol, item id), else as an option
// value (in `first`): one look-up when the tables offer it.
int Word(const MdCompileState *state, const MdNameKey &key, uint16_t *first, uint16_t *itemId) {
  const char *token = key.name;
  if (state->names && state->names->word) return state->names->word(key, first, itemId);
  if (MdFindControl(state, token, first, itemId)) return MD_WORD_CONTROL;
  return MdFindOptionValue(state, token, first) ? MD_WORD_VALUE : 0;
}

// A condition's words are fetched ahead from the word look-up (see Word).
struct WordsAhead {
  void (*prefetch)(const MdNameKey &name);
  void operator()(int kind, const char *, const MdNameKey &key) const {
    if (kind == MD_TOKEN_IDENT && prefetch != nullptr) prefetch(key);
  }
};

struct ConditionTokens {
  MdTokenWindow window;
  WordsAhead ahead;
};

enum class Ended { kEnd, kGroup, kFailed };

// Brackets nest at most this deep; deeper text fails to compile rather than
// exhausting the stack.
constexpr int kMaxGroupDepth = 256;

// Compiles up to the end of the expression (or of the group when nested).
Ended Compile(MdCompileState *state, ConditionTokens *tokens, CellArray &out, int depth) {
  uint16_t pending = 0;
  const char *token = nullptr;
  const MdNameKey *key = nullptr;
  auto flushPending = [&]() {
    if (pending == 0) return true;
    bool ok = Append(out, MD_CELL_OP, pending);
    pending = 0;
    return ok;
  };
  for (;;) {
    int kind = MdTokenNext(&tokens->window, tokens->ahead, &token, &key);
    switch (kind) {
      case MD_TOKEN_IDENT: {
        uint16_t first = 0, itemId = 0;
        int word = Word(state, *key, &first, &itemId);
        if (word == MD_WORD_CONTROL) {
          if (!Append(out, MD_CELL_ITEM, itemId)) return Ended::kFailed;
        } else if (word == MD_WORD_VALUE) {
          if (!Append(out, MD_CELL_CONST, first)) return Ended::kFailed;
        } else if (MdJudge *judge = MdFindJudgeByName(state, token)) {
          uint32_t n = judge->byteSize / sizeof(CondCell);
          auto *cells = reinterpret_cast<const CondCell *>(judge->cells);
          for (uint32_t i = 0; i + 1 < n; ++i)
            if (!Append(out, cells[i].kind, cells[i].value)) return Ended::kFailed;
        } else {
          return Ended::kFailed;
        }
        if (!flushPending()) return Ended::kFailed;
        break;
      }
      case MD_TOKEN_NUMBER:
        // Constants are 16-bit: larger numbers keep their low 16 bits.
        if (!Append(out, MD_CELL_CONST, uint16_t(MdParseInt(token, nullptr)))) return Ended::kFailed;
        if (!flushPending()) return Ended::kFailed;
        break;
      case MD_TOKEN_OPERATOR:
        if (!flushPending()) return Ended::kFailed;
        pending = OperatorCode(token);
        break;
      case MD_TOKEN_BRACKET:
        if (token[0] == '(') {
          if (depth >= kMaxGroupDepth) return Ended::kFailed;
          // The group compiles in place; its own end marker is dropped.
          if (Compile(state, tokens, out, depth + 1) != Ended::kGroup) return Ended::kFailed;
          --out.count;
          break;
        }
        if (token[0] == ')') {
          if (!flushPending() || !Append(out, MD_CELL_GROUPEND, 0)) return Ended::kFailed;
          return Ended::kGroup;
        }
        [[fallthrough]];
      default:
        if (!flushPending() || !Append(out, MD_CELL_OP, MD_OP_END)) return Ended::kFailed;
        return Ended::kEnd;
    }
  }
}

}  // namespace

namespace {

// The token at `p` into `token` and its kind (see MdExprToken); answers
// where the next one starts. Inlined into both callers: a rule's tokens
// are read a window at a time in one loop.
[[gnu::always_inline]] inline const char *TokenAt(const char *p, const char *readable, char *token, MdNameKey *key,
                                                  int *kindOut) {
  int length = 0;
  while (MdIsClass(uint8_t(*p), MD_CC_BLANK | MD_CC_LINEEND)) ++p;
  uint8_t b = uint8_t(*p);
  auto isDigit = [](uint8_t c) { return MdIsClass(c, MD_CC_DIGIT); };
  int kind = MD_TOKEN_OTHER;
  if (isDigit(b)) {
    const char *end = p;
    while (isDigit(uint8_t(*end))) ++end;
    kind = IsWordByte(uint8_t(*end)) ? MD_TOKEN_IDENT : MD_TOKEN_NUMBER;
    if (kind == MD_TOKEN_NUMBER) p = TakeRun(p, token, length, isDigit);
  } else if (IsWordByte(b)) {
    kind = MD_TOKEN_IDENT;
  } else if (IsOperatorByte(b)) {
    kind = MD_TOKEN_OPERATOR;
    p = TakeRun(p, token, length, IsOperatorByte);
  } else if (b != 0) {
    // A bracket, or any other byte, is a token of its own.
    if (IsBracket(b)) kind = MD_TOKEN_BRACKET;
    token[length++] = char(b);
    ++p;
  }
  if (kind == MD_TOKEN_IDENT) {
    // A word is measured once (a long one is cut to the token), then
    // copied and hashed from the text.
    length = int(WordLength(p, readable, kMdTokenSize - 1));
    const char *end = p + length;
#if defined(__SSE2__)
    // Most words are a few bytes long: stored at once when readable.
    if (length <= 16 && readable != nullptr && readable - p >= 16)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(token), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    else
#endif
      std::memcpy(token, p, size_t(length));
    if (key != nullptr) {
      *key = MdNameKeyOf(p, uint32_t(length));
      key->name = token;
    }
    for (p = end; IsWordByte(uint8_t(*p));) ++p;
  }
  token[length] = 0;
  *kindOut = kind;
  return p;
}

}  // namespace

int MdExprToken(MdExprSource *source, char *token, MdNameKey *key) {
  int kind = MD_TOKEN_OTHER;
  const char *p = TokenAt(source->text + source->position, source->readable, token, key, &kind);
  source->position = uint32_t(p - source->text);
  return kind;
}

int MdExprTokens(MdExprSource *source, int most, int *kinds, char (*tokens)[kMdTokenSize], MdNameKey *keys) {
  const char *p = source->text + source->position;
  int n = 0;
  while (n < most) {
    p = TokenAt(p, source->readable, tokens[n], &keys[n], &kinds[n]);
    const bool ended = kinds[n] == MD_TOKEN_OTHER && tokens[n][0] == 0;
    ++n;
    if (ended) break;
  }
  source->position = uint32_t(p - source->text);
  return n;
}

CondCell *MdCondCompile(MdCompileState *state, MdExprSource *source) {
  // Compiled in the state's scratch cells: one buffer serves every
  // condition of the file.
  CellArray out{state->condScratch, 0, state->condScratchCapacity};
  const bool ahead = state->names && state->names->word;
  ConditionTokens tokens{MdTokenWindow(source), WordsAhead{ahead ? state->names->prefetchWord : nullptr}};
  Ended how = Compile(state, &tokens, out, 0);
  state->condScratch = out.cells;
  state->condScratchCapacity = out.capacity;
  return how == Ended::kFailed ? nullptr : out.cells;
}

bool MdExprValid(const CondCell *cells) {
  return cells != nullptr && MdExprCheckedSize(reinterpret_cast<const uint8_t *>(cells), UINT64_MAX) != 0;
}

namespace {

// The validity walk over postfix expressions: every cell a value (item or
// constant), a binary operator with two values below it, or the end cell
// over exactly one value; at most 127 values deep. `values` is the depth of
// the expression under way. Value cells only add, so the depth is bounded
// where a run of them ends, at the operator that follows, which is where
// it is deepest. Walks cells [i, to) up to the first cell out of place, or
// when `kOne` up to the first end cell, and returns where it stopped; with
// `starts`, the bit of the cell after each end cell is set there (cells
// counted from `firstCell`) and `start` moved to it.
template <bool kOne>
uint64_t WalkCells(const uint8_t *bytes, uint64_t i, uint64_t to, uint32_t &values, uint64_t *starts = nullptr,
                   uint64_t firstCell = 0, uint64_t *start = nullptr) {
  for (; i < to; ++i) {
    uint32_t cell;
    std::memcpy(&cell, bytes + i * sizeof cell, sizeof cell);
    // Unsigned differences test each range with one comparison.
    if ((cell & 0xFFFF) - MD_CELL_ITEM <= uint32_t(MD_CELL_CONST - MD_CELL_ITEM)) {
      ++values;
      continue;
    }
    if ((cell & 0xFFFF) != MD_CELL_OP) break;
    const uint32_t op = cell >> 16;
    if (op - 1 <= 8) {
      if (values - 2 > 125) break;
      --values;
      continue;
    }
    if (op != MD_OP_END || values != 1) break;
    values = 0;
    if constexpr (kOne) return i;
    const uint64_t unit = firstCell + i + 1;
    starts[unit >> 6] |= uint64_t(1) << (unit & 63);
    *start = i + 1;
  }
  return i;
}

#if defined(__x86_64__)
// The run is read once, in order, far faster than the processor's own
// prefetch ramps up on each page: the cells a page or so on are asked for
// ahead. A hint only: an address past the run is never read.
inline void ReadAhead(const uint8_t *bytes, uint64_t cell) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(bytes) + cell * sizeof(CondCell) + 2048;
  __builtin_prefetch(reinterpret_cast<const void *>(at));
}

// The marks of a walk that takes `kStride` cells at a time: the bit of the
// cell after each end cell, gathered a word at a time (the walk starts where
// a group's bits begin a stride of its word), and the cell after the last
// end cell. Where the end cells fall varies from group to group: a mask,
// not a branch, keeps that cell.
template <uint64_t kStride>
struct StrideMarks {
  uint64_t *starts;
  uint64_t firstCell;
  uint64_t after;
  uint64_t bits = 0;

  // The end cells of the group from cell `i`, one bit each.
  void Group(uint64_t i, uint32_t ends) {
    const uint64_t unit = firstCell + i + 1;
    bits |= uint64_t(ends) << (unit & 63);
    if ((unit & 63) == 64 - kStride) {
      starts[unit >> 6] |= bits;
      bits = 0;
    }
    const uint64_t moved = uint64_t(0) - uint64_t(ends != 0);
    after = ((i + 32 - uint64_t(__builtin_clz(ends | 1))) & moved) | (after & ~moved);
  }
  // The walk stopped at the group from cell `i`, which is not taken.
  void End(uint64_t i) {
    if (bits != 0) starts[(firstCell + i + 1 - kStride) >> 6] |= bits;
  }
};

// The same walk eight cells at a time, for as long as no cell is out of
// place. An end cell counts as taking its value off the stack, so the depth
// is one running sum: a cell is in place when it is a value or an operator,
// the sum after it lies in 0..127, and it is 0 exactly after end cells.
// Where the end cells fall is then no branch at all. Starts at a cell whose
// successor's bit begins a group of eight in its word; returns where the
// cells went out of place (or too few were left), for the walk above.
[[gnu::target("avx2")]] uint64_t WalkCellsByEight(const uint8_t *bytes, uint64_t i, uint64_t cells, uint32_t &values,
                                                 uint64_t *starts, uint64_t firstCell, uint64_t *start) {
  const __m256i low = _mm256_set1_epi32(0xFFFF), one = _mm256_set1_epi32(1), notOne = _mm256_set1_epi32(~1);
  const __m256i op = _mm256_set1_epi32(MD_CELL_OP), eleven = _mm256_set1_epi32(MD_OP_END + 1);
  const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(7);
  const __m256i endCell = _mm256_set1_epi32(int32_t(uint32_t(MD_OP_END) << 16 | MD_CELL_OP));
  const __m256i deep = _mm256_set1_epi32(~127);
  __m256i depth = _mm256_set1_epi32(int32_t(values));
  StrideMarks<8> marks{starts, firstCell, *start};
  for (; i + 8 <= cells; i += 8) {
    ReadAhead(bytes, i);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i * sizeof(CondCell)));
    const __m256i kind = _mm256_and_si256(v, low), value = _mm256_srli_epi32(v, 16);
    const __m256i isValue = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_sub_epi32(kind, one), notOne), zero);
    const __m256i isOp = _mm256_and_si256(
        _mm256_cmpeq_epi32(kind, op), _mm256_and_si256(_mm256_cmpgt_epi32(value, zero), _mm256_cmpgt_epi32(eleven, value)));
    const __m256i isEnd = _mm256_cmpeq_epi32(v, endCell);
    // +1 for a value, -1 for an operator; summed along the eight lanes.
    __m256i sum = _mm256_sub_epi32(isOp, isValue);
    sum = _mm256_add_epi32(sum, _mm256_slli_si256(sum, 4));
    sum = _mm256_add_epi32(sum, _mm256_slli_si256(sum, 8));
    sum = _mm256_add_epi32(sum, _mm256_permute2x128_si256(_mm256_shuffle_epi32(sum, 0xFF), sum, 0x08));
    sum = _mm256_add_epi32(sum, depth);
    __m256i fine = _mm256_and_si256(_mm256_or_si256(isValue, isOp), _mm256_cmpeq_epi32(_mm256_and_si256(sum, deep), zero));
    fine = _mm256_andnot_si256(_mm256_xor_si256(_mm256_cmpeq_epi32(sum, zero), isEnd), fine);
    if (_mm256_movemask_ps(_mm256_castsi256_ps(fine)) != 0xFF) break;
    marks.Group(i, uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(isEnd))));
    depth = _mm256_permutevar8x32_epi32(sum, last);
  }
  marks.End(i);
  values = uint32_t(_mm256_cvtsi256_si32(depth));
  *start = marks.after;
  return i;
}

// The same walk sixteen cells at a time, with the cells' classes as masks:
// a value is of kind 1 or 2, an operator of kind 3 with a code of 1 to 10
// (the rotated difference is below 10 only where both hold). Starts at a
// cell whose successor's bit begins a group of sixteen in its word.
[[gnu::target("avx512f")]] uint64_t WalkCellsBySixteen(const uint8_t *bytes, uint64_t i, uint64_t cells,
                                                     uint32_t &values, uint64_t *starts, uint64_t firstCell,
                                                     uint64_t *start) {
  const __m512i low = _mm512_set1_epi32(0xFFFF), one = _mm512_set1_epi32(1), two = _mm512_set1_epi32(2);
  const __m512i minusOne = _mm512_set1_epi32(-1), zero = _mm512_setzero_si512();
  const __m512i firstOp = _mm512_set1_epi32(int32_t(uint32_t(1) << 16 | MD_CELL_OP));
  const __m512i codes = _mm512_set1_epi32(MD_OP_END), deep = _mm512_set1_epi32(128);
  const __m512i endCell = _mm512_set1_epi32(int32_t(uint32_t(MD_OP_END) << 16 | MD_CELL_OP));
  const __m512i last = _mm512_set1_epi32(15);
  // The zero-masked forms throughout: the plain ones start from an
  // undefined register, which g++ 12 takes for an uninitialised variable.
  const __mmask16 all = 0xFFFF;
  __m512i depth = _mm512_set1_epi32(int32_t(values));
  StrideMarks<16> marks{starts, firstCell, *start};
  for (; i + 16 <= cells; i += 16) {
    ReadAhead(bytes, i);
    const __m512i v = _mm512_loadu_si512(bytes + i * sizeof(CondCell));
    const __mmask16 isValue = _mm512_cmplt_epu32_mask(_mm512_sub_epi32(_mm512_and_si512(v, low), one), two);
    const __mmask16 isOp = _mm512_cmplt_epu32_mask(_mm512_maskz_ror_epi32(all, _mm512_sub_epi32(v, firstOp), 16), codes);
    const __mmask16 isEnd = _mm512_cmpeq_epi32_mask(v, endCell);
    // +1 for a value, -1 for an operator; summed along the sixteen lanes.
    __m512i sum = _mm512_mask_mov_epi32(_mm512_maskz_mov_epi32(isValue, one), isOp, minusOne);
    sum = _mm512_add_epi32(sum, _mm512_maskz_alignr_epi32(all, sum, zero, 15));
    sum = _mm512_add_epi32(sum, _mm512_maskz_alignr_epi32(all, sum, zero, 14));
    sum = _mm512_add_epi32(sum, _mm512_maskz_alignr_epi32(all, sum, zero, 12));
    sum = _mm512_add_epi32(sum, _mm512_maskz_alignr_epi32(all, sum, zero, 8));
    sum = _mm512_add_epi32(sum, depth);
    const uint32_t inRange = _mm512_cmplt_epu32_mask(sum, deep), emptied = _mm512_cmpeq_epi32_mask(sum, zero);
    const uint32_t ends = isEnd;
    if (((uint32_t(isValue) | isOp) & inRange & ~(emptied ^ ends) & 0xFFFF) != 0xFFFF) break;
    marks.Group(i, ends);
    depth = _mm512_maskz_permutexvar_epi32(all, last, sum);
  }
  marks.End(i);
  values = uint32_t(_mm512_cvtsi512_si32(depth));
  *start = marks.after;
  return i;
}
#endif

}  // namespace

uint32_t MdExprCheckedSize(const uint8_t *bytes, uint64_t available) {
  const uint64_t cells = std::min<uint64_t>(available, UINT32_MAX) / sizeof(CondCell);
  uint32_t values = 0;
  // Stopped past the first cell with nothing left on the stack: on the end
  // cell.
  const uint64_t end = WalkCells<true>(bytes, 0, cells, values);
  return end > 0 && end < cells && values == 0 ? uint32_t((end + 1) * sizeof(CondCell)) : 0;
}

bool MdExprStrideAvailable(int stride) {
#if defined(__x86_64__)
  if (stride == 16) return __builtin_cpu_supports("avx512f");
  if (stride == 8) return __builtin_cpu_supports("avx2");
#endif
  return stride == 1;
}

uint64_t MdExprCheckRunAt(int stride, const uint8_t *bytes, uint64_t available, uint64_t *starts,
                          uint64_t firstCell) {
  const uint64_t cells = available / sizeof(CondCell);
  uint32_t values = 0;
  uint64_t start = 0, i = 0;
#if defined(__x86_64__)
  // Up to a cell whose successor begins a group of bits of the stride, one
  // by one.
  if (stride == 8 || stride == 16) {
    const uint64_t lead = std::min<uint64_t>((uint64_t(stride) - (firstCell + 1) % uint64_t(stride)) % uint64_t(stride), cells);
    i = WalkCells<false>(bytes, 0, lead, values, starts, firstCell, &start);
    if (i == lead)
      i = stride == 16 ? WalkCellsBySixteen(bytes, i, cells, values, starts, firstCell, &start)
                       : WalkCellsByEight(bytes, i, cells, values, starts, firstCell, &start);
  }
#endif
  WalkCells<false>(bytes, i, cells, values, starts, firstCell, &start);
  // The bits mark the cell after each end cell: the first expression's
  // start is marked when it ended, and the one that did not end is not.
  starts[(firstCell + start) >> 6] &= ~(uint64_t(1) << ((firstCell + start) & 63));
  if (start > 0) starts[firstCell >> 6] |= uint64_t(1) << (firstCell & 63);
  return start * sizeof(CondCell);
}

uint64_t MdExprCheckRun(const uint8_t *bytes, uint64_t available, uint64_t *starts, uint64_t firstCell) {
  static const int widest = MdExprStrideAvailable(16) ? 16 : MdExprStrideAvailable(8) ? 8 : 1;
  return MdExprCheckRunAt(widest, bytes, available, starts, firstCell);
}

uint32_t MdExprByteSize(const CondCell *cells) {
  uint32_t n = 0;
  while (!(cells[n].kind == MD_CELL_OP && cells[n].value == MD_OP_END)) ++n;
  return (n + 1) * sizeof(CondCell);
}

void MdCompileBegin(MdCompileState *state) { MdCompileEnd(state); }

void MdCompileEnd(MdCompileState *state) {
  for (int t = 0; t < 6; ++t) {
    // Symbols and their names are the compile's records: they go with it.
    state->symbols[t] = state->lastSymbol[t] = nullptr;
    MdNameIndexFree(&state->symbolIndex[t]);
  }
}

void MdSymAdd(MdCompileState *state, const char *name, uint16_t number, int table) {
  if (name == nullptr || *name == 0 || table < 0 || table > 5) return;
  auto *symbol = MdNew<MdSymbol>(state);
  if (symbol == nullptr) return;
  size_t length = std::strlen(name);
  symbol->name = static_cast<char *>(MdArenaZeroed(&state->records, length + 1));
  if (symbol->name == nullptr) return;
  std::memcpy(symbol->name, name, length);
  symbol->number = number;
  if (state->lastSymbol[table]) state->lastSymbol[table]->next = symbol;
  else state->symbols[table] = symbol;
  state->lastSymbol[table] = symbol;
  if (!MdNameIndexAdd(&state->symbolIndex[table], symbol->name, number)) state->outOfMemory = true;
}

uint32_t MdSymFind(const MdCompileState *state, const char *name, int table) {
  if (name == nullptr || table < 0 || table > 5) return 0;
  uint64_t number = 0;
  return MdNameIndexFind(&state->symbolIndex[table], name, &number) ? uint32_t(number) : 0;
}

uint32_t MdRuleRefCode(const char *word) {
  // Most words are names: only these first letters can begin a kind word.
  char first = word[0];
  if (first != 'J' && first != 'I' && first != 'A' && first != 'T' && first != 'N') return MD_REF_NAME;
  // Compared byte by byte: the word was copied in just now (see
  // MdExprToken), and a wide load over it would wait for the copy.
  for (const RuleKindRow &row : kRuleKinds) {
    if (row.keyword[0] != first) continue;
    size_t i = 1;
    while (i < row.length && word[i] == row.keyword[i]) ++i;
    if (i != row.length) continue;
    // A kind word alone ("NULL", the most common) carries no number.
    if (word[i] == 0) return row.code;
    return row.code | uint32_t(MdParseNumberLoose(word));
  }
  return MD_REF_NAME;
}

static int SymbolTableOf(uint32_t kind) {
  switch (kind) {
    case MD_REF_JUDGE: return MD_SYM_JUDGE;
    case MD_REF_ITEM: return MD_SYM_ITEM;
    case MD_REF_ACTION: return MD_SYM_ACTION;
    case MD_REF_TRANSACT: return MD_SYM_TRANSACT;
    case MD_REF_ALERTACTION: return MD_SYM_ALERTACTION;
    case MD_REF_ALERT: return MD_SYM_ALERT;
    default: return -1;
  }
}

uint64_t MdRuleRef(const MdCompileState *state, const char *word, uint32_t expectedKind) {
  return word ? MdRuleRef(state, MdNameKeyOf(word), expectedKind) : 0;
}

uint64_t MdRuleRef(const MdCompileState *state, const MdNameKey &word, uint32_t expectedKind) {
  uint32_t code = MdRuleRefCode(word.name);
  if (code == MD_REF_NAME) {
    const int table = SymbolTableOf(expectedKind);
    uint64_t number = 0;
    return table >= 0 && MdNameIndexFind(&state->symbolIndex[table], word, &number) ? uint32_t(number) : 0;
  }
  if ((code & 0xFFFF0000u) == expectedKind) return code;
  return 0;
}

MdJudge *MdFindJudge(MdCompileState *state, int32_t number) {
  uint64_t found = 0;
  return MdNumberIndexFind(&state->judgeByNumber, uint32_t(number), &found) ? reinterpret_cast<MdJudge *>(found)
                                                                             : nullptr;
}

void MdAddJudge(MdCompileState *state, MdJudge *judge) {
  if (state->lastJudge) state->lastJudge->next = judge;
  else state->judges = judge;
  state->lastJudge = judge;
  if (!MdNumberIndexAdd(&state->judgeByNumber, uint32_t(judge->number), reinterpret_cast<uintptr_t>(judge)))
    state->outOfMemory = true;
}

MdJudge *MdFindJudgeByName(MdCompileState *state, const char *name) {
  uint32_t number = MdSymFind(state, name, MD_SYM_JUDGE);
  if (number == 0) return nullptr;
  return MdFindJudge(state, int32_t(number));
}
