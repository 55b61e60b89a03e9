#include "glyph_pack.h"

#include <cstdint>
#include <cstring>

namespace {

// A header field's overflow: bytes of 255 while at least 255 remain, then
// the rest; false when the output is full.
bool Extend(BYTE *out, DWORD *at, DWORD capacity, DWORD rest) {
  for (;; rest -= 255) {
    if (*at >= capacity) return false;
    out[(*at)++] = BYTE(rest >= 255 ? 255 : rest);
    if (rest < 255) return true;
  }
}

// Where the zero bytes from `p` end: whole words at a time, since a
// glyph's margins are mostly blank; the first nonzero byte of a word read
// as a little-endian number is its lowest nonzero byte.
DWORD SkipZeros(const BYTE *s, DWORD p, DWORD end) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bitmap bytes are read as little-endian words");
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, s + p, 8);
    if (word != 0) return p + DWORD(__builtin_ctzll(word) >> 3);
    p += 8;
  }
  while (p < end && s[p] == 0) ++p;
  return p;
}

// Where a literal that starts at `start` ends: before a zero byte, four
// equal bytes, or three equal bytes followed by a zero (either of which
// packs better as a run). Such a run needs four bytes to look at; in the
// last three only a zero ends the literal.
DWORD LiteralEnd(const BYTE *s, DWORD start, DWORD end) {
  DWORD q = start + 1;
  const DWORD last = end > 3 ? end - 3 : 0;
  for (; q < last; ++q) {
    const BYTE b = s[q];
    if (b == 0) return q;
    if (b == s[q + 1] && b == s[q + 2]) {
      const BYTE d = s[q + 3];
      if (d == b || d == 0) return q;
    }
  }
  while (q < end && s[q] != 0) ++q;
  return q;
}

// Copies a literal without a library call for the usual few bytes: two
// overlapping words cover any length between one word and two.
void CopyLiteral(BYTE *to, const BYTE *from, DWORD n) {
  if (n >= 4 && n <= 8) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n >= 2 && n < 4) {
    uint16_t a, b;
    std::memcpy(&a, from, 2);
    std::memcpy(&b, from + n - 2, 2);
    std::memcpy(to, &a, 2);
    std::memcpy(to + n - 2, &b, 2);
  } else if (n == 1) {
    *to = *from;
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace

LONG GrPackGlyphBits(const BYTE *source, DWORD sourceLength, BYTE *output, DWORD capacity) {
  if ((source == nullptr && sourceLength) || (output == nullptr && capacity)) return -1;
  const BYTE *s = source;
  const DWORD n = sourceLength;
  DWORD at = 0, p = 0;
  for (;;) {
    const DWORD start = SkipZeros(s, p, n);
    if (start >= n) return LONG(at);
    const DWORD zeros = start - p;
    const BYTE first = s[start];
    // Three equal bytes or more repeat; anything else starts a literal.
    const bool repeat = n - start >= 3 && s[start + 1] == first && s[start + 2] == first;
    DWORD end;
    if (repeat) {
      end = start + 3;
      while (end < n && s[end] == first) ++end;
    } else {
      end = LiteralEnd(s, start, n);
    }
    const DWORD length = end - start;
    const DWORD code = repeat ? length - 2 : length - 1;
    if (at >= capacity) return -1;
    output[at++] = BYTE((repeat ? 0x80 : 0) | (zeros < 15 ? zeros : 15) << 3 | (code < 7 ? code : 7));
    if (zeros >= 15 && !Extend(output, &at, capacity, zeros - 15)) return -1;
    if (code >= 7 && !Extend(output, &at, capacity, code - 7)) return -1;
    if (repeat) {
      if (at >= capacity) return -1;
      output[at++] = first;
    } else {
      if (capacity - at < length) return -1;
      CopyLiteral(output + at, s + start, length);
      at += length;
    }
    p = end;
  }
}

LONG GrPackGlyph(GrPdev *, const BYTE *bits, BYTE *output, DWORD capacity, DWORD rows, DWORD bytesPerRow) {
  const uint64_t length = uint64_t(rows) * bytesPerRow;
  if (length > 0xFFFFFFFFu) return 0;
  const LONG packed = GrPackGlyphBits(bits, DWORD(length), output, capacity);
  return packed < 0 ? 0 : packed;
}
