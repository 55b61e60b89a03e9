#include "model/md_reader.h"

#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "plat/codepage.h"
#include "plat/files.h"
#include "plat/machine.h"

namespace {

constexpr uint8_t MakeClass(unsigned b) {
  if (b == 0x3A) return 0x01;
  if (b == 0x2F) return 0x0B;
  if (b == 0x21 || b == 0x2B || b == 0x2D || b == 0x7E) return 0x0C;
  if ((b >= 0x22 && b <= 0x2A) || b == 0x2C || b == 0x2E || (b >= 0x3B && b <= 0x3F) ||
      (b >= 0x7B && b <= 0x7D))
    return 0x0D;
  if (b == 0x40 || (b >= 0x47 && b <= 0x60) || (b >= 0x67 && b <= 0x7A)) return 0x0E;
  if (b == 0x09 || b == 0x20) return 0x19;
  if (b == 0x0A || b == 0x0D) return 0x21;
  if ((b >= 0x41 && b <= 0x46) || (b >= 0x61 && b <= 0x66)) return 0x4E;
  if (b >= 0x30 && b <= 0x39) return 0x8E;
  return 0x00;
}

struct ClassTable {
  uint8_t v[256];
  constexpr ClassTable() : v{} {
    for (unsigned b = 0; b < 256; ++b) v[b] = MakeClass(b);
  }
};

constexpr ClassTable kClasses;

constexpr uint32_t kTokenStep = 1024;

// The bytes below 0x80 a value's scan must look at one by one: line ends,
// quotes, brackets and the quoted escape. (Above 0x80, a code page's lead
// bytes.)
constexpr char kValueStops[] = {'\n', '\r', '"', '(', ')', '{', '}', '%'};

}  // namespace

