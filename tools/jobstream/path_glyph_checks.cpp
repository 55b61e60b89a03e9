// Sub-path and packed-glyph checks of the record rules.
#include <cstdio>
#include <cstring>

#include "record_rules.h"

namespace jobstream {

// Walks the variable-length parts of records, sub-paths and packed glyph bits, measuring each
// piece against the bytes left before reading it, and returns the first fault with its offset.
// Sub-path tallies add up in the caller's PathCounts. The packed-glyph check is the unpacker run
// without an output buffer, so checking and drawing accept the same data.
RecordFault CheckSubpaths(const uint8_t *r, uint64_t at, uint64_t to, PathCounts &counts) {
  while (at < to) {
    if (to - at < 12) return {true, uint32_t(at), "sub-path header runs past its record"};
    const uint64_t segments = Read32(r + at);
    const uint32_t headAt = uint32_t(at);
    at += 12;
    for (uint64_t i = 0; i < segments; ++i) {
      if (to - at < 4) return {true, headAt, "sub-path segment count runs past its record"};
      const uint32_t kind = Read32(r + at);
      const uint64_t size = kind == 0 ? 12 : kind == 1 ? 28 : 0;
      if (size == 0) return {true, uint32_t(at), "segment kind is neither line nor bezier"};
      if (to - at < size) return {true, headAt, "sub-path segment count runs past its record"};
      (kind ? counts.beziers : counts.lines) += 1;
      at += size;
    }
    counts.subpaths += 1;
  }
  return {};
}

RecordFault UnpackGlyphBits(const uint8_t *data, uint64_t length, uint8_t *out, uint64_t bitmap, uint32_t dataAt) {
  // Runs of zeros are skipped, not written, so this clearing supplies them and any tail the data
  // does not reach.
  if (out && bitmap) std::memset(out, 0, bitmap);
  uint64_t at = 0, produced = 0;
  // An extension: bytes of 255 while they last, then the rest.
  auto extend = [&](uint64_t &value) {
    for (;;) {
      if (at >= length) return false;
      const uint8_t b = data[at++];
      value += b;
      if (b != 255) return true;
    }
  };
  while (at < length) {
    const uint32_t runAt = dataAt + uint32_t(at);
    const uint8_t head = data[at++];
    // Head 0x8A has the repeat bit, zeros 1 and code 2: one zero byte, then the next data byte
    // four times.
    uint64_t zeros = (head >> 3) & 0x0F, code = head & 7;
    // The extension bytes of the zeros come before those of the code, so the order of the two
    // tests matters.
    if ((zeros == 15 && !extend(zeros)) || (code == 7 && !extend(code)))
      return {true, runAt, "packed run header runs past the data"};
    const bool repeat = head & 0x80;
    const uint64_t run = repeat ? code + 2 : code + 1;
    const uint64_t stored = repeat ? 1 : run;
    if (length - at < stored) return {true, runAt, "packed run runs past the data"};
    // Comparing with the room left keeps produced within bitmap, so the subtraction cannot wrap.
    if (zeros + run > bitmap - produced) return {true, runAt, "packed data expands beyond the bitmap"};
    produced += zeros;
    if (out && repeat) std::memset(out + produced, data[at], run);
    if (out && !repeat) std::memcpy(out + produced, data + at, run);
    produced += run;
    at += stored;
  }
  return {};
}

RecordFault CheckPackedGlyph(const uint8_t *data, uint64_t length, uint64_t bitmap, uint32_t dataAt) {
  return UnpackGlyphBits(data, length, nullptr, bitmap, dataAt);
}

}  // namespace jobstream
