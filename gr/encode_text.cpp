// Font-select, character, text-run and glyph records.
#include <cstring>

#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put16;
using gr::Put32;

namespace {

// The bits are collected independently, except that TextMode 3 and TextKind 3 share 0x0010. Every
// mode but 2 adds 0x2000, so SimBold alone gives 0x2002 in mode 0 and 0x000A in mode 2.
WORD FontFlags(const FontDescription *f) {
  WORD flags = 0;
  if (f->SimItalic) flags |= 0x0001;
  if (f->SimBold) flags |= 0x0002;
  if (f->SimBoldToo) flags |= 0x0020;
  switch (f->TextMode) {
    case 1: flags |= 0x0004; break;
    case 2: flags |= 0x0008; break;
    case 3: flags |= 0x0010; break;
    case 4: flags |= 0x0200; break;
    default: break;
  }
  if (f->TextKind == 3) flags |= 0x0010;
  if (f->Vertical) flags |= 0x0080;
  if (f->Underline == 1) flags |= 0x0040;
  if (f->TextMode != 2) flags |= 0x2000;
  return flags;
}

// The face name's bytes as the records carry them: its length rounded up to
// even, so an odd-length name brings its terminating zero.
DWORD FaceBytes(const FontDescription *f) {
  // The search stops at the end of the array, so a name that fills it without a zero is not read
  // beyond it. "Arial" has 5 bytes and is carried as 6.
  const DWORD length = DWORD(strnlen(f->FaceName, sizeof f->FaceName));
  return length + (length & 1);  // at most 260: an odd length is at most 259
}

// Shared by both font-select layouts: `nameAt` is where the face name goes.
BYTE *PutFont(GrRecordBuffer *buffer, const FontDescription *f, DWORD nameAt, bool bitmapLayout) {
  if (f == nullptr) return nullptr;
  const DWORD n = FaceBytes(f);
  // The extra byte guarantees a zero behind a name of even length too: 8 bytes at offset 24 give
  // 33, rounded up to 36, which leaves four zeros.
  const DWORD length = DWORD(gr::Round4(nameAt + n + 1));
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  // Clearing everything first covers the fields not set below, the gap before the name in the
  // bitmap layout and the padding at the end.
  std::memset(r, 0, length);
  // The bitmap layout holds the character set and pitch one byte earlier than the other, so the
  // two records cannot be read alike.
  if (bitmapLayout) {
    r[0] = 0x56;
    r[1] = f->CharSet;
    r[2] = f->PitchAndFamily;
  } else {
    r[0] = 0x50;
    r[2] = f->CharSet;
    r[3] = f->PitchAndFamily;
  }
  Put16(r + 4, FontFlags(f));
  Put16(r + 6, f->Weight);
  Put16(r + 8, WORD(f->Rotation));
  Put16(r + 10, WORD(f->EmWidth));
  Put16(r + 12, WORD(f->EmHeight));
  // The length is 16-bit here, which is enough: the longest name, 260 bytes at offset 32, gives
  // 296.
  Put16(r + 14, WORD(length));
  Put16(r + 20, f->Reserved);
  Put16(r + 22, f->DefaultChar);
  std::memcpy(r + nameAt, f->FaceName, n);
  return r;
}

// The common head of the character and glyph-outline records.
void PutCharHead(BYTE *r, DWORD length, BYTE flags, const RECTL *box, LONG x, LONG y, WORD code) {
  gr::PutHead(r, 0x51, flags, length);
  gr::PutRect(r + 8, *box);
  Put32(r + 24, DWORD(x));
  Put32(r + 28, DWORD(y));
  Put16(r + 32, code);
  Put16(r + 34, 0);
}

}  // namespace

BYTE *GrPutFontSelect(GrRecordBuffer *buffer, const FontDescription *font) {
  return PutFont(buffer, font, 24, false);
}

BYTE *GrPutBitmapFontSelect(GrRecordBuffer *buffer, const FontDescription *font) {
  return PutFont(buffer, font, 32, true);
}

BYTE *GrPutChar(GrRecordBuffer *buffer, const RECTL *box, LONG x, LONG y, WORD code) {
  if (box == nullptr) return nullptr;
  BYTE *r = GrAllocRecord(buffer, 36);
  if (r) PutCharHead(r, 36, 0, box, x, y, code);
  return r;
}

BYTE *GrPutGlyphOutline(GrRecordBuffer *buffer, const RECTL *box, LONG x, LONG y, WORD code, const BYTE *outline,
                        DWORD outlineLength) {
  // An outline may be null only with length 0. The upper limit keeps the sum from overflowing: the
  // largest length allowed gives 0xFFFFFFFB, rounded up to 0xFFFFFFFC.
  if (box == nullptr || (outline == nullptr && outlineLength) || outlineLength > 0xFFFFFFFFu - 40) return nullptr;
  const DWORD length = DWORD(gr::Round4(36 + uint64_t(outlineLength)));
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  PutCharHead(r, length, 1, box, x, y, code);
  if (outlineLength) std::memcpy(r + 36, outline, outlineLength);
  // Zeroes the padding: an outline of 5 bytes makes 41, rounded up to 44, so three bytes are
  // cleared.
  std::memset(r + 36 + outlineLength, 0, length - 36 - outlineLength);
  return r;
}