const uint8_t MdCharClass[256] = {
#define R(i) kClasses.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};

// ---- token buffers ----

bool MdTokenInit(MdTokenBuffer *buffer) {
  buffer->bytes = static_cast<char *>(std::calloc(kTokenStep + 1, 1));
  buffer->capacity = buffer->bytes ? kTokenStep : 0;
  buffer->length = 0;
  return buffer->bytes != nullptr;
}

void MdTokenFree(MdTokenBuffer *buffer) {
  std::free(buffer->bytes);
  buffer->bytes = nullptr;
  buffer->capacity = buffer->length = 0;
}

bool MdTokenAppend(MdTokenBuffer *buffer, uint8_t byte) {
  if (buffer->length >= buffer->capacity) return false;
  buffer->bytes[buffer->length++] = static_cast<char>(byte);
  return true;
}

bool MdTokenGrow(MdTokenBuffer *buffer) {
  // Doubling keeps a long value linear in its length. A value is bounded by
  // the file size (32 bits); refuse rather than wrap.
  uint64_t grown = uint64_t(buffer->capacity) * 2;
  if (grown < kTokenStep) grown = kTokenStep;
  if (grown > UINT32_MAX - 1) grown = UINT32_MAX - 1;
  if (grown <= buffer->capacity) return false;
  auto *bigger = static_cast<char *>(std::realloc(buffer->bytes, size_t(grown) + 1));
  if (bigger == nullptr) return false;
  std::memset(bigger + buffer->capacity + 1, 0, size_t(grown - buffer->capacity));
  buffer->bytes = bigger;
  buffer->capacity = uint32_t(grown);
  return true;
}

void MdTokenClear(MdTokenBuffer *buffer) {
  buffer->length = 0;
  buffer->bytes[0] = 0;
}

static void Terminate(MdTokenBuffer *buffer) { buffer->bytes[buffer->length] = 0; }

// Appends, growing once when full; false when memory runs out.
static bool Put(MdTokenBuffer *buffer, uint8_t byte) {
  if (MdTokenAppend(buffer, byte)) return true;
  return MdTokenGrow(buffer) && MdTokenAppend(buffer, byte);
}

// Appends a run of bytes, growing as needed; false when memory runs out.
static bool PutRun(MdTokenBuffer *buffer, const uint8_t *bytes, size_t count) {
  while (buffer->capacity - buffer->length < count)
    if (!MdTokenGrow(buffer)) return false;
  std::memcpy(buffer->bytes + buffer->length, bytes, count);
  buffer->length += uint32_t(count);
  return true;
}

// ---- byte source ----

MdSource *MdSourceOpen(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  // The whole file in one buffer: the reader then scans it with pointers.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD size = GetFileSize(file, nullptr);
  auto *source = static_cast<MdSource *>(std::calloc(1, sizeof(MdSource)));
  // An empty file has nothing to compile (and cannot be mapped either).
  auto *bytes = size != INVALID_FILE_SIZE && size != 0 ? static_cast<uint8_t *>(std::malloc(size_t(size))) : nullptr;
  DWORD read = 0;
  bool ok = source != nullptr && bytes != nullptr && ReadFile(file, bytes, size, &read, nullptr) && read == size;
  CloseHandle(file);
  if (!ok) {
    std::free(bytes);
    std::free(source);
    return nullptr;
  }
  source->view = bytes;
  source->position = bytes;
  source->remaining = size;
  source->line = 1;
  return source;
}

MdSource *MdSourceFromMemory(const void *bytes, uint32_t size) {
  auto *source = static_cast<MdSource *>(std::calloc(1, sizeof(MdSource)));
  if (source == nullptr) return nullptr;
  source->position = static_cast<const uint8_t *>(bytes);
  source->remaining = bytes ? size : 0;
  source->line = 1;
  return source;
}

void MdSourceClose(MdSource *source) {
  if (source == nullptr) return;
  std::free(const_cast<uint8_t *>(source->view));
  std::free(source);
}

int MdSourceGetByte(MdSource *source, uint8_t *byte) {
  if (source->remaining == 0) return 1;
  --source->remaining;
  *byte = *source->position++;
  if (*byte == 0x0A) ++source->line;
  return 0;
}

// ---- statements ----

StatementReader *MdReaderCreate() {
  auto *reader = static_cast<StatementReader *>(std::calloc(1, sizeof(StatementReader)));
  if (reader == nullptr) return nullptr;
  if (!MdTokenInit(&reader->keyword) || !MdTokenInit(&reader->option) || !MdTokenInit(&reader->second) ||
      !MdTokenInit(&reader->value)) {
    MdReaderFree(reader);
    return nullptr;
  }
  UINT codePage = GetACP();
  for (unsigned b = 0x80; b < 256; ++b) reader->leadByte[b] = IsDBCSLeadByteEx(codePage, BYTE(b)) != 0;
  for (unsigned b = 0; b < 256; ++b)
    reader->valueSpecial[b] = reader->leadByte[b] || std::memchr(kValueStops, int(b), sizeof kValueStops) != nullptr;
  return reader;
}

void MdReaderFree(StatementReader *reader) {
  if (reader == nullptr) return;
  MdTokenFree(&reader->keyword);
  MdTokenFree(&reader->option);
  MdTokenFree(&reader->second);
  MdTokenFree(&reader->value);
  std::free(reader);
}

namespace {

// The statement being read: a cursor over the source's bytes and the current
// byte (already read). It is written back to the source when the statement
// ends, whichever way.
struct Cursor {
  const uint8_t *p;
  const uint8_t *end;
  uint32_t line;
  uint8_t c;
};

inline int Next(Cursor &cur) {
  if (cur.p == cur.end) return 1;
  cur.c = *cur.p++;
  if (cur.c == 0x0A) ++cur.line;
  return 0;
}

// Reads until a line-end byte has been read.
int SkipLine(Cursor &cur) {
  for (;;) {
    if (Next(cur) != 0) return MD_READ_EOF;
    if (MdIsClass(cur.c, MD_CC_LINEEND)) return MD_READ_OK;
  }
}

// Finds the next "*" that starts a statement; leaves the keyword's first byte
// as the current byte.
int FindStatement(Cursor &cur, uint32_t *line) {
  for (;;) {
    if (Next(cur) != 0) return MD_READ_EOF;
    if (cur.c == '*') {
      *line = cur.line;
      if (Next(cur) != 0) return MD_READ_EOF;
      if (cur.c != '%') return MD_READ_OK;
      if (SkipLine(cur) != 0) return MD_READ_EOF;
    } else if (!MdIsClass(cur.c, MD_CC_LINEEND)) {
      if (SkipLine(cur) != 0) return MD_READ_EOF;
    }
  }
}

// Takes the current byte and the bytes after it up to (not including) the
// first stop that `scan` finds from the next byte on, as a run: none of
// them is a line end, so the line count stays as byte-by-byte reading
// leaves it. Then reads the byte after the run; false at the end of the
// source.
template <class Scan>
bool TakeRun(Cursor &cur, MdTokenBuffer *token, Scan scan, int &code) {
  const uint8_t *start = cur.p - 1;
  const uint8_t *q = scan(cur.p, cur.end);
  if (!PutRun(token, start, size_t(q - start))) {
    code = MD_READ_NOMEM;
    return false;
  }
  cur.p = q;
  if (Next(cur) != 0) code = MD_READ_EOF;
  return true;
}

int ReadToken(Cursor &cur, MdTokenBuffer *token, uint8_t bit) {
  if (!MdIsClass(cur.c, bit)) return MD_READ_SYNTAX;
  int code = MD_READ_OK;
  // Keyword and option bytes are never line ends. Sixteen at a time while
  // the source holds that many.
  auto scan = [bit](const uint8_t *q, const uint8_t *end) {
#if defined(__SSE2__)
    for (; end - q >= 16; q += 16)
      if (const unsigned out = ~MdClassBits16(q, bit == MD_CC_OPTION) & 0xFFFFu) return q + __builtin_ctz(out);
#endif
    while (q != end && MdIsClass(*q, bit)) ++q;
    return q;
  };
  TakeRun(cur, token, scan, code);
  Terminate(token);
  if (token->length == 0) return MD_READ_SYNTAX;
  return code;
}

int SkipBlanks(Cursor &cur) {
  while (MdIsClass(cur.c, MD_CC_BLANK))
    if (Next(cur) != 0) return MD_READ_EOF;
  return MD_READ_OK;
}

// The first byte from `q` on (or `end`) that a value's scan must look at.
// Sixteen bytes at a step where the machine compares them at once: a stop
// byte below 0x80 is found by its value, a byte from 0x80 is asked of the
// table (it may be a lead byte).
const uint8_t *NextValueStop(const uint8_t *q, const uint8_t *end, const bool *special) {
#if defined(__SSE2__)
  __m128i stops[sizeof kValueStops];
  for (size_t i = 0; i < sizeof kValueStops; ++i) stops[i] = _mm_set1_epi8(kValueStops[i]);
  while (end - q >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
    __m128i hit = _mm_cmpeq_epi8(bytes, stops[0]);
    for (size_t i = 1; i < sizeof kValueStops; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, stops[i]));
    // Stop bytes below 0x80, and every byte from 0x80.
    for (unsigned mask = unsigned(_mm_movemask_epi8(hit) | _mm_movemask_epi8(bytes)); mask != 0; mask &= mask - 1) {
      const uint8_t *at = q + __builtin_ctz(mask);
      if (special[*at]) return at;
    }
    q += 16;
  }
#endif
  while (q != end && !special[*q]) ++q;
  return q;
}

int ReadValue(Cursor &cur, MdTokenBuffer *value, const bool *leadByte, const bool *valueSpecial) {
  if (Next(cur) != 0) return MD_READ_EOF;
  int code = SkipBlanks(cur);
  bool quoted = false;
  int32_t parens = 0;
  int32_t braces = 0;
  const bool *special = valueSpecial;
  while (code == MD_READ_OK && (quoted || parens > 0 || braces > 0 || !MdIsClass(cur.c, MD_CC_LINEEND))) {
    if (!special[cur.c]) {
      // Plain bytes change no state: taken as a run.
      auto scan = [special](const uint8_t *q, const uint8_t *end) { return NextValueStop(q, end, special); };
      if (!TakeRun(cur, value, scan, code)) break;
      continue;
    }
    if (!Put(value, cur.c)) {
      code = MD_READ_NOMEM;
      break;
    }
    if (leadByte[cur.c]) {
      // The trail byte of a double-byte character is never a delimiter.
      if (Next(cur) != 0) {
        code = MD_READ_EOF;
        break;
      }
      if (!Put(value, cur.c)) {
        code = MD_READ_NOMEM;
        break;
      }
    } else {
      switch (cur.c) {
        case '"':
          quoted = !quoted;
          break;
        case '(':
          if (quoted) code = MD_READ_SYNTAX;
          else ++parens;
          break;
        case ')':
          if (quoted || parens == 0) code = MD_READ_SYNTAX;
          else --parens;
          break;
        case '{':
          if (quoted || parens > 0) code = MD_READ_SYNTAX;
          else ++braces;
          break;
        case '}':
          if (quoted || parens > 0 || braces == 0) code = MD_READ_SYNTAX;
          else --braces;
          break;
        case '%':
          if (quoted) {
            if (Next(cur) != 0) {
              code = MD_READ_EOF;
            } else if (MdIsClass(cur.c, MD_CC_LINEEND)) {
              code = MD_READ_SYNTAX;
            } else if (!Put(value, cur.c)) {
              code = MD_READ_NOMEM;
            }
          }
          break;
        default:
          break;
      }
      if (code != MD_READ_OK) break;
    }
    if (Next(cur) != 0) code = MD_READ_EOF;
  }
  Terminate(value);
  return code;
}

}  // namespace

