// The record types of the page description and their rules.
#include "record_rules.h"

#include <cstdio>
#include <string>

namespace jobstream {
namespace {

// Holds one rule per record type: how to find the record's length from its first bytes, and a
// check that writes a readable summary into a string and returns the first fault with its offset.
// A caller looks up the rule by type byte, works out the length, then runs the check on the whole
// record. The checks read their fixed fields without testing the length, so the table's minimum
// must hold first. The drawing code in turn reads counts and offsets from records on the strength
// of these checks.
RecordFault Fault(uint32_t at, std::string reason) { return {true, at, std::move(reason)}; }
RecordFault None() { return {}; }

// Every argument travels as a long long, so formats must use %lld or %llx forms. Arguments the
// format does not name are ignored, and text beyond 159 characters is cut off.
std::string Format(const char *fmt, long long a = 0, long long b = 0, long long c = 0, long long d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b, c, d);
  return text;
}

// Reserved bytes (and padding) must be zero.
RecordFault Zeros(const uint8_t *r, uint64_t from, uint64_t to) {
  // An empty range finds nothing, so callers can pass padding that may be of no length.
  for (uint64_t i = from; i < to; ++i)
    if (r[i]) return Fault(uint32_t(i), "reserved byte is not zero");
  return None();
}

// Lengths.
uint64_t Fixed4(const uint8_t *, uint32_t *) { return 4; }
uint64_t Fixed8(const uint8_t *, uint32_t *) { return 8; }
uint64_t Fixed16(const uint8_t *, uint32_t *) { return 16; }
// The comma stores the offset of the length field before the length is returned; the fixed-length
// functions leave *at alone.
uint64_t At4(const uint8_t *h, uint32_t *at) { return *at = 4, Read32(h + 4); }
uint64_t InByte1(const uint8_t *h, uint32_t *at) { return *at = 1, h[1]; }
// Here the field counts only pattern bytes: 128 of them make 6 + 128 = 134, rounded to 136.
uint64_t BrushLength(const uint8_t *h, uint32_t *at) { return *at = 4, Round4(6 + uint64_t(Read16(h + 4))); }
uint64_t At14(const uint8_t *h, uint32_t *at) { return *at = 14, Read16(h + 14); }

// Fixed records: {type, value, 0, 0}, the value within its range.
RecordFault SmallValue(const uint8_t *r, unsigned low, unsigned high, const char *what, std::string &s) {
  // The summary is written before the range test, so a refused value still shows in it. The text
  // in what is itself the format and must take one number.
  s = Format(what, r[1]);
  if (r[1] < low || r[1] > high) return Fault(1, Format("value %lld out of range", r[1]));
  return Zeros(r, 2, 4);
}

RecordFault CheckRect(const uint8_t *r, uint64_t length, std::string &s) {
  const uint8_t kind = r[2];
  s = Format("kind %lld (%lld,%lld)-", kind, ReadS32(r + 8), ReadS32(r + 12)) +
      Format("(%lld,%lld)", ReadS32(r + 16), ReadS32(r + 20));
  // Kinds 5 and 6 end after the box at byte 24; any other kind carries 16 bytes more.
  const uint64_t want = kind == 5 || kind == 6 ? 24 : 40;
  if (length != want) return Fault(4, Format("rectangle of kind %lld has length %lld, not %lld", kind, length, want));
  if (r[1] || r[3]) return Fault(r[1] ? 1 : 3, "reserved byte is not zero");
  return None();
}

RecordFault CheckPath(const uint8_t *r, uint64_t length, std::string &s) {
  const uint8_t flags = r[2];
  // The low three bits are a mode from 0 to 5; of the rest only 0x08 and 0x10 may be set.
  if ((flags & 7) > 5 || (flags & ~0x1F)) return Fault(2, Format("path flags 0x%llx", flags));
  PathCounts counts;
  // The sub-paths must fill the record to its end exactly, since leftover bytes would be read as
  // another sub-path header. On a fault the summary stays unset.
  RecordFault f = CheckSubpaths(r, 28, length, counts);
  if (f.found) return f;
  s = Format("mode %lld, %lld sub-paths, %lld lines, ", flags & 7, counts.subpaths, counts.lines) +
      Format("%lld beziers", counts.beziers);
  // This and the next rule need the totals, so they can only follow the walk.
  if (r[0] == 0x12 && counts.beziers) return Fault(0, "a path of lines holds bezier segments");
  if (counts.subpaths > 1 && !(flags & 0x10)) return Fault(2, "several sub-paths without flag 0x10");
  return Zeros(r, 1, 2);
}

RecordFault CheckSpans(const uint8_t *r, uint64_t length, std::string &s) {
  const uint8_t flags = r[2];
  const uint8_t batch = flags & 0x0E;
  // The four values allowed mean exactly one of 0x02 and 0x04, with 0x08 optional.
  if ((flags & ~0x1E) || (batch != 2 && batch != 4 && batch != 10 && batch != 12))
    return Fault(2, Format("span flags 0x%llx", flags));
  const uint64_t spanBytes = flags & 0x10 ? 12 : 6;
  const uint64_t count = (length - 24) / spanBytes;
  s = Format("%lld spans of %lld bytes", count, spanBytes);
  // Up to three bytes may be left over as padding: five 6-byte spans end at 54 in a record of 56.
  // The subtraction relies on the table's minimum of 28.
  if (count == 0 || length - 24 - count * spanBytes >= 4)
    return Fault(4, Format("span record length %lld holds no whole number of spans", length));
  return Zeros(r, 24 + count * spanBytes, length);
}

RecordFault CheckImage(const uint8_t *r, uint64_t length, std::string &s) {
  const uint8_t low = r[2];
  const unsigned format = low & 0x0F;
  static const unsigned bits[] = {1, 4, 8, 0, 24};
  // The bound on format must come first, as it guards the index into bits; the zero entry refuses
  // format 3.
  if (format > 4 || bits[format] == 0) return Fault(2, Format("image format %lld", format));
  if ((low & 0x10) && format != 2) return Fault(2, "grey image not of 8 bits");
  // Palettes take three bytes for each of 2, 16 or 256 entries. Flag 0x20 leaves the palette out
  // of the record.
  static const unsigned palettes[] = {6, 48, 768, 0, 0};
  const uint64_t palette = (low & 0x20) ? 0 : palettes[format];
  const uint64_t width = Read32(r + 32), rows = Read32(r + 36);
  // Rows are padded to four bytes: 10 pixels of 4 bits are 40 bits, so 8 bytes.
  const uint64_t rowBytes = (width * bits[format] + 31) / 32 * 4;
  // Two 32-bit sizes at 24 bits a pixel can pass 64 bits, hence the wide product. The added 3 and
  // the mask below round up to four: 10 x 5 pixels of 1 bit give 56 + 6 + 20 = 82, so 84.
  const unsigned __int128 want = (unsigned __int128)(56 + palette + 3) + (unsigned __int128)rows * rowBytes;
  s = Format("%lld x %lld, %lld bits, palette %lld", width, rows, bits[format], palette);
  if (want < 56 + palette || ((want & ~(unsigned __int128)3) != length))
    return Fault(4, Format("image length %lld does not match width %lld and %lld rows", length, width, rows));
  return None();
}

RecordFault CheckAttributes(const uint8_t *r, uint64_t length, std::string &s) {
  const uint8_t flags = r[2];
  if (!(flags & 0x01) || (flags & ~0xD9)) return Fault(2, Format("attribute flags 0x%llx", flags));
  // One colour is always there, and flags 0x08 and 0x10 add one each. With both, 4 + 9 = 13 bytes
  // make a record of 16.
  const int colours = 1 + !!(flags & 0x08) + !!(flags & 0x10);
  s = Format("flags 0x%02llx, %lld colours, foreground %02llx", flags, colours, Read32(r + 4) & 0xFFFFFF);
  if (length != Round4(4 + 3 * colours)) return Fault(1, Format("attribute length %lld for %lld colours", length, colours));
  return Zeros(r, 4 + 3 * colours, length);
}

// The range covers the whole byte, so only bytes 2 and 3 can fail.
RecordFault CheckRop(const uint8_t *r, uint64_t, std::string &s) { return SmallValue(r, 0, 255, "rop 0x%02llx", s); }
RecordFault CheckKind(const uint8_t *r, uint64_t, std::string &s) { return SmallValue(r, 1, 2, "colour kind %lld", s); }
RecordFault CheckPhase(const uint8_t *r, uint64_t, std::string &s) { return SmallValue(r, 0, 255, "phase %lld", s); }
RecordFault CheckCap(const uint8_t *r, uint64_t, std::string &s) { return SmallValue(r, 0, 2, "cap %lld", s); }
RecordFault CheckBare(const uint8_t *r, uint64_t, std::string &s) { return s.clear(), Zeros(r, 1, 4); }

// All eight bytes carry values and none is refused here; a mask without steps is left to ShapePen,
// which then draws nothing.
RecordFault CheckLineStyle(const uint8_t *r, uint64_t, std::string &s) {
  s = Format("unit %lld, width %lld, mask %08llx", r[1], Read16(r + 2), Read32(r + 4));
  return None();
}

// The miter value is only reported; the join and the two bytes after it are what can fail.
RecordFault CheckJoin(const uint8_t *r, uint64_t, std::string &s) {
  s = Format("join %lld, miter %lld", r[1], Read32(r + 4));
  if (r[1] > 2) return Fault(1, Format("join %lld", r[1]));
  return Zeros(r, 2, 4);
}

RecordFault CheckBrush(const uint8_t *r, uint64_t length, std::string &s) {
  const uint8_t flags = r[1], size = r[2];
  const uint64_t count = Read16(r + 4);
  s = Format("flags 0x%02llx, size %lld, %lld pattern bytes", flags, size, count);
  if (flags & ~0xC1) return Fault(1, Format("brush flags 0x%llx", flags));
  if (r[3] != 1) return Fault(3, "brush byte 3 is not 1");
  // Flag 0x80 must be set exactly when pattern bytes follow.
  if (!!(flags & 0x80) != (count > 0)) return Fault(1, "pattern flag and pattern size disagree");
  if (size != 0 && size != 16 && size != 32 && size != 64) return Fault(2, Format("pattern size %lld", size));
  if (count && size) {
    // Flag 0x01 means three bytes a pixel, otherwise one bit: 16 pixels square take 768 or 32
    // bytes. The largest, 64 square in colour, is 12288 bytes, just what PageState::brushBytes
    // holds.
    const uint64_t want = (flags & 0x01) ? uint64_t(size) * size * 3 : uint64_t(size) * size / 8;
    if (count != want) return Fault(4, Format("%lld pattern bytes for a %lld-pixel pattern", count, size));
  }
  return Zeros(r, 6 + count, length);
}

RecordFault CheckFont(const uint8_t *r, uint64_t length, std::string &s) {
  const uint32_t nameAt = r[0] == 0x56 ? 32 : 24;
  uint64_t nameLength = 0;
  while (nameAt + nameLength < length && r[nameAt + nameLength]) ++nameLength;
  // ReadDeviceFont takes the name as a C string with no bound of its own, so the zero must lie
  // inside the record.
  if (nameAt + nameLength >= length) return Fault(nameAt, "face name without its terminating zero");
  // The name is joined on outside Format because it can be longer than that buffer.
  s = "face \"" + std::string(reinterpret_cast<const char *>(r + nameAt), nameLength) + "\"" +
      Format(", flags 0x%04llx, em %lldx%lld", Read16(r + 4), int16_t(Read16(r + 10)), int16_t(Read16(r + 12)));
  // An odd name gets one more byte before its terminator is counted: 7 bytes become 9, and 24 + 9
  // = 33 rounds to 36, not 32.
  const uint64_t want = Round4(nameAt + nameLength + (nameLength & 1) + 1);
  if (length != want) return Fault(14, Format("font record length %lld, the face name makes %lld", length, want));
  RecordFault f = Zeros(r, 16, 20);
  if (!f.found && r[0] == 0x56) f = Zeros(r, 24, 32);
  // The reserved byte differs by type: byte 3 in a 0x56 record, whose pitch and family sit in byte
  // 2, and byte 1 in a 0x50 record, which keeps them in byte 3.
  if (!f.found) f = Zeros(r, r[0] == 0x56 ? 3 : 1, r[0] == 0x56 ? 4 : 2);
  return f.found ? f : Zeros(r, nameAt + nameLength, length);
}

RecordFault CheckChar(const uint8_t *r, uint64_t length, std::string &s) {
  s = Format("code 0x%04llx at (%lld,%lld)", Read16(r + 32), ReadS32(r + 24), ReadS32(r + 28));
  if (r[2] > 1) return Fault(2, Format("character flags %lld", r[2]));
  if (r[2] == 0) return length == 36 ? None() : Fault(4, Format("character record length %lld, not 36", length));
  // The table's minimum is only 36. Without this test a shorter outline would pass, as
  // CheckSubpaths finds nothing to walk when its start lies past the end.
  if (length < 40) return Fault(4, "glyph outline without its complexity");
  PathCounts counts;
  RecordFault f = CheckSubpaths(r, 40, length, counts);
  if (!f.found) s += Format(", outline of %lld sub-paths", counts.subpaths);
  return f;
}

RecordFault CheckTextRun(const uint8_t *r, uint64_t length, std::string &s) {
  const uint64_t count = Read16(r + 32);
  if (r[2] & ~0x80) return Fault(2, Format("text-run flags 0x%llx", r[2]));
  // With flag 0x80 each character has its own advance, otherwise all share one; TextRun uses the
  // same rule to find where the codes start.
  const uint64_t advances = (r[2] & 0x80) ? count : 1;
  s = Format("%lld characters, %lld advances, start (%lld,%lld)", count, advances, ReadS32(r + 24), ReadS32(r + 28));
  // Three characters take 36 + 2 * 6 = 48 bytes with their own advances and 36 + 2 * 4 = 44 with a
  // shared one.
  if (length != Round4(36 + 2 * (advances + count)))
    return Fault(32, Format("text run of %lld characters cannot have length %lld", count, length));
  return Zeros(r, 36 + 2 * (advances + count), length);
}

// Shared by the two records that carry glyph data. A dataAt of 64 marks the bitmap record, whose
// data length sits at byte 52; the download keeps its at byte 8, and faults point there.
RecordFault CheckGlyphData(const uint8_t *r, uint64_t length, uint32_t dataAt, uint64_t dataLength, uint64_t width,
                           uint64_t height, uint8_t packed, uint32_t packedAt) {
  if (dataLength > length - dataAt) return Fault(dataAt == 64 ? 52 : 8, "glyph data runs past its record");
  if (packed != 0 && packed != 2) return Fault(packedAt, Format("compression flag %lld", packed));
  const unsigned __int128 bitmap = (unsigned __int128)((width + 7) / 8) * height;
  // Raw data must match the bitmap exactly, in rows of whole bytes: 10 x 3 pixels need 2 * 3 = 6.
  if (packed == 0 && bitmap != dataLength)
    return Fault(dataAt == 64 ? 52 : 8, Format("raw glyph of %lld bytes for a %lldx%lld bitmap", dataLength, width, height));
  if (packed == 2) {
    // Packed data may fill less than the bitmap, the rest being zero; only running past it is a
    // fault. Passing dataAt makes fault offsets count from the record's start.
    RecordFault f = CheckPackedGlyph(r + dataAt, dataLength, bitmap > UINT64_MAX ? UINT64_MAX : uint64_t(bitmap), dataAt);
    if (f.found) return f;
  }
  return Zeros(r, dataAt + dataLength, length);
}

RecordFault CheckGlyphBitmap(const uint8_t *r, uint64_t length, std::string &s) {
  const uint32_t dataAt = Read32(r + 32);
  const uint64_t dataLength = Read32(r + 52);
  s = Format("code 0x%04llx, %lldx%lld, %lld data bytes", Read16(r + 60), Read32(r + 44), Read32(r + 48), dataLength);
  if (r[1] || r[3] || r[63] || Read32(r + 56)) return Fault(r[1] ? 1 : r[3] ? 3 : r[63] ? 63 : 56, "reserved byte is not zero");
  // A zero offset marks a reference to a kept glyph, which GlyphBitmap looks up in the store, so
  // the record must end with its header.
  if (dataAt == 0) {
    if (dataLength || length != 64) return Fault(32, "glyph reference carries data");
    return None();
  }
  // GlyphBitmap reads the data at byte 64 whatever this field says, so no other offset can be
  // allowed.
  if (dataAt != 64) return Fault(32, Format("glyph data offset %lld", dataAt));
  return CheckGlyphData(r, length, 64, dataLength, Read32(r + 44), Read32(r + 48), r[62], 62);
}

RecordFault CheckGlyphDownload(const uint8_t *r, uint64_t length, std::string &s) {
  const uint64_t dataLength = Read32(r + 8);
  s = Format("code 0x%04llx, %lldx%lld, %lld data bytes", Read16(r + 24), Read32(r + 12), Read32(r + 16), dataLength);
  if (dataLength == 0) return Fault(8, "glyph download without data");
  if (Read32(r + 20) || r[27]) return Fault(Read32(r + 20) ? 20 : 27, "reserved byte is not zero");
  // The data starts at byte 28 and its compression flag is byte 26, as GlyphDownload reads them.
  return CheckGlyphData(r, length, 28, dataLength, Read32(r + 12), Read32(r + 16), r[26], 26);
}

RecordFault CheckGlyphRefs(const uint8_t *r, uint64_t length, std::string &s) {
  const uint64_t count = Read16(r + 32);
  s = Format("%lld glyphs from (%lld,%lld)", count, ReadS32(r + 24), ReadS32(r + 28));
  // Each reference is 6 bytes, two steps and a code: three take 18, rounded to 20, for a length of
  // 56.
  if (length != 36 + Round4(6 * count)) return Fault(32, Format("%lld glyph references cannot have length %lld", count, length));
  return Zeros(r, 36 + 6 * count, length);
}

// Only bytes 1 to 3 can fail; the sizes go into the summary without being judged.
RecordFault CheckPageStart(const uint8_t *r, uint64_t, std::string &s) {
  s = Format("%lld x %lld dots at %lldx%lld", Read32(r + 4), Read32(r + 8), Read16(r + 12), Read16(r + 14));
  return Zeros(r, 1, 4);
}

// The number after the name covers the bytes the length function reads: At14 needs bytes 14 and
// 15, hence 16. The number after the function is the least length the check can read its fixed
// fields from. A new row must keep both in step with its functions.
const RecordRule kRules[] = {
    {0x10, "rectangle", 8, At4, 24, CheckRect},
    {0x11, "path", 8, At4, 28, CheckPath},
    {0x12, "path of lines", 8, At4, 28, CheckPath},
    {0x13, "spans", 8, At4, 28, CheckSpans},
    {0x20, "image", 8, At4, 56, CheckImage},
    {0x30, "attributes", 2, InByte1, 8, CheckAttributes},
    {0x31, "rop", 1, Fixed4, 4, CheckRop},
    {0x32, "colour kind", 1, Fixed4, 4, CheckKind},
    {0x33, "line style", 1, Fixed8, 8, CheckLineStyle},
    {0x34, "style phase", 1, Fixed4, 4, CheckPhase},
    {0x35, "line cap", 1, Fixed4, 4, CheckCap},
    {0x36, "line join", 1, Fixed8, 8, CheckJoin},
    {0x37, "clip reset", 1, Fixed4, 4, CheckBare},
    {0x40, "brush", 6, BrushLength, 8, CheckBrush},
    {0x50, "font select", 16, At14, 28, CheckFont},
    {0x51, "character", 8, At4, 36, CheckChar},
    {0x52, "text run", 8, At4, 40, CheckTextRun},
    {0x53, "glyph bitmap", 8, At4, 64, CheckGlyphBitmap},
    {0x54, "glyph download", 8, At4, 32, CheckGlyphDownload},
    {0x55, "glyph references", 8, At4, 36, CheckGlyphRefs},
    {0x56, "bitmap font select", 16, At14, 36, CheckFont},
    {0x57, "glyph bitmap (not kept)", 8, At4, 64, CheckGlyphBitmap},
    {0x60, "page start", 1, Fixed16, 16, CheckPageStart},
    {0x61, "page end", 1, Fixed4, 4, CheckBare},
};

}  // namespace

// The result points into the constant table, so it stays valid and is not the caller's to free; an
// unknown type gives null.
const RecordRule *FindRecordRule(uint8_t type) {
  for (const RecordRule &rule : kRules)
    if (rule.type == type) return &rule;
  return nullptr;
}

}  // namespace jobstream
