// Image records: written in one reservation, or as a header and batches of
// rows so that no reservation is much larger than 1 MiB; 24-bit images for
// a device without colour become 8-bit grey on the way.
#include <cstring>
#include <vector>

#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put32;

namespace {

struct ImageShape {
  DWORD bits;          // bits per pixel sent
  DWORD paletteBytes;  // 0 when no palette follows
  DWORD rowBytes;      // per row sent
  DWORD sourceRowBytes;
  bool grey;
  uint64_t length;     // of the whole record
};

DWORD BitsOfFormat(DWORD code) {
  switch (code) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 8;
    case 4: return 24;
    default: return 0;
  }
}

DWORD RowBytes(uint64_t width, DWORD bits) {
  const uint64_t n = (width * bits + 31) / 32 * 4;
  return n > 0xFFFFFFFFu ? 0 : DWORD(n);
}

bool Shape(DWORD width, DWORD rows, DWORD flags, const BYTE *palette, bool grey, ImageShape &s) {
  const DWORD sourceBits = BitsOfFormat(flags & 0x0F);
  if (sourceBits == 0) return false;
  s.grey = grey;
  s.bits = grey ? 8 : sourceBits;
  s.paletteBytes = 0;
  if (palette && !grey) s.paletteBytes = sourceBits == 1 ? 6 : sourceBits == 4 ? 48 : sourceBits == 8 ? 768 : 0;
  s.rowBytes = RowBytes(width, s.bits);
  s.sourceRowBytes = RowBytes(width, sourceBits);
  if (width && (s.rowBytes == 0 || s.sourceRowBytes == 0)) return false;
  s.length = gr::Round4(56 + uint64_t(s.paletteBytes) + uint64_t(rows) * s.rowBytes);
  return s.length <= 0xFFFFFFFFu;
}

void PutHeader(BYTE *r, bool banding, const ImageShape &s, LONG x, LONG y, LONG width, LONG height, LONG sourceX,
               LONG sourceY, DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *palette) {
  BYTE low = BYTE(flags);
  if (s.paletteBytes == 0) low |= 0x20;
  if (s.grey) low = BYTE((low & ~0x0F) | 0x10 | 0x02);
  BYTE mid = BYTE(flags >> 8);
  if (banding) mid |= 0x04;
  r[0] = 0x20;
  r[1] = BYTE(flags >> 16);
  r[2] = low;
  r[3] = mid;
  Put32(r + 4, DWORD(s.length));
  gr::PutRect(r + 8, RECTL{x, y, LONG(uint32_t(x) + uint32_t(width)), LONG(uint32_t(y) + uint32_t(height))});
  Put32(r + 24, DWORD(sourceX));
  Put32(r + 28, DWORD(sourceY));
  Put32(r + 32, sourceWidth);
  Put32(r + 36, rows);
  gr::PutRect(r + 40, RECTL{x, y, width, height});
  if (s.paletteBytes && palette) std::memcpy(r + 56, palette, s.paletteBytes);
}

// One row as it is sent: copied, or turned to grey (one byte per pixel).
void PutRow(BYTE *out, const BYTE *row, const ImageShape &s, DWORD width) {
  if (!s.grey) {
    std::memcpy(out, row, s.rowBytes);
    return;
  }
  for (DWORD i = 0; i < width; ++i, row += 3) out[i] = BYTE((306u * row[2] + 601u * row[1] + 117u * row[0]) >> 10);
  std::memset(out + width, 0, s.rowBytes - width);
}

const BYTE *RowAt(const BYTE *first, const ImageShape &s, BOOL bottomUp, DWORD i) {
  const ptrdiff_t step = ptrdiff_t(s.sourceRowBytes);
  return first + (bottomUp ? -step : step) * ptrdiff_t(i);
}

// A one-bit image with a palette has its rows straight after the 6-byte
// palette: each row slot holds the row from its third byte on and the
// first two bytes of the next row (zeros after the last).
bool Shifted(const ImageShape &s) { return s.paletteBytes == 6; }

