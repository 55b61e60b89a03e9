// Rectangle, page and drawing-state records.
#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put16;
using gr::Put32;

namespace {

// A fixed 4-byte record {type, value, 0, 0}.
BYTE *PutSmall(GrRecordBuffer *buffer, BYTE type, BYTE value) {
  // Without room the null is passed on, and the callers return it unchanged.
  BYTE *r = GrAllocRecord(buffer, 4);
  if (r) {
    r[0] = type;
    r[1] = value;
    r[2] = r[3] = 0;
  }
  return r;
}

}  // namespace

BYTE *GrPutRect(GrRecordBuffer *buffer, const RECTL *rect, const RECTL *second, int kind) {
  if (rect == nullptr) return nullptr;
  // Kinds 5 and 6 carry one rectangle after the 8-byte head, 8 + 16 = 24. The others carry two, 40
  // bytes, and the first is repeated when no second is given.
  const DWORD length = (kind == 5 || kind == 6) ? 24 : 40;
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  gr::PutHead(r, 0x10, BYTE(kind), length);
  gr::PutRect(r + 8, *rect);
  if (length == 40) gr::PutRect(r + 24, second ? *second : *rect);
  return r;
}

BYTE *GrPutClipReset(GrRecordBuffer *buffer) { return PutSmall(buffer, 0x37, 0); }

BYTE *GrPutPageStart(GrRecordBuffer *buffer, DWORD width, DWORD height, WORD xResolution, WORD yResolution) {
  BYTE *r = GrAllocRecord(buffer, 16);
  if (r == nullptr) return nullptr;
  r[0] = 0x60;
  r[1] = r[2] = r[3] = 0;
  Put32(r + 4, width);
  Put32(r + 8, height);
  Put16(r + 12, xResolution);
  Put16(r + 14, yResolution);
  return r;
}

BYTE *GrPutPageEnd(GrRecordBuffer *buffer) { return PutSmall(buffer, 0x61, 0); }

BYTE *GrPutRop(GrRecordBuffer *buffer, BYTE rop3) {
  // The printer knows the pattern copy by the source copy's code.
  return PutSmall(buffer, 0x31, rop3 == 0xF0 ? 0xCC : rop3);
}

BYTE *GrPutColourKind(GrRecordBuffer *buffer, BYTE kind) { return PutSmall(buffer, 0x32, kind); }

// The size of the pattern follows from kind and depth, and an unsupported combination returns null
// before anything is reserved. At size 32 a one-bit pattern takes 32 * 32 / 8 = 128 bytes; at size
// 16 a 24-bit one takes 16 * 16 * 3 = 768.
BYTE *GrPutBrush(GrRecordBuffer *buffer, const DeviceBrush *brush) {
  if (brush == nullptr) return nullptr;
  const int size = brush->Size;
  DWORD patternBytes;
  if (brush->Kind == 0)
    patternBytes = 0;
  else if (brush->Kind == 2 || (brush->Kind == 3 && brush->BitsPerPixel == 1))
    patternBytes = DWORD(size * size / 8);
  else if (brush->Kind == 3 && brush->BitsPerPixel == 24)
    patternBytes = DWORD(size * size * 3);
  else
    return nullptr;
  // The pattern is read from the brush: never more than it holds.
  if (patternBytes > sizeof brush->Pattern) return nullptr;
  // A 128-byte pattern gives 134, rounded up to 136, and the last two bytes are zeroed below. Kind
  // 0 has no pattern and still takes 8 bytes.
  const DWORD length = DWORD(gr::Round4(6 + patternBytes));
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  r[0] = 0x40;
  // The bits add up: a 24-bit brush of kind 3 with HostIcm set gives 0x80 + 0x01 + 0x40 = 0xC1.
  r[1] = BYTE((brush->Kind != 0 ? 0x80 : 0) | (brush->Kind == 3 && brush->BitsPerPixel == 24 ? 0x01 : 0) |
              (brush->HostIcm ? 0x40 : 0));
  // Any size other than 16, 32 or 64 is sent as 0, though the pattern length still reflects it.
  r[2] = BYTE(size == 16 || size == 32 || size == 64 ? size : 0);
  r[3] = 1;
  Put16(r + 4, WORD(patternBytes));
  std::memcpy(r + 6, brush->Pattern, patternBytes);
  std::memset(r + 6 + patternBytes, 0, length - 6 - patternBytes);
  return r;
}

BYTE *GrPutStylePhase(GrRecordBuffer *buffer, BYTE phase) { return PutSmall(buffer, 0x34, phase); }

BYTE *GrPutLineCap(GrRecordBuffer *buffer, BYTE cap) { return PutSmall(buffer, 0x35, cap); }

// Twice as long as the other line records, because the miter limit follows the head; it is written
// whatever the join is.
BYTE *GrPutLineJoin(GrRecordBuffer *buffer, BYTE join, DWORD miterLimit) {
  BYTE *r = GrAllocRecord(buffer, 8);
  if (r == nullptr) return nullptr;
  r[0] = 0x36;
  r[1] = join;
  r[2] = r[3] = 0;
  Put32(r + 4, miterLimit);
  return r;
}
