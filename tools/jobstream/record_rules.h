// One rule per record type: how its length is found, its smallest size,
// and what its bytes must agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace jobstream {

// A fault inside a record: the offset within the record and why.
struct RecordFault {
  bool found = false;
  uint32_t at = 0;
  std::string reason;
};

struct RecordRule {
  uint8_t type;
  const char *name;
  // Bytes needed before the length can be read.
  uint32_t headBytes;
  // The record's length from its head (0 when the head holds none that can
  // be right); `lengthAt` is where the length lies, for faults.
  uint64_t (*length)(const uint8_t *head, uint32_t *lengthAt);
  uint32_t minimum;
  // Checks the whole record; fills `summary` with its main fields.
  RecordFault (*check)(const uint8_t *record, uint64_t length, std::string &summary);
};

// The rule of a record type, or null for an unknown type.
const RecordRule *FindRecordRule(uint8_t type);

// Shared readers.
inline uint16_t Read16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Read32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline int32_t ReadS32(const uint8_t *p) { return int32_t(Read32(p)); }
constexpr uint64_t Round4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

// Sub-paths from `from` to exactly `to`; counts what it found.
struct PathCounts {
  uint32_t subpaths = 0;
  uint32_t lines = 0;
  uint32_t beziers = 0;
};
RecordFault CheckSubpaths(const uint8_t *record, uint64_t from, uint64_t to, PathCounts &counts);
// Packed glyph data: every run must stay within the data and expand to no
// more than the bitmap (the rest of it is zeros).
RecordFault CheckPackedGlyph(const uint8_t *data, uint64_t dataLength, uint64_t bitmapBytes, uint32_t dataAt);
// Expands packed glyph data into `out` (null: only checks), `bitmapBytes`
// long: zero-filled first, since the runs leave out the zeros that end the
// bitmap. A fault (at its offset plus `dataAt`) when a run is cut short or
// would write past the bitmap; nothing is written past it.
RecordFault UnpackGlyphBits(const uint8_t *data, uint64_t dataLength, uint8_t *out, uint64_t bitmapBytes,
                            uint32_t dataAt = 0);

}  // namespace jobstream
