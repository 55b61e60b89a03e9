#include "glyph_pack.h"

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

// True when four bytes from `p` are equal (all within the source).
bool FourEqual(const BYTE *s, DWORD p, DWORD end) {
  return end - p >= 4 && s[p] == s[p + 1] && s[p] == s[p + 2] && s[p] == s[p + 3];
}

// Three equal bytes from `p` followed by a zero byte.
bool ThreeThenZero(const BYTE *s, DWORD p, DWORD end) {
  return end - p >= 4 && s[p] == s[p + 1] && s[p] == s[p + 2] && s[p + 3] == 0;
}

}  // namespace

LONG GrPackGlyphBits(const BYTE *source, DWORD sourceLength, BYTE *output, DWORD capacity) {
  if ((source == nullptr && sourceLength) || (output == nullptr && capacity)) return -1;
  Writer w{output, 0, capacity};
  DWORD p = 0;
  for (;;) {
    DWORD zeros = 0;
    while (p < sourceLength && source[p] == 0) ++p, ++zeros;
    if (p >= sourceLength) return LONG(w.at);
    const DWORD start = p;
    DWORD same = 1;
    while (start + same < sourceLength && source[start + same] == source[start]) ++same;
    const bool repeat = same >= 3;
    DWORD length = same;
    if (!repeat) {
      length = 1;
      for (DWORD q = start + 1; q < sourceLength; ++q, ++length) {
        if (source[q] == 0 || FourEqual(source, q, sourceLength) || ThreeThenZero(source, q, sourceLength)) break;
      }
    }
    const DWORD code = repeat ? length - 2 : length - 1;
    const BYTE head = BYTE((repeat ? 0x80 : 0) | (zeros < 15 ? zeros : 15) << 3 | (code < 7 ? code : 7));
    if (!w.Put(head)) return -1;
    if (zeros >= 15 && !w.Extend(zeros - 15)) return -1;
    if (code >= 7 && !w.Extend(code - 7)) return -1;
    if (repeat) {
      if (!w.Put(source[start])) return -1;
    } else {
      if (capacity - w.at < length) return -1;
      for (DWORD i = 0; i < length; ++i) output[w.at++] = source[start + i];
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
