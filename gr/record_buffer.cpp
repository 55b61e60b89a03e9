// Reserving, trimming, withdrawing and flushing records.
#include "record_buffer.h"

namespace {

GrHeap *HeapOf(GrRecordBuffer *buffer) { return buffer->Device ? buffer->Device->Heap : nullptr; }

}  // namespace

void GrResetRecordBuffer(GrRecordBuffer *buffer) {
  GrChunk &first = buffer->FirstChunk.header;
  first.next = nullptr;
  first.fill = buffer->FirstChunk.data;
  first.end = buffer->FirstChunk.data + GR_CHUNK_UNIT;
  buffer->Head = &first;
  buffer->Current = &first;
  buffer->Bytes = 0;
  buffer->Count = 0;
}

BYTE *GrAllocRecordInNewChunk(GrRecordBuffer *buffer, DWORD size) {
  if (size == 0) return nullptr;
  if (buffer->Bytes > GR_FLUSH_PENDING && !GrFlushRecordBuffer(buffer)) return nullptr;
  const DWORD units = (size - 1) / GR_CHUNK_UNIT + 1;
  if (units > (0xFFFFFFFFu - sizeof(GrChunk)) / GR_CHUNK_UNIT) return nullptr;
  const DWORD capacity = units * GR_CHUNK_UNIT;
  auto *chunk = static_cast<GrChunk *>(GrHeapAlloc(HeapOf(buffer), sizeof(GrChunk) + size_t(capacity)));
  if (chunk == nullptr) return nullptr;
  chunk->next = nullptr;
  chunk->fill = reinterpret_cast<BYTE *>(chunk + 1) + size;
  chunk->end = reinterpret_cast<BYTE *>(chunk + 1) + capacity;
  buffer->Current->next = chunk;
  buffer->Current = chunk;
  buffer->Bytes += size;
  buffer->Count += 1;
  return reinterpret_cast<BYTE *>(chunk + 1);
}

void GrTrimRecord(GrRecordBuffer *buffer, BYTE *recordEnd) {
  GrChunk *current = buffer->Current;
  BYTE *start = current == &buffer->FirstChunk.header ? buffer->FirstChunk.data : reinterpret_cast<BYTE *>(current + 1);
  if (recordEnd < start || recordEnd > current->fill) return;
  const size_t used = size_t(recordEnd - start + 3) & ~size_t(3);
  if (start + used <= current->fill) current->fill = start + used;
}

GrRecordMark GrMarkRecord(const GrRecordBuffer *buffer) {
  return {buffer->Current, buffer->Current->fill, buffer->Bytes, buffer->Count, buffer->Flushes};
}

void GrRollbackRecord(GrRecordBuffer *buffer, const GrRecordMark &mark) {
  if (buffer->Flushes != mark.flushes) {
    if (buffer->Device) buffer->Device->Flags |= GR_FLAG_OUTPUT_FAILED;
    return;
  }
  GrChunk *later = mark.chunk->next;
  while (later) {
    GrChunk *next = later->next;
    GrHeapFree(HeapOf(buffer), later);
    later = next;
  }
  mark.chunk->next = nullptr;
  mark.chunk->fill = mark.fill;
  buffer->Current = mark.chunk;
  buffer->Bytes = mark.bytes;
  buffer->Count = mark.count;
}

void GrFreeRecordChunks(GrRecordBuffer *buffer) {
  GrChunk *chunk = buffer->FirstChunk.header.next;
  while (chunk) {
    GrChunk *next = chunk->next;
    GrHeapFree(HeapOf(buffer), chunk);
    chunk = next;
  }
  buffer->FirstChunk.header.next = nullptr;
}

BOOL GrFlushRecordChunks(GrRecordBuffer *buffer) {
  const GrPdev *device = buffer->Device;
  for (GrChunk *chunk = buffer->Head; chunk; chunk = chunk->next) {
    // The first page of a job-binder job is not output.
    if (device && device->JobBinder && device->PageCount == 1) return TRUE;
    BYTE *start =
        chunk == &buffer->FirstChunk.header ? buffer->FirstChunk.data : reinterpret_cast<BYTE *>(chunk + 1);
    const DWORD filled = DWORD(chunk->fill - start);
    if (!GrWriteElementHeader(buffer, GR_ELEMENT_RECORDS, filled)) return FALSE;
    if (filled && !GrWriteSpool(buffer, start, filled)) return FALSE;
  }
  return TRUE;
}

BOOL GrFlushRecordBuffer(GrRecordBuffer *buffer) {
  if (buffer->Bytes == 0) return TRUE;
  const BOOL written = GrFlushRecordChunks(buffer);
  GrFreeRecordChunks(buffer);
  GrResetRecordBuffer(buffer);
  buffer->Flushes += 1;
  return written;
}