void PutRows(BYTE *out, const BYTE *firstRow, const ImageShape &s, BOOL bottomUp, DWORD width, DWORD from,
             DWORD count, DWORD rows) {
  if (!Shifted(s) && !s.grey && !bottomUp) {  // rows lie end to end as they are sent
    std::memcpy(out, RowAt(firstRow, s, FALSE, from), size_t(count) * s.rowBytes);
    return;
  }
  for (DWORD i = from; i < from + count; ++i, out += s.rowBytes) {
    const BYTE *row = RowAt(firstRow, s, bottomUp, i);
    if (!Shifted(s)) {
      PutRow(out, row, s, width);
      continue;
    }
    std::memcpy(out, row + 2, s.rowBytes - 2);
    if (i + 1 < rows)
      std::memcpy(out + s.rowBytes - 2, RowAt(firstRow, s, bottomUp, i + 1), 2);
    else
      std::memset(out + s.rowBytes - 2, 0, 2);
  }
}

DWORD HeaderBytes(const ImageShape &s) { return 56 + s.paletteBytes + (Shifted(s) ? 2 : 0); }

bool Inputs(DWORD rows, DWORD sourceWidth, const BYTE *firstRow) { return firstRow != nullptr || rows == 0 || sourceWidth == 0; }

bool Banding(const GrRecordBuffer *buffer) { return buffer->Device && buffer->Device->ImagePrint; }

// Where the rows of a record reserved in pieces come from: memory, or a
// procedure that makes each row as it is reserved.
struct RowSupply {
  const BYTE *firstRow;
  BOOL bottomUp;
  GrImageRowFill fill;
  void *context;
};

// A record whose head already left in a flush cannot be withdrawn: its
// remaining bytes go straight out as white rows, so that the stream stays
// whole and the rest of the page can still be read.
void CompleteSentRecord(GrRecordBuffer *buffer, uint64_t remaining) {
  static const std::vector<BYTE> white(GR_SPOOL_PIECE, 0xFF);
  if (!GrFlushRecordBuffer(buffer)) return;
  while (remaining) {
    const DWORD element = DWORD(remaining < GR_FLUSH_PENDING ? remaining : GR_FLUSH_PENDING);
    bool ok = GrWriteElementHeader(buffer, GR_ELEMENT_RECORDS, element);
    for (DWORD done = 0; ok && done < element; done += GR_SPOOL_PIECE)
      ok = GrWriteSpool(buffer, white.data(), element - done < GR_SPOOL_PIECE ? element - done : GR_SPOOL_PIECE);
    if (!ok) {
      if (buffer->Device) buffer->Device->Flags |= GR_FLAG_OUTPUT_FAILED;
      return;
    }
    remaining -= element;
  }
}

// The header, then the rows in reservations of `batch` rows; a piece that
// cannot be had withdraws the whole record (or completes it with white rows
// when part of it was already sent). Null in both cases.
BYTE *PutInPieces(GrRecordBuffer *buffer, const ImageShape &s, bool banding, LONG x, LONG y, LONG width, LONG height,
                  LONG sourceX, LONG sourceY, DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *palette,
                  const RowSupply &supply, DWORD batch) {
  const GrRecordMark mark = GrMarkRecord(buffer);
  BYTE *r = GrAllocRecord(buffer, HeaderBytes(s));
  if (r == nullptr) return nullptr;
  PutHeader(r, banding, s, x, y, width, height, sourceX, sourceY, sourceWidth, rows, flags, palette);
  if (Shifted(s)) {
    if (rows) std::memcpy(r + 62, supply.firstRow, 2);
    else std::memset(r + 62, 0, 2);
  }
  if (batch == 0) batch = 1;
  for (DWORD done = 0; done < rows && s.rowBytes;) {
    const DWORD count = rows - done < batch ? rows - done : batch;
    BYTE *out = GrAllocRecord(buffer, count * s.rowBytes);
    bool made = out != nullptr;
    if (made && supply.fill) {
      for (DWORD i = 0; i < count && made; ++i) made = supply.fill(supply.context, done + i, out + i * s.rowBytes);
    } else if (made) {
      PutRows(out, supply.firstRow, s, supply.bottomUp, sourceWidth, done, count, rows);
    }
    if (!made) {
      if (buffer->Flushes == mark.flushes) {
        GrRollbackRecord(buffer, mark);
      } else {
        if (out) GrTrimRecord(buffer, out);  // the batch that could not be made is not sent
        CompleteSentRecord(buffer, s.length - HeaderBytes(s) - uint64_t(done) * s.rowBytes);
      }
      return nullptr;
    }
    done += count;
  }
  return r;
}

}  // namespace