BYTE *GrPutTextRun(GrRecordBuffer *buffer, const RECTL *rect, LONG startX, LONG startY, const WORD *codes,
                   const SHORT *advances, DWORD codeCount, DWORD advanceCount) {
  // One advance for all characters, or one per character.
  if (rect == nullptr || codeCount > 0xFFFF || advances == nullptr || (codes == nullptr && codeCount) ||
      (advanceCount != 1 && advanceCount != codeCount))
    return nullptr;
  // Three characters with one shared advance take 36 + 2 * 4 = 44 bytes, with an advance each 36 +
  // 2 * 6 = 48.
  const DWORD length = DWORD(gr::Round4(36 + 2 * (uint64_t(advanceCount) + codeCount)));
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  // The bit announces one advance per character. A run of a single character has it set as well,
  // since both counts are 1.
  gr::PutHead(r, 0x52, BYTE(advanceCount == codeCount ? 0x80 : 0), length);
  gr::PutRect(r + 8, *rect);
  Put32(r + 24, DWORD(startX));
  Put32(r + 28, DWORD(startY));
  Put16(r + 32, WORD(codeCount));
  Put16(r + 34, 0);
  // Short runs are the rule: plain loops beat calls to memcpy here.
  BYTE *p = r + 36;
  // All advances come first and the codes follow, so a reader needs the bit above to find where
  // the codes begin.
  for (DWORD i = 0; i < advanceCount; ++i, p += 2) Put16(p, WORD(advances[i]));
  for (DWORD i = 0; i < codeCount; ++i, p += 2) Put16(p, codes[i]);
  if (p < r + length) Put16(p, 0);  // the padding is at most 2 bytes
  return r;
}

BYTE *GrPutGlyphBitmap(GrRecordBuffer *buffer, BOOL cacheable, const RECTL *box, BYTE flags, WORD code,
                       LONG baselineX, LONG baselineY, LONG boxX, LONG boxY, SIZEL bitmapSize, const BYTE *data,
                       DWORD bufferSize, DWORD dataLength, BOOL packed) {
  // The data is read from the caller's buffer: never beyond it.
  if (box == nullptr || (data == nullptr && bufferSize) || dataLength > bufferSize || bufferSize > 0xFFFFFFFFu - 68)
    return nullptr;
  const bool withData = data != nullptr && bufferSize != 0;
  // The record is sized by bufferSize, but only dataLength bytes are copied and the rest is
  // zeroed. With 100 and 30 the record has 164 bytes, of which the last 70 are zero.
  const DWORD length = DWORD(gr::Round4(64 + uint64_t(bufferSize)));
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  gr::PutHead(r, BYTE(cacheable ? 0x53 : 0x57), flags, length);
  gr::PutRect(r + 8, *box);
  Put32(r + 24, DWORD(baselineX));
  Put32(r + 28, DWORD(baselineY));
  // The offset of the data from the start of the record, or 0 when there is none.
  Put32(r + 32, withData ? 64 : 0);
  Put32(r + 36, DWORD(boxX));
  Put32(r + 40, DWORD(boxY));
  Put32(r + 44, DWORD(bitmapSize.cx));
  Put32(r + 48, DWORD(bitmapSize.cy));
  Put32(r + 52, dataLength);
  Put32(r + 56, 0);
  Put16(r + 60, code);
  r[62] = packed ? 2 : 0;
  r[63] = 0;
  if (dataLength) std::memcpy(r + 64, data, dataLength);
  std::memset(r + 64 + dataLength, 0, length - 64 - dataLength);
  return r;
}

BYTE *GrPutGlyphDownload(GrRecordBuffer *buffer, BYTE flags, WORD code, SIZEL bitmapSize, const BYTE *data,
                         DWORD bufferSize, DWORD dataLength, BOOL packed) {
  // Unlike GrPutGlyphBitmap, this accepts no empty glyph: without data there is no record.
  if (data == nullptr || bufferSize == 0 || dataLength == 0 || dataLength > bufferSize ||
      bufferSize > 0xFFFFFFFFu - 32)
    return nullptr;
  // Here too the whole buffer size is reserved: 50 bytes with 20 of data give 78, rounded up to
  // 80, with 32 zeros at the end.
  const DWORD length = DWORD(gr::Round4(28 + uint64_t(bufferSize)));
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  gr::PutHead(r, 0x54, flags, length);
  Put32(r + 8, dataLength);
  Put32(r + 12, DWORD(bitmapSize.cx));
  Put32(r + 16, DWORD(bitmapSize.cy));
  Put32(r + 20, 0);
  Put16(r + 24, code);
  r[26] = packed ? 2 : 0;
  r[27] = 0;
  std::memcpy(r + 28, data, dataLength);
  std::memset(r + 28 + dataLength, 0, length - 28 - dataLength);
  return r;
}

BYTE *GrPutGlyphRefs(GrRecordBuffer *buffer, const RECTL *rect, BYTE flags, LONG startX, LONG startY,
                     const GrGlyphRef *entries, DWORD count) {
  // The count is stored in 16 bits, so longer lists are refused rather than cut; this also keeps
  // the sizes below far from overflowing.
  if (rect == nullptr || count > 0xFFFF || (entries == nullptr && count)) return nullptr;
  // Each entry takes 6 bytes, so an odd count needs padding: 3 entries are 18 bytes, rounded up to
  // 20, and the record has 56.
  const DWORD entryBytes = DWORD(gr::Round4(6 * uint64_t(count)));
  const DWORD length = 36 + entryBytes;
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  gr::PutHead(r, 0x55, flags, length);
  gr::PutRect(r + 8, *rect);
  Put32(r + 24, DWORD(startX));
  Put32(r + 28, DWORD(startY));
  Put16(r + 32, WORD(count));
  Put16(r + 34, 0);
  // The entries are copied as they lie in memory, so GrGlyphRef must stay exactly 6 bytes long, in
  // the layout the record carries.
  if (count) std::memcpy(r + 36, entries, 6 * size_t(count));
  std::memset(r + 36 + 6 * count, 0, entryBytes - 6 * count);
  return r;
}
