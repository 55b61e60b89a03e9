#include "glyph_pack.h"

#include <cstdint>
#include <cstring>

namespace {

struct Writer {
  BYTE *out;
  DWORD at;
  DWORD capacity;
  bool Put(BYTE b) {
    if (at >= capacity) return false;
    out[at++] = b;
    return true;
  }
  // A header field's overflow: bytes of 255 while at least 255 remain,
  // then the rest.
  bool Extend(DWORD rest) {
    for (; rest >= 255; rest -= 255)
      if (!Put(255)) return false;
    return Put(BYTE(rest));
  }
};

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
  for (const DWORD last = end > 3 ? end - 3 : 0; q < last; ++q) {
    const BYTE b = s[q];
    if (b == 0) return q;
    if (b == s[q + 1] && b == s[q + 2] && (s[q + 3] == b || s[q + 3] == 0)) return q;
  }
  while (q < end && s[q] != 0) ++q;
  return q;
}

// Copies a short literal byte by byte rather than through a library call.
void CopyShort(BYTE *to, const BYTE *from, DWORD length) {
  if (length > 16) return void(std::memcpy(to, from, length));
  for (DWORD i = 0; i < length; ++i) to[i] = from[i];
}

}  // namespace

LONG GrPackGlyphBits(const BYTE *source, DWORD sourceLength, BYTE *output, DWORD capacity) {
  if ((source == nullptr && sourceLength) || (output == nullptr && capacity)) return -1;
  Writer w{output, 0, capacity};
  DWORD p = 0;
  for (;;) {
    const DWORD start = SkipZeros(source, p, sourceLength);
    const DWORD zeros = start - p;
    if (start >= sourceLength) return LONG(w.at);
    const BYTE first = source[start];
    DWORD same = 1;
    while (start + same < sourceLength && source[start + same] == first) ++same;
    const bool repeat = same >= 3;
    const DWORD length = repeat ? same : LiteralEnd(source, start, sourceLength) - start;
    const DWORD code = repeat ? length - 2 : length - 1;
    const BYTE head = BYTE((repeat ? 0x80 : 0) | (zeros < 15 ? zeros : 15) << 3 | (code < 7 ? code : 7));
    if (!w.Put(head)) return -1;
    if (zeros >= 15 && !w.Extend(zeros - 15)) return -1;
    if (code >= 7 && !w.Extend(code - 7)) return -1;
    if (repeat) {
      if (!w.Put(first)) return -1;
    } else {
      if (capacity - w.at < length) return -1;
      CopyShort(output + w.at, source + start, length);
      w.at += length;
    }
    p = start + length;
  }
}

LONG GrPackGlyph(GrPdev *, const BYTE *bits, BYTE *output, DWORD capacity, DWORD rows, DWORD bytesPerRow) {
  const uint64_t length = uint64_t(rows) * bytesPerRow;
  if (length > 0xFFFFFFFFu) return 0;
  const LONG packed = GrPackGlyphBits(bits, DWORD(length), output, capacity);
  return packed < 0 ? 0 : packed;
}