BYTE *GrPutImagePlain(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                      DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *firstRow, const BYTE *palette,
                      BOOL bottomUp) {
  ImageShape s;
  if (!Inputs(rows, sourceWidth, firstRow) || !Shape(sourceWidth, rows, flags, palette, false, s)) return nullptr;
  BYTE *r = GrAllocRecord(buffer, DWORD(s.length));
  if (r == nullptr) return nullptr;
  PutHeader(r, Banding(buffer), s, x, y, width, height, sourceX, sourceY, sourceWidth, rows, flags, palette);
  BYTE *out = r + 56 + s.paletteBytes;
  if (Shifted(s)) {
    if (rows) std::memcpy(out, firstRow, 2);
    else std::memset(out, 0, 2);
    out += 2;
  }
  if (rows) PutRows(out, firstRow, s, bottomUp, sourceWidth, 0, rows, rows);
  BYTE *end = r + s.length;
  BYTE *written = out + uint64_t(rows) * s.rowBytes;
  if (written < end) std::memset(written, 0, size_t(end - written));
  return r;
}

BYTE *GrPutImage(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                 DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *firstRow, const BYTE *palette,
                 BOOL bottomUp) {
  const GrPdev *device = buffer->Device;
  if (device && (device->PrnMethod == 5 || device->ApiUse || device->PreviewJudge || device->PrnMethod7))
    return GrPutImagePlain(buffer, x, y, width, height, sourceX, sourceY, sourceWidth, rows, flags, firstRow, palette,
                           bottomUp);
  const bool grey = flags == 4 && device && (device->MachineTypeColor == 0 || device->Color == 1);
  ImageShape s;
  if (!Inputs(rows, sourceWidth, firstRow) || !Shape(sourceWidth, rows, flags, palette, grey, s)) return nullptr;

  // Rows per reservation: about 1 MiB, at least one row.
  const DWORD batch = s.rowBytes ? GR_FLUSH_PENDING / s.rowBytes : rows;
  return PutInPieces(buffer, s, Banding(buffer), x, y, width, height, sourceX, sourceY, sourceWidth, rows, flags,
                     palette, RowSupply{firstRow, bottomUp, nullptr, nullptr}, batch);
}

BYTE *GrPutImageRows(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                     DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *firstRow, const BYTE *palette,
                     BOOL bottomUp) {
  ImageShape s;
  if (!Inputs(rows, sourceWidth, firstRow) || !Shape(sourceWidth, rows, flags, palette, false, s)) return nullptr;
  return PutInPieces(buffer, s, false, x, y, width, height, sourceX, sourceY, sourceWidth, rows, flags, palette,
                     RowSupply{firstRow, bottomUp, nullptr, nullptr}, 1);
}

BYTE *GrPutImageMadeRows(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, DWORD sourceWidth,
                         DWORD rows, DWORD flags, const BYTE *palette, GrImageRowFill fill, void *context) {
  ImageShape s;
  if (fill == nullptr || !Shape(sourceWidth, rows, flags, palette, false, s) || Shifted(s)) return nullptr;
  return PutInPieces(buffer, s, false, x, y, width, height, 0, 0, sourceWidth, rows, flags, palette,
                     RowSupply{nullptr, FALSE, fill, context}, 1);
}

BYTE *GrPutImageBlock(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, DWORD sourceWidth, DWORD rows,
                      DWORD flags, GrImageRowFill fill, void *context) {
  ImageShape s;
  if (fill == nullptr || !Shape(sourceWidth, rows, flags, nullptr, false, s)) return nullptr;
  const GrRecordMark mark = GrMarkRecord(buffer);
  BYTE *r = GrAllocRecord(buffer, DWORD(s.length));
  if (r == nullptr) return nullptr;
  PutHeader(r, Banding(buffer), s, x, y, width, height, 0, 0, sourceWidth, rows, flags, nullptr);
  for (DWORD i = 0; i < rows; ++i) {
    if (!fill(context, i, r + 56 + uint64_t(i) * s.rowBytes)) {
      GrRollbackRecord(buffer, mark);
      return nullptr;
    }
  }
  return r;
}
