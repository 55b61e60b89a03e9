// The record buffer: drawing records collect in chunks of 10240-byte units
// and leave as framed 0xF5 elements through the stream's write procedure.
#pragma once

#include "gr_pdev.h"

constexpr BYTE GR_ELEMENT_PAGE_DATA = 0xF0;
constexpr BYTE GR_ELEMENT_PAGE_END = 0xF1;
constexpr BYTE GR_ELEMENT_JOB_START = 0xF3;
constexpr BYTE GR_ELEMENT_PAGE_START = 0xF4;
constexpr BYTE GR_ELEMENT_RECORDS = 0xF5;
constexpr BYTE GR_ELEMENT_SNAPSHOT = 0xF7;

void GrResetRecordBuffer(GrRecordBuffer *buffer);
// Size bytes at the end of the buffer, or null (out of memory, a failed
// flush, a size of 0 or one whose chunk would not fit 32 bits). Records that
// fit the current chunk take the inline path: encoding is mostly this.
BYTE *GrAllocRecordInNewChunk(GrRecordBuffer *buffer, DWORD size);
inline BYTE *GrAllocRecord(GrRecordBuffer *buffer, DWORD size) {
  GrChunk *current = buffer->Current;
  // A record that would end exactly at the end goes to a new chunk.
  if (size == 0 || size >= DWORD(current->end - current->fill)) return GrAllocRecordInNewChunk(buffer, size);
  BYTE *record = current->fill;
  current->fill += size;
  buffer->Bytes += size;
  buffer->Count += 1;
  return record;
}
// Appends size bytes of the caller's, exactly as a record of that size
// written with them would stand in the buffer, but without copying them
// while the record does not share a chunk with another; the caller calls
// GrOwnLentChunks before its bytes may go. The bytes' place in the buffer,
// or null as GrAllocRecord.
const BYTE *GrLendRecord(GrRecordBuffer *buffer, const BYTE *bytes, DWORD size);
// Copies every lent chunk still in the buffer into a chunk of its own (or,
// short of memory, flushes the buffer); false when the output failed.
BOOL GrOwnLentChunks(GrRecordBuffer *buffer);
// The first byte of a chunk's data.
inline BYTE *GrChunkStart(GrRecordBuffer *buffer, GrChunk *chunk) {
  if (chunk->lent) return const_cast<BYTE *>(chunk->lent);
  return chunk == &buffer->FirstChunk.header ? buffer->FirstChunk.data : reinterpret_cast<BYTE *>(chunk + 1);
}
// Gives back what a record reserved beyond its end (rounded up to 4).
inline void GrTrimRecord(GrRecordBuffer *buffer, BYTE *recordEnd) {
  GrChunk *current = buffer->Current;
  BYTE *start = GrChunkStart(buffer, current);
  if (recordEnd < start || recordEnd > current->fill) return;
  const size_t used = size_t(recordEnd - start + 3) & ~size_t(3);
  if (start + used <= current->fill) current->fill = start + used;
}
BOOL GrFlushRecordBuffer(GrRecordBuffer *buffer);
BOOL GrFlushRecordChunks(GrRecordBuffer *buffer);
void GrFreeRecordChunks(GrRecordBuffer *buffer);
BOOL GrWriteSpool(GrRecordBuffer *buffer, const void *bytes, DWORD count);
// The 8 bytes before an element's text: its type, three zero bytes and the
// length of the text.
void GrFrameElement(BYTE *header, BYTE type, DWORD length);
// Writes one element header {type, 0, 0, 0, length}.
BOOL GrWriteElementHeader(GrRecordBuffer *buffer, BYTE type, DWORD length);

// A record reserved in pieces (an image: header, then batches of rows) is
// withdrawn whole when a later piece cannot be had, so the stream never
// holds a partial record.
struct GrRecordMark {
  GrChunk *chunk;
  BYTE *fill;
  DWORD bytes;
  LONG count;
  DWORD flushes;
};
inline GrRecordMark GrMarkRecord(const GrRecordBuffer *buffer) {
  return {buffer->Current, buffer->Current->fill, buffer->Bytes, buffer->Count, buffer->Flushes};
}
// Takes back everything reserved since the mark. When a flush has sent part
// of it meanwhile, the stream is beyond repair: the device's output is
// marked failed instead.
void GrRollbackRecord(GrRecordBuffer *buffer, const GrRecordMark &mark);

// A job-header composer: called with no buffer to learn the length, then
// with a buffer of that length plus 4; negative on failure.
using GrHeaderComposer = int (*)(DriverContext *context, int size, char *buffer, int *length);
BOOL GrPutHeaderElement(GrRecordBuffer *buffer, DriverContext *context, BYTE type, GrHeaderComposer composer);
// A one-pass writer of the same text into a buffer of `capacity` bytes plus
// 4: -1 failed, 0 written whole, 1 too long for the buffer.
using GrHeaderWriter = int (*)(DriverContext *context, char *buffer, int capacity, int *length);
// The element composed once into a buffer of its own, as GrPutHeaderElement
// writes it; a text longer than that buffer goes through the composer's two
// passes instead.
BOOL GrPutHeaderText(GrRecordBuffer *buffer, DriverContext *context, BYTE type, GrHeaderWriter writer,
                     GrHeaderComposer composer);