static int32_t ReadStatement(StatementReader *reader, Cursor &cur) {
  int code = FindStatement(cur, &reader->line);
  if (code != MD_READ_OK) return code;
  code = ReadToken(cur, &reader->keyword, MD_CC_KEYWORD);
  if (code != MD_READ_OK) return code;
  if (MdIsClass(cur.c, MD_CC_LINEEND)) return MD_READ_OK;
  if ((code = SkipBlanks(cur)) != MD_READ_OK) return code;
  if (cur.c != ':') {
    if ((code = ReadToken(cur, &reader->option, MD_CC_OPTION)) != MD_READ_OK) return code;
    if ((code = SkipBlanks(cur)) != MD_READ_OK) return code;
    if (cur.c != ':') {
      if ((code = ReadToken(cur, &reader->second, MD_CC_OPTION)) != MD_READ_OK) return code;
      if ((code = SkipBlanks(cur)) != MD_READ_OK) return code;
      if (cur.c != ':') return MD_READ_SYNTAX;
    }
  }
  return ReadValue(cur, &reader->value, reader->leadByte, reader->valueSpecial);
}

int32_t MdReadStatement(StatementReader *reader, MdSource *source) {
  MdTokenClear(&reader->keyword);
  MdTokenClear(&reader->option);
  MdTokenClear(&reader->second);
  MdTokenClear(&reader->value);
  Cursor cur{source->position, source->position + source->remaining, source->line, 0};
  int32_t code = ReadStatement(reader, cur);
  source->remaining = uint32_t(cur.end - cur.p);
  source->position = cur.p;
  source->line = cur.line;
  return code;
}
