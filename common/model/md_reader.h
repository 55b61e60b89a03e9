// The driver data file reader: byte classes, the byte source over a mapped
// file, growable token buffers and the statement reader that splits the file
// into "*Keyword Option Second: value" statements.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "plat/base.h"

// Class bits of MdCharClass.
enum : uint8_t {
  MD_CC_WORDEND = 0x01,  // ends a word in a statement value
  MD_CC_KEYWORD = 0x02,  // keyword byte; identifier byte in conditions
  MD_CC_OPTION = 0x04,   // option word and second word
  MD_CC_PRINT = 0x08,
  MD_CC_BLANK = 0x10,
  MD_CC_LINEEND = 0x20,
  MD_CC_HEX = 0x40,
  MD_CC_DIGIT = 0x80,
};

extern const uint8_t MdCharClass[256];

inline bool MdIsClass(uint8_t byte, uint8_t bits) { return (MdCharClass[byte] & bits) != 0; }

#if defined(__SSE2__)
// Which of the sixteen bytes from `p` are of class MD_CC_KEYWORD (with
// `option` false: "/", the digits and 0x40-0x7A) or MD_CC_OPTION (true:
// 0x21-0x7E but "/" and ":"), one bit each, so that a word's end is found
// sixteen bytes at a time.
inline unsigned MdClassBits16(const uint8_t *p, bool option) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  // Unsigned ranges: v - low is at most high - low.
  auto inRange = [&v](char low, char high) {
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(char(high - low))), d);
  };
  __m128i in;
  if (option) {
    const __m128i out = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), _mm_cmpeq_epi8(v, _mm_set1_epi8(':')));
    in = _mm_andnot_si128(out, inRange(0x21, 0x7E));
  } else {
    in = _mm_or_si128(inRange(0x2F, 0x39), inRange(0x40, 0x7A));
  }
  return unsigned(_mm_movemask_epi8(in));
}
#endif

// Result codes of the reader.
enum : int32_t {
  MD_READ_OK = 0,
  MD_READ_EOF = 1,
  MD_READ_SYNTAX = 3,
  MD_READ_NOMEM = 4,
};

// The bytes of one open data file. `view` is the buffer the source owns (the
// whole file), null when the bytes belong to the caller (a buffer compiled
// from memory); `line` counts the line ends read.
struct MdSource {
  const uint8_t *view;
  const uint8_t *position;
  uint32_t remaining;
  uint32_t line;
};

struct MdTokenBuffer {
  uint32_t capacity;
  uint32_t length;  // also the read cursor of a value
  char *bytes;      // capacity + 1 bytes, so that the text can always end in NUL
};

struct StatementReader {
  MdTokenBuffer keyword;
  MdTokenBuffer option;
  MdTokenBuffer second;
  MdTokenBuffer value;
  uint32_t line;          // line of the statement's "*", counting from 1
  bool leadByte[256];     // double-byte lead bytes of the ANSI code page
  bool valueSpecial[256];  // bytes a value's scan must look at one by one
};

bool MdTokenInit(MdTokenBuffer *buffer);
void MdTokenFree(MdTokenBuffer *buffer);
bool MdTokenAppend(MdTokenBuffer *buffer, uint8_t byte);
bool MdTokenGrow(MdTokenBuffer *buffer);
void MdTokenClear(MdTokenBuffer *buffer);

MdSource *MdSourceOpen(LPCWSTR path);
// A source over bytes the caller keeps alive while it is read.
MdSource *MdSourceFromMemory(const void *bytes, uint32_t size);
void MdSourceClose(MdSource *source);
int MdSourceGetByte(MdSource *source, uint8_t *byte);

StatementReader *MdReaderCreate();
void MdReaderFree(StatementReader *reader);
int32_t MdReadStatement(StatementReader *reader, MdSource *source);

// The data file's FileVersion statement, read on its own: at most 14
// characters into a buffer of 15. Always 1; the buffer is untouched when the
// file cannot be read or has no FileVersion.
int MdReadFileVersion(LPCWSTR path, char16_t *out15);

