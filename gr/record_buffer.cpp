// Reserving, trimming, withdrawing and flushing records.
#include "record_buffer.h"

#include <cstring>

namespace {

// Collects drawing records in a linked list of chunks that starts with one embedded in the buffer,
// and sends them out in list order when flushed. Current is the tail where records are appended;
// Bytes and Count cover what is pending. A large record may be lent, its chunk pointing at the
// caller's bytes until GrOwnLentChunks copies them or a flush writes them. A flush frees the heap
// chunks, so record addresses and marks from before it no longer hold, and Flushes lets a rollback
// notice this.
GrHeap *HeapOf(GrRecordBuffer *buffer) { return buffer->Device ? buffer->Device->Heap : nullptr; }

}  // namespace

// Frees nothing: chunks still linked after the first must be released beforehand, or they are
// lost.
void GrResetRecordBuffer(GrRecordBuffer *buffer) {
  GrChunk &first = buffer->FirstChunk.header;
  first.next = nullptr;
  first.fill = buffer->FirstChunk.data;
  first.end = buffer->FirstChunk.data + GR_CHUNK_UNIT;
  first.lent = nullptr;
  first.lentCapacity = 0;
  buffer->Head = &first;
  buffer->Current = &first;
  buffer->Bytes = 0;
  buffer->Count = 0;
}

namespace {

// A new chunk at the end for a record of size bytes, the buffer flushed
// first when over its pending limit: data of its own, or the lent bytes.
BYTE *NewChunk(GrRecordBuffer *buffer, DWORD size, const BYTE *lent) {
  if (size == 0) return nullptr;
  if (buffer->Bytes > GR_FLUSH_PENDING && !GrFlushRecordBuffer(buffer)) return nullptr;
  // Rounds up to whole units: 10240 bytes take one, 10241 take two, a capacity of 20480.
  const DWORD units = (size - 1) / GR_CHUNK_UNIT + 1;
  if (units > (0xFFFFFFFFu - sizeof(GrChunk)) / GR_CHUNK_UNIT) return nullptr;
  const DWORD capacity = units * GR_CHUNK_UNIT;
  auto *chunk = static_cast<GrChunk *>(GrHeapAlloc(HeapOf(buffer), sizeof(GrChunk) + (lent ? 0 : size_t(capacity))));
  if (chunk == nullptr) return nullptr;
  BYTE *data = lent ? const_cast<BYTE *>(lent) : reinterpret_cast<BYTE *>(chunk + 1);
  chunk->next = nullptr;
  chunk->fill = data + size;
  // A lent chunk ends at its fill, so the inline GrAllocRecord finds no room there and cannot
  // write past the caller's bytes.
  chunk->end = lent ? chunk->fill : data + capacity;
  chunk->lent = lent;
  chunk->lentCapacity = lent ? capacity : 0;
  buffer->Current->next = chunk;
  buffer->Current = chunk;
  buffer->Bytes += size;
  buffer->Count += 1;
  return data;
}

// Room left in the chunk a lent one stands for.
DWORD LentRoom(const GrChunk *chunk) { return chunk->lentCapacity - DWORD(chunk->fill - chunk->lent); }

}  // namespace

BYTE *GrAllocRecordInNewChunk(GrRecordBuffer *buffer, DWORD size) {
  // A record that the chunk a lent one stands for would have taken goes
  // there, its bytes copied into a chunk of their own first.
  const GrChunk *current = buffer->Current;
  if (current->lent && size != 0 && size < LentRoom(current)) {
    // Short of memory, GrOwnLentChunks flushes instead, and the record then goes into the emptied
    // first chunk.
    if (!GrOwnLentChunks(buffer) || buffer->Current->lent) return nullptr;
    return GrAllocRecord(buffer, size);
  }
  return NewChunk(buffer, size, nullptr);
}

const BYTE *GrLendRecord(GrRecordBuffer *buffer, const BYTE *bytes, DWORD size) {
  const GrChunk *current = buffer->Current;
  const DWORD room = current->lent ? LentRoom(current) : DWORD(current->end - current->fill);
  // The same size test as GrAllocRecord's, so chunks break where they would had the record been
  // copied.
  if (bytes == nullptr || size == 0 || size < room) {
    BYTE *out = GrAllocRecord(buffer, size);
    if (out && bytes) std::memcpy(out, bytes, size);
    return out;
  }
  return NewChunk(buffer, size, bytes);
}

BOOL GrOwnLentChunks(GrRecordBuffer *buffer) {
  GrChunk *previous = nullptr;
  for (GrChunk *chunk = buffer->Head; chunk; previous = chunk, chunk = chunk->next) {
    if (!chunk->lent) continue;
    auto *own = static_cast<GrChunk *>(GrHeapAlloc(HeapOf(buffer), sizeof(GrChunk) + size_t(chunk->lentCapacity)));
    if (own == nullptr || previous == nullptr) {
      GrHeapFree(HeapOf(buffer), own);
      // Short of memory the bytes leave now.
      return GrFlushRecordBuffer(buffer);
    }
    const size_t used = size_t(chunk->fill - chunk->lent);
    BYTE *data = reinterpret_cast<BYTE *>(own + 1);
    std::memcpy(data, chunk->lent, used);
    own->next = chunk->next;
    own->fill = data + used;
    own->end = data + chunk->lentCapacity;
    own->lent = nullptr;
    own->lentCapacity = 0;
    previous->next = own;
    // The tail must follow the copy, since the old header is freed next; the lent bytes stay the
    // caller's.
    if (buffer->Current == chunk) buffer->Current = own;
    GrHeapFree(HeapOf(buffer), chunk);
    chunk = own;
  }
  return TRUE;
}

void GrRollbackRecord(GrRecordBuffer *buffer, const GrRecordMark &mark) {
  // A flush frees the heap chunks, so the mark's pointers are not touched once the counts differ.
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
    BYTE *start = GrChunkStart(buffer, chunk);
    const DWORD filled = DWORD(chunk->fill - start);
    // An empty chunk still sends its header with length 0, as the first does when the first record
    // needs a chunk of its own.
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
  // Counted even when the writing failed, because the chunks are gone either way.
  buffer->Flushes += 1;
  return written;
}
